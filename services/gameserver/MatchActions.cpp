/*
 * Runs a match from its creation or joining through polling to its result, with coins moving at
 * each stage. A first request inserts the match with two seats and charges its sender. The
 * opponent's own request then finds that seat and pays for it. Later calls either settle the
 * match, which pays the winner, or void it, which refunds whoever paid. Both endings start from an
 * ACTIVE match and change its status in the same write, so fees and prizes move once. Two further
 * actions stand beside this path: friend invitations and counts of matches played offline.
 */
#include "services/gameserver/MatchActions.h"

#include "common/ServerTime.h"
#include "services/gameserver/AccessTokens.h"
#include "services/gameserver/AccountActions.h"
#include "services/gameserver/PlayerProgress.h"
#include "services/gameserver/RecordBuilder.h"
#include "services/gameserver/ShotLog.h"

#include <algorithm>
#include <charconv>

namespace Carrom::GameServer {

namespace {

// Settle stores this word as the match status. Code that asks whether a match is still open
// compares with ACTIVE, so a settled match and a void one are both closed to it.
constexpr const char* kSettled = "COMPLETED";

// The ranges are spelled out in ASCII, so the outcome does not depend on the locale and bytes of
// accented letters are refused. An empty id is refused too, so optional ids must be tested for
// emptiness before they come here.
bool ValidRoomId(const std::string& id) {
    if (id.empty() || id.size() > MatchActions::kMaxRoomIdBytes) return false;
    return std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '-' || ch == '_';
    });
}

// "12,34" into ids; nullopt when malformed.
std::optional<std::vector<std::int64_t>> ParseIds(const std::string& text) {
    // For "12,34" the first comma is at 2, so the piece is "12" and start becomes 3. No further
    // comma is found, so end becomes 5, the piece is "34", and start becomes 6, past the size,
    // which ends the loop.
    std::vector<std::int64_t> ids;
    std::size_t start = 0;
    // The comparison includes equality so that a trailing comma leaves one last empty piece, which
    // is then refused. Empty text is refused the same way, so a returned list holds at least one
    // id.
    while (start <= text.size()) {
        auto end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        std::int64_t id = 0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // from_chars stops at the first character it cannot use, so the end pointer has to be
        // compared to refuse "12a". The error code covers numbers too large for 64 bits, and ids
        // start at 1.
        if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size() || id <= 0)
            return std::nullopt;
        // A repeated id would give one player both seats of a match.
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return std::nullopt;
        ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

// The match's information is rebuilt from its stored rows, while the board comes from the saved
// snapshot. A snapshot that is empty or no longer parses leaves the default board instead of
// failing the request.
MatchData Details(const ServerParts& parts, GameStoreReader& reader, const MatchRow& match) {
    RecordBuilder builder(parts, reader);
    MatchData data;
    data.matchInfo = builder.MatchInfoOf(match, reader.MatchPlayers(match.id));
    if (!match.snapshot.empty())
        if (auto snapshot = ParseRecord<PlayingMatchData>(match.snapshot); snapshot.value)
            data.matchData = *snapshot.value;
    return data;
}

// The match as every device of the room reads it; a bot match also carries the seed its replay uses.
AnswerJson MatchAnswer(const ServerParts& parts, GameStoreReader& reader, const MatchRow& match,
                       bool roomChanged = false) {
    auto data = Details(parts, reader, match);
    data.matchInfo.isRoomIdChanged = roomChanged;
    AnswerJson answer = Ok(data);
    // Zero stands for "no seed": CreateMatchHistory adds one to the seeds it draws, so a bot
    // match's seed is not zero and a match between people goes out without the field.
    if (match.botSeed != 0) answer["matchInfo"]["botSeed"] = match.botSeed;
    return answer;
}

// Charges the player's fee for the match once; false when the balance does not cover it.
bool ChargeFee(GameStoreWriter& writer, const MatchRow& match, MatchPlayerRow& player, std::int64_t nowMs) {
    // feePaid has two uses: it stops a second charge when a request is repeated, and AllJoined
    // reads it as proof that the player has arrived.
    if (player.feePaid) return true;
    // On a free table no coins move, but the seat is still marked paid below, as otherwise its
    // player would never count as joined.
    if (match.entryFee > 0) {
        const auto change = writer.ChangeCoins(player.userId, -std::int64_t{match.entryFee}, "ENTRY_FEE",
                                               "match:" + std::to_string(match.id), nowMs);
        if (change == CoinChange::Insufficient || change == CoinChange::NoUser) return false;
    }
    // The row is changed through the reference and then stored, so the caller's copy and the
    // stored seat agree.
    player.feePaid = true;
    writer.PutMatchPlayer(player);
    return true;
}

// Closes the match for both seats in one go. Callers must have checked that the match is ACTIVE,
// since nothing here stops a second payout. A winnerId that fits no seat, such as the 0 used for a
// draw, pays nobody.
void Settle(GameStoreWriter& writer, const ServerParts& parts, MatchRow& match,
            std::vector<MatchPlayerRow>& players, std::int64_t winnerId, std::int64_t nowMs) {
    for (auto& player : players) {
        const bool won = player.userId == winnerId;
        player.result = won ? MatchStatusWord::WIN : MatchStatusWord::LOSE;
        writer.PutMatchPlayer(player);
        auto user = writer.FindUser(player.userId);
        // A bot's result is already on its seat at this point; it gets no counts, experience or
        // coins. A seat whose user no longer exists is passed over as well, so it does not block
        // the other player's settlement.
        if (!user || user->userType == UserTypeWord::BOT_USER) continue;
        PlayerProgress::AddCount(user->online.totalmatches, 1);
        PlayerProgress::AddCount(won ? user->online.totalWonmatches : user->online.totalLosematches, 1);
        PlayerProgress::AddExperience(*user, won ? PlayerProgress::kOnlineWin : PlayerProgress::kOnlineLoss);
        writer.UpdateUser(*user);
        // Only a winner who paid in is paid out.
        if (won && player.feePaid && !match.prize.empty() && match.prize.front() > 0)
            writer.ChangeCoins(user->id, match.prize.front(), "MATCH_PRIZE",
                               "match:" + std::to_string(match.id), nowMs);
        // Winner and loser both reach this step, and so do the players of a draw. Bots have been
        // skipped above.
        if (parts.settings.referralAfterFirstMatch)
            AccountActions::RewardReferral(writer, *user, parts, nowMs);
    }
    // Leaving ACTIVE is what keeps a later report, poll or maintenance run from settling or
    // voiding this match again.
    match.status = kSettled;
    match.settledMs = nowMs;
    match.lastActivityMs = nowMs;
    writer.UpdateMatch(match);
}

// Every seat is taken by its own player's request (a bot's seat counts as taken).
bool AllJoined(GameStoreReader& reader, const MatchRow& match, const std::vector<MatchPlayerRow>& players) {
    // The bot never pays, so in a bot match one paid seat, the person's, is enough.
    if (match.isBotMatch)
        return std::any_of(players.begin(), players.end(), [](const auto& p) { return p.feePaid; });
    // Between people each seat must be paid. The user is looked up only for an unpaid seat, to see
    // whether a bot holds it, and an unknown user counts as absent.
    for (const auto& player : players) {
        if (player.feePaid) continue;
        const auto user = reader.FindUser(player.userId);
        if (!user || user->userType != UserTypeWord::BOT_USER) return false;
    }
    return true;
}

// The limit itself is still in time. With a setting of 60 seconds, a match 60000 ms old can be
// joined and one 60001 ms old cannot.
bool JoinTimeIsUp(const ServerParts& parts, const MatchRow& match, std::int64_t nowMs) {
    return nowMs - match.createdMs > std::int64_t{parts.settings.matchJoinSeconds} * 1000;
}

// A match not every player joined in time: nobody plays it, whoever paid gets the fee back.
void Void(GameStoreWriter& writer, MatchRow& match, std::vector<MatchPlayerRow>& players,
          std::int64_t nowMs) {
    // Refunds follow feePaid, so a player who never came gets nothing back. The flag stays set
    // afterwards; it is the new status that prevents a second refund.
    for (auto& player : players) {
        if (player.feePaid && match.entryFee > 0)
            writer.ChangeCoins(player.userId, match.entryFee, "MATCH_REFUND",
                               "match:" + std::to_string(match.id), nowMs);
        // With no WIN on any seat, UpdateMatchHistory later finds no winner that a late report
        // could contradict.
        player.result = "";
        writer.PutMatchPlayer(player);
    }
    match.status = MatchActions::kVoid;
    match.settledMs = nowMs;
    match.lastActivityMs = nowMs;
    writer.UpdateMatch(match);
}

// Voids the match when its join time is up and a seat is still empty; true when it did.
bool VoidIfUnjoined(GameStoreWriter& writer, const ServerParts& parts, MatchRow& match,
                    std::vector<MatchPlayerRow>& players, std::int64_t nowMs) {
    // The two cheap tests come first, because AllJoined may read users from the store. A match
    // that everybody joined is left alone however old it is.
    if (match.status != MatchStatusWord::ACTIVE || !JoinTimeIsUp(parts, match, nowMs) ||
        AllJoined(writer, match, players))
        return false;
    // Both match and players are updated in place, so callers that go on to test the status see
    // the void match without reading it again.
    Void(writer, match, players, nowMs);
    return true;
}

}  // namespace

// The handlers capture this, so the MatchActions object must live as long as the router can call
// them. Each of them asks for a user and a token, which is why the methods below can rely on
// c.userId.
void MatchActions::Register(ActionRouter& router) {
    router.Add("createMatchHistory", SignIn::UserAndToken,
               [this](ActionContext& c) { return CreateMatchHistory(c); });
    router.Add("createMatchHistoryWithoutPlayerIds", SignIn::UserAndToken,
               [this](ActionContext& c) { return CreatePrivateMatch(c); });
    router.Add("getMatchDetailsByRoomId", SignIn::UserAndToken,
               [this](ActionContext& c) { return GetMatchDetailsByRoomId(c); });
    router.Add("inviteUser", SignIn::UserAndToken, [this](ActionContext& c) { return InviteUser(c); });
    router.Add("updateMatchHistory", SignIn::UserAndToken,
               [this](ActionContext& c) { return UpdateMatchHistory(c); });
    router.Add("updateMatchHistoryForLocalAndComputer", SignIn::UserAndToken,
               [this](ActionContext& c) { return UpdateOfflineMatches(c); });
}

// The maintenance counterpart of the checks made during requests: it closes matches that no device
// asks about any more. The limit bounds how many matches one write handles.
int MatchActions::VoidUnjoinedMatches(GameStoreWriter& writer, const ServerParts& parts, std::int64_t nowMs,
                                      int limit) {
    const std::int64_t before = nowMs - std::int64_t{parts.settings.matchJoinSeconds} * 1000;
    int voided = 0;
    for (auto& match : writer.UnjoinedMatchesCreatedBefore(before, limit)) {
        auto players = writer.MatchPlayers(match.id);
        // Each match goes through the same test as in a request, so the query only has to supply
        // candidates, and the count covers those that were really voided.
        voided += VoidIfUnjoined(writer, parts, match, players, nowMs) ? 1 : 0;
    }
    return voided;
}

// Tables are identified by their fee, and the first one with that fee wins. The pointer leads into
// the loaded content, so it must not be kept beyond that content's life; null means no table has
// this fee.
const OnlineClub* MatchActions::TableWithFee(int fee) const {
    for (const auto& club : parts_.content.onlineClubs)
        if (club.fee == fee) return &club;
    return nullptr;
}

// Creates a match or joins the caller to the one already in the room; both players' devices send
// this same request. One id asks for a bot opponent, two ids for a match between people. Input
// checks, the bot list and random draws come first, then one write decides everything, and the
// answer is read afterwards.
AnswerJson MatchActions::CreateMatchHistory(ActionContext& c) {
    const auto idsText = c.form.RequiredText("player_ids", 64);
    const auto roomId = c.form.RequiredText("room_id", kMaxRoomIdBytes);
    const auto fee = c.form.RequiredInteger("entry_fee", 0, 100000000);
    // Two is the lowest, the highest and the default value, so this only refuses devices that
    // expect another table size.
    const auto playerCount = c.form.OptionalInteger("player_count", 2, 2, 2);
    const auto matchType = c.form.RequiredText("match_type", 16);
    const auto gameStyle = c.form.RequiredInteger("game_style", 0, 1);
    (void)c.form.OptionalText("time_zone", 32);
    // One test after all fields are read covers them together; past this line the required values
    // can be dereferenced.
    if (c.form.Failed() || !playerCount) return Fail<MatchData>(c.form.Error());
    if (!ValidRoomId(*roomId)) return Fail<MatchData>("field room_id must be letters, digits, '-' or '_'");
    if (*matchType != "ONLINE" && *matchType != "FRIEND")
        return Fail<MatchData>("field match_type must be ONLINE or FRIEND");
    const auto ids = ParseIds(*idsText);
    if (!ids || ids->empty() || ids->size() > 2)
        return Fail<MatchData>("field player_ids must hold one or two user ids");
    // Without this a player could open a match between two other people.
    if (std::find(ids->begin(), ids->end(), c.userId) == ids->end())
        return Fail<MatchData>("field player_ids must include your own id", ResponseCode::Refused);
    const bool friendMatch = *matchType == "FRIEND";
    if (friendMatch && ids->size() != 2) return Fail<MatchData>("A friend match needs both players.");

    // An online prize comes from the table of the given fee. A friend match waits for the write,
    // because its prize follows the fee stored with the private room.
    std::vector<int> prize;
    if (!friendMatch) {
        const OnlineClub* table = TableWithFee(static_cast<int>(*fee));
        if (!table) return Fail<MatchData>("There is no table with this entry fee.", ResponseCode::NotFound);
        prize = table->winAmounts;
    }

    // The bot pool, read before the write: the writer runs every server's write in turn, so what
    // can be read beforehand (and the answer, after) stays out of it.
    std::vector<std::int64_t> bots;
    // Two ids mean no bot is needed and the list stays empty. The draw below then has a bound of
    // one, which is harmless because its result is used only with a filled list.
    if (ids->size() == 1) ReadStore(c, [&](GameStoreReader& r) { bots = r.BotUserIds(); });
    // The draws a new bot match may need: its opponent and the seed the bot plays by.
    const auto pick = AccessTokens::RandomBelow(static_cast<unsigned>(std::max<std::size_t>(1, bots.size())));
    // The two halves give at most 53 bits. The largest seed is (2^21 - 1) * 2^32 + (2^32 - 2) + 1
    // = 2^53 - 1, which a JSON reader that stores numbers as doubles still holds exactly.
    const auto seedHigh = AccessTokens::RandomBelow(1u << 21);
    const auto seedLow = AccessTokens::RandomBelow(0xffffffffu);
    if (!pick || !seedHigh || !seedLow) throw StorageFault("the random source failed");

    AnswerJson answer;
    std::optional<MatchRow> joined;  // the match the player is in, answered after the write
    bool roomChanged = false;
    // The callback returns true where its changes are to stand and false where the request is
    // refused. Refusals fill answer; success fills joined instead.
    WriteStore(c, [&](GameStoreWriter& w) {
        std::string room = *roomId;
        // A friend match needs a room made earlier by CreatePrivateMatch, and the fee sent must
        // equal the room's, so both players pay the same.
        if (friendMatch) {
            const auto privateRoom = w.FindPrivateRoom(room);
            if (!privateRoom) {
                answer = Answer(MatchData{}, RequestStatusWord::ROOM_NOT_EXIST, ResponseCode::NotFound,
                                "Room code does't exit!");
                return false;
            }
            if (privateRoom->entryFee != *fee) {
                answer = Fail<MatchData>("The entry fee does not match this room.");
                return false;
            }
            const OnlineClub* table = TableWithFee(privateRoom->entryFee);
            // A room can outlast the table its fee came from. The prize is then nine tenths of
            // both fees, rounded down: a fee of 50 gives 90 and a fee of 7 gives 12. At the
            // highest fee, 100000000, the product is 1800000000, which still fits a 32-bit int.
            prize = table ? table->winAmounts : std::vector<int>{privateRoom->entryFee * 2 * 9 / 10};
        }

        auto latest = w.FindLatestMatchInRoom(room);
        std::vector<MatchPlayerRow> latestPlayers;
        if (latest) latestPlayers = w.MatchPlayers(latest->id);
        // This has to come before the status test: an expired match becomes void here, which frees
        // the room name for a new match in this same request.
        if (latest) VoidIfUnjoined(w, parts_, *latest, latestPlayers, c.nowMs);
        if (latest && latest->status == MatchStatusWord::ACTIVE) {
            auto& players = latestPlayers;
            auto self = std::find_if(players.begin(), players.end(),
                                     [&](const auto& p) { return p.userId == c.userId; });
            // The opponent arriving and a device repeating its request both end up here. The first
            // is charged and thereby joins; the second has already paid, so ChargeFee lets it
            // through without a charge.
            if (self != players.end()) {
                if (!ChargeFee(w, *latest, *self, c.nowMs)) {
                    answer = Fail<MatchData>("You do not have enough coins for this table.",
                                             ResponseCode::Refused);
                    return false;
                }
                joined = *latest;
                return true;
            }
            // Friends share a code, so an outsider is turned away. Moving them to another room
            // name would separate them from the friend they meant to meet.
            if (friendMatch) {
                answer = Fail<MatchData>("This room is already playing.", ResponseCode::Refused);
                return false;
            }
            // Someone else's match holds this room name: play in a fresh one.
            auto suffix = AccessTokens::NewCode(4);
            if (!suffix) throw StorageFault("the random source failed");
            // Cutting to five below the limit leaves space for the dash and the four-character
            // code, so the new name still passes the length check when the device sends it back.
            // The device learns of the change through isRoomIdChanged.
            room = room.substr(0, kMaxRoomIdBytes - 5) + "-" + *suffix;
            roomChanged = true;
        }

        std::vector<std::int64_t> seats = *ids;
        // The device's own player sits first, whatever order the room listed its members in.
        std::stable_partition(seats.begin(), seats.end(), [&](std::int64_t id) { return id == c.userId; });
        bool botMatch = false;
        if (seats.size() == 1) {
            if (bots.empty()) {
                answer =
                    Fail<MatchData>("No opponent is available. Please retry.", ResponseCode::ServerError);
                return false;
            }
            // The index was drawn below the size of this list, which has not changed since, so it
            // is in range once the list is known to be filled.
            seats.push_back(bots[*pick]);
            botMatch = true;
        } else {
            // Naming a bot's id is refused, so a bot opponent comes only from the server's own
            // draw, and with it the seed.
            for (const auto id : seats) {
                const auto user = w.FindUser(id);
                if (!user || user->userType == UserTypeWord::BOT_USER) {
                    answer = Fail<MatchData>("A player of this room is unknown.", ResponseCode::NotFound);
                    return false;
                }
            }
        }

        MatchRow match;
        match.roomId = room;
        match.matchType = *matchType;
        match.gameStyle = static_cast<int>(*gameStyle);
        match.entryFee = static_cast<int>(*fee);
        match.prize = prize;
        match.isBotMatch = botMatch;
        if (botMatch) {
            // The replay of the match recomputes the bot's shots from this seed, so the device
            // cannot choose a bot that plays badly.
            match.botSeed = (static_cast<std::int64_t>(*seedHigh) << 32 | *seedLow) + 1;
        }
        // The creation time starts the period for joining and stays fixed. The activity time
        // starts equal to it and moves with each poll of a bot match.
        match.createdMs = c.nowMs;
        match.lastActivityMs = c.nowMs;
        // The insert comes before the seats because they carry the match's id.
        match.id = w.InsertMatch(match);
        // The player's own seat (the first) goes in once, already paid for; then the others.
        MatchPlayerRow self{match.id, c.userId, 0, false, "", false};
        // The match row is already inserted when this fails, so the false returned here matters: a
        // match whose creator could not pay must not remain.
        if (!ChargeFee(w, match, self, c.nowMs)) {
            answer = Fail<MatchData>("You do not have enough coins for this table.", ResponseCode::Refused);
            return false;
        }
        // The other seats start unpaid. A person's is paid by that person's own request, and a
        // bot's stays unpaid.
        for (std::size_t seat = 1; seat < seats.size(); ++seat)
            w.PutMatchPlayer({match.id, seats[seat], static_cast<int>(seat), false, "", false});
        joined = match;
        return true;
    });
    // The details are read only after the write has ended, to keep the write short. When joined is
    // empty, the refusal set inside the write goes out unchanged.
    if (joined)
        ReadStore(c, [&](GameStoreReader& r) { answer = MatchAnswer(parts_, r, *joined, roomChanged); });
    return answer;
}

// Opens a room for friends or, when a code is sent, shows an existing one. No match is created and
// no coins move here; that happens when the players call createMatchHistory with this code.
AnswerJson MatchActions::CreatePrivateMatch(ActionContext& c) {
    const auto fee = c.form.RequiredInteger("entry_fee", 0, 100000000);
    const auto code = c.form.OptionalText("room_id", kMaxRoomIdBytes);
    const auto gameStyle = c.form.RequiredInteger("game_style", 0, 1);
    const auto matchType = c.form.OptionalText("match_type", 16, "FRIEND");
    if (c.form.Failed()) return Fail<MatchData>(c.form.Error());
    if (matchType != "FRIEND") return Fail<MatchData>("field match_type must be FRIEND");
    if (!code.empty() && !ValidRoomId(code))
        return Fail<MatchData>("field room_id must be letters, digits, '-' or '_'");
    // Only a new room needs a current table. An existing room keeps its own fee even if that table
    // has since gone.
    if (code.empty() && !TableWithFee(static_cast<int>(*fee)))
        return Fail<MatchData>("There is no table with this entry fee.", ResponseCode::NotFound);

    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        PrivateRoomRow room;
        if (code.empty()) {
            // A code must be unused both as a private room and as a match's room, because lookups
            // by room id try matches first and would find the old match. After eight taken codes
            // the request fails instead of looping on.
            for (int attempt = 0; attempt < 8 && room.code.empty(); ++attempt) {
                auto drawn = AccessTokens::NewCode(kPrivateRoomCodeLength);
                if (!drawn) throw StorageFault("the random source failed");
                if (!w.FindPrivateRoom(*drawn) && !w.FindLatestMatchInRoom(*drawn)) room.code = *drawn;
            }
            if (room.code.empty()) throw StorageFault("no free room code could be drawn");
            room.creatorId = user->id;
            room.entryFee = static_cast<int>(*fee);
            room.gameStyle = static_cast<int>(*gameStyle);
            room.createdMs = c.nowMs;
        } else {
            auto existing = w.FindPrivateRoom(code);
            if (!existing) {
                answer = Answer(MatchData{}, RequestStatusWord::ROOM_NOT_EXIST, ResponseCode::NotFound,
                                "Room code does't exit!");
                return false;
            }
            // From here on the stored room counts: its fee and game style replace the ones sent
            // with the request.
            room = *existing;
        }
        // The fee is taken when the match starts; a player who cannot pay it is stopped here already.
        if (user->coin < room.entryFee) {
            answer = Fail<MatchData>("You do not have enough coins for this table.", ResponseCode::Refused);
            return false;
        }
        // The insert waits for the coin check, so a refused player leaves no empty room behind.
        if (code.empty()) w.InsertPrivateRoom(room);
        MatchData data;
        data.matchInfo.roomId = room.code;
        // NONE tells the device that the room exists but no match has started in it.
        data.matchInfo.status = MatchStatusWord::NONE;
        data.matchInfo.gameStyle = room.gameStyle;
        data.matchInfo.entryFee = room.entryFee;
        data.matchInfo.matchName = "FRIEND " + std::to_string(room.entryFee);
        data.matchInfo.share = parts_.settings.shareMatchMessage;
        const OnlineClub* table = TableWithFee(room.entryFee);
        // This is the same rule CreateMatchHistory applies to a friend match, so the prize shown
        // matches the one paid while the tables stay the same; change both together. The
        // conditional yields a vector of its own, which the loop keeps alive.
        for (const int coin : table ? table->winAmounts : std::vector<int>{room.entryFee * 2 * 9 / 10})
            data.matchInfo.prize.push_back({coin});
        answer = Ok(data);
        return true;
    });
    return answer;
}

// Devices poll this for the state of their match, yet it runs as a write: a call can void an
// unjoined match, settle an abandoned bot match, or save the board and renew the activity time.
AnswerJson MatchActions::GetMatchDetailsByRoomId(ActionContext& c) {
    const auto roomId = c.form.RequiredText("room_id", kMaxRoomIdBytes);
    (void)c.form.OptionalFlag("is_manual", false);
    (void)c.form.OptionalFlag("is_online_room_id", false);
    (void)c.form.OptionalFlag("is_bot_player_game", false);
    const auto lastActive = c.form.OptionalText("last_active_time", 64);
    const auto snapshotText = c.form.OptionalText("match_data", parts_.settings.maxFieldBytes);
    if (c.form.Failed()) return Fail<MatchData>(c.form.Error());
    if (!ValidRoomId(*roomId)) return Fail<MatchData>("field room_id must be letters, digits, '-' or '_'");
    std::optional<PlayingMatchData> snapshot;
    if (!snapshotText.empty()) {
        // The board is parsed here and written out again when stored, so the store holds the
        // server's own form of it and malformed text is refused before the write begins.
        auto parsed = ParseRecord<PlayingMatchData>(snapshotText);
        if (!parsed.value) return Fail<MatchData>("field match_data: " + parsed.error);
        snapshot = std::move(parsed.value);
    }
    // Minus one means that the device sent no time, and the stored activity alone decides.
    std::int64_t deviceActiveMs = -1;
    if (!lastActive.empty()) {
        const auto instant = ServerTime::Parse(lastActive);
        if (!instant) return Fail<MatchData>("field last_active_time must read yyyy-MM-dd HH:mm:ss +hh:mm");
        deviceActiveMs = instant->utcMs;
    }

    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        // The newest match is looked up first. The private room matters only while no match has
        // been made in it, and is then answered with status NONE.
        auto match = w.FindLatestMatchInRoom(*roomId);
        if (!match) {
            const auto room = w.FindPrivateRoom(*roomId);
            if (!room) {
                answer = Answer(MatchData{}, RequestStatusWord::ROOM_NOT_EXIST, ResponseCode::NotFound,
                                "Room code does't exit!");
                return false;
            }
            MatchData data;
            data.matchInfo.roomId = room->code;
            data.matchInfo.status = MatchStatusWord::NONE;
            data.matchInfo.gameStyle = room->gameStyle;
            data.matchInfo.entryFee = room->entryFee;
            answer = Ok(data);
            return true;
        }
        auto players = w.MatchPlayers(match->id);
        const bool seated =
            std::any_of(players.begin(), players.end(), [&](const auto& p) { return p.userId == c.userId; });
        if (!seated) {
            answer = Fail<MatchData>("This room is already playing.", ResponseCode::Refused);
            return false;
        }
        // A match voided here fails the ACTIVE test below and goes straight to the answer, so the
        // device learns of the refund from this poll.
        VoidIfUnjoined(w, parts_, *match, players, c.nowMs);
        if (match->status == MatchStatusWord::ACTIVE && match->isBotMatch) {
            // The device plays a bot match alone; a match it has not been heard of for too long went to
            // the bot. A device time later than ours counts as now.
            std::int64_t lastHeard = match->lastActivityMs;
            // The device's time can only extend the stored one. With activity stored at 10:00 and
            // the clock at 10:15, a device time of 10:20 counts as 10:15, and one of 09:50 leaves
            // 10:00.
            if (deviceActiveMs > 0) lastHeard = std::max(lastHeard, std::min(deviceActiveMs, c.nowMs));
            const std::int64_t abandonMs = std::int64_t{parts_.settings.botMatchAbandonMinutes} * 60 * 1000;
            if (c.nowMs - lastHeard > abandonMs) {
                std::int64_t botId = 0;
                // The match has two seats, so the one that is not the caller's belongs to the bot.
                for (const auto& p : players)
                    if (p.userId != c.userId) botId = p.userId;
                Settle(w, parts_, *match, players, botId, c.nowMs);
            } else {
                // A poll without a board keeps the last one saved. The activity time moves either
                // way, which starts the abandonment period afresh.
                if (snapshot) match->snapshot = RecordToText(*snapshot);
                match->lastActivityMs = c.nowMs;
                w.UpdateMatch(*match);
            }
        }
        // The answer is built through the same writer, so it shows the void, the settlement or the
        // new board made just above.
        answer = MatchAnswer(parts_, w, *match);
        return true;
    });
    return answer;
}

// Leaves a challenge in a friend's notifications. It neither creates nor reserves the room, so the
// friend still has to join through the usual actions.
AnswerJson MatchActions::InviteUser(ActionContext& c) {
    const auto inviteId = c.form.RequiredInteger("invite_id", 1, std::numeric_limits<std::int32_t>::max());
    const auto roomId = c.form.RequiredText("room_id", kMaxRoomIdBytes);
    const auto gameStyle = c.form.OptionalInteger("game_style", 0, 1, 0);
    if (c.form.Failed()) return Fail(c.form.Error());
    if (!ValidRoomId(*roomId)) return Fail("field room_id must be letters, digits, '-' or '_'");
    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        // An entry alone is not enough: a request still waiting for its answer does not allow a
        // challenge.
        const auto friendship = w.FindFriendship(c.userId, *inviteId);
        const auto user = w.FindUser(c.userId);
        if (!user || !friendship || friendship->status != "ACCEPTED") {
            answer = Fail("You can only challenge your friends.", ResponseCode::Refused);
            return false;
        }
        // The room is allowed to be missing. The challenge is then sent with an empty entry fee,
        // not refused.
        const auto room = w.FindPrivateRoom(*roomId);
        NotificationData data;
        data.identifier = NotificationIdentifier::CHALLENGE;
        data.title = "Carrom challenge";
        data.body = user->nickName + " challenges you to a match.";
        data.willShowInPopup = true;
        data.extraData.senderImageId = user->imageId;
        data.extraData.senderName = user->nickName;
        data.extraData.senderId = std::to_string(user->id);
        data.extraData.userId = std::to_string(*inviteId);
        data.extraData.roomId = *roomId;
        data.extraData.entryFee = room ? std::to_string(room->entryFee) : std::string();
        data.extraData.gamestyle = static_cast<int>(*gameStyle);
        w.InsertNotification(*inviteId, RecordToText(data), c.nowMs);
        answer = Ok(RequestResult{});
        return true;
    });
    return answer;
}

// Takes a device's report of a finished match. It works in three steps: a read finds out whether a
// claimed win over a bot needs proof, the replay runs with no store access held, and a write then
// checks the match afresh before settling it.
AnswerJson MatchActions::UpdateMatchHistory(ActionContext& c) {
    const auto matchType = c.form.RequiredText("match_type", 16);
    const auto matchId = c.form.RequiredInteger("match_id", 1, std::numeric_limits<std::int64_t>::max());
    const auto winnerText = c.form.RequiredText("winner", 1024);
    const auto loserText = c.form.RequiredText("looser", 1024);
    const auto shotLogText = c.form.OptionalText("shot_log", parts_.settings.maxFieldBytes);
    // A draw names its two players as winner and loser; it settles the match with nobody paid.
    const bool draw = c.form.OptionalFlag("is_draw", false).value_or(false);
    if (c.form.Failed()) return Fail(c.form.Error());
    const auto winner = ParseRecord<MatchResult>(*winnerText);
    if (!winner.value) return Fail("field winner: " + winner.error);
    const auto loser = ParseRecord<MatchResult>(*loserText);
    if (!loser.value) return Fail("field looser: " + loser.error);
    std::optional<ShotLog> shotLog;
    if (!shotLogText.empty()) {
        std::string error;
        shotLog = ShotLog::Parse(shotLogText, error);
        if (!shotLog) return Fail("field shot_log: " + error);
    }

    // A bot match the player claims to have won is replayed first, outside the write (it costs CPU).
    std::optional<BotMatchSetup> replaySetup;
    // User ids start at 1, so 0 fits no seat and Settle pays nobody for a draw.
    std::int64_t winnerId = draw ? 0 : winner.value->id;
    AnswerJson answer;
    ReadStore(c, [&](GameStoreReader& r) {
        const auto match = r.FindMatch(*matchId);
        // Only a win the caller claims over a bot in an open match is replayed. A loss or a draw
        // pays nothing, and between people there is no bot to recompute.
        if (!match || !match->isBotMatch || match->status != MatchStatusWord::ACTIVE || winnerId != c.userId)
            return;
        BotMatchSetup setup;
        setup.matchId = match->id;
        setup.seed = match->botSeed;
        setup.gameStyle = match->gameStyle;
        setup.entryFee = match->entryFee;
        setup.playerId = c.userId;
        for (const auto& p : r.MatchPlayers(match->id))
            if (p.userId != c.userId) setup.botId = p.userId;
        // The setup is filled from stored rows, so the shot log is the one part of the replay that
        // comes from the device.
        if (const auto bot = r.FindUser(setup.botId)) setup.botIntelligencyType = bot->botIntelligencyType;
        replaySetup = setup;
    });
    if (replaySetup) {
        // With no replayer, no shot log or a log that does not replay, the request ends before the
        // write. The match stays ACTIVE, so the device can report again until the match counts as
        // abandoned.
        if (!parts_.replayer) return Fail(kReplayUnavailable, ResponseCode::Unverified);
        if (!shotLog)
            return Fail("A bot match result needs its shot log (field shot_log); nothing was paid.",
                        ResponseCode::Unverified);
        const auto replay = parts_.replayer->ReplayBotMatch(*replaySetup, *shotLog);
        // The request log keeps the refusal with its status word.
        if (!replay) {
            return Fail("The shot log does not replay as a whole match; nothing was paid.",
                        ResponseCode::Unverified);
        }
        // The replay decides who won, whatever the report says.
        winnerId = replay->playerWon ? replaySetup->playerId : replaySetup->botId;
    }

    WriteStore(c, [&](GameStoreWriter& w) {
        // The match is read again because another request may have settled or voided it while the
        // replay ran.
        auto match = w.FindMatch(*matchId);
        if (!match) {
            answer = Fail("This match does not exist.", ResponseCode::NotFound);
            return false;
        }
        if (match->matchType != *matchType) {
            answer = Fail("field match_type does not match this match");
            return false;
        }
        auto players = w.MatchPlayers(match->id);
        auto seated = [&](std::int64_t id) {
            return std::any_of(players.begin(), players.end(), [&](const auto& p) { return p.userId == id; });
        };
        if (!seated(c.userId)) {
            answer = Fail("You did not play in this match.", ResponseCode::Refused);
            return false;
        }
        // The request is refused, yet true is returned: the void and its refunds must be kept.
        if (VoidIfUnjoined(w, parts_, *match, players, c.nowMs)) {
            answer = Fail("Not every player joined this match in time: it is void and the fees are refunded.",
                          ResponseCode::AlreadyDone);
            return true;
        }
        // This stands ahead of the branch for settled matches, so a winner put on record there is
        // also one of the two seats. It tests the report itself, not winnerId, which the replay
        // may have changed.
        if (winner.value->id == loser.value->id || !seated(winner.value->id) || !seated(loser.value->id)) {
            answer = Fail("The winner and the loser must be this match's two players.");
            return false;
        }
        // The caller is known to be seated, so this search finds a row and self can be used
        // without a test.
        auto self =
            std::find_if(players.begin(), players.end(), [&](const auto& p) { return p.userId == c.userId; });
        if (match->status != MatchStatusWord::ACTIVE) {
            // Both devices report what they saw; the first report settled the match. A later one is
            // kept as it was sent, and one that disagrees with the settlement is said to differ.
            const auto settledWinner = std::find_if(players.begin(), players.end(), [](const auto& p) {
                return p.result == MatchStatusWord::WIN;
            });
            // A void match has no winner to disagree with.
            const bool agrees = settledWinner == players.end() || settledWinner->userId == winner.value->id;
            // Zero means this player has not reported yet. The first report is kept and repeats do
            // not overwrite it, which is also why the callback returns first: a repeat has changed
            // nothing.
            const bool first = self->reportedWinnerId == 0;
            if (first) {
                self->reportedWinnerId = winner.value->id;
                w.PutMatchPlayer(*self);
            }
            answer = Fail(
                agrees
                    ? "This match has been settled already."
                    : "This match has been settled already, with another winner; your report is on record.",
                ResponseCode::AlreadyDone);
            return first;
        }
        // Reached only while there is still time to join, since a late match was voided above. It
        // keeps a player from collecting the prize before the opponent has paid in.
        if (!AllJoined(w, *match, players)) {
            answer = Fail("Not every player has joined this match yet.", ResponseCode::Refused);
            return false;
        }
        // A filled replaySetup means that winnerId is the replay's verdict, so a win that reaches
        // Settle in a bot match has been replayed.
        if (match->isBotMatch && !draw && winnerId == c.userId && !replaySetup) {
            // The match was not a bot match the player had won when the replay was decided on.
            answer =
                Fail("This result changed while it was checked. Please retry.", ResponseCode::ServerError);
            return false;
        }
        // This has to be set before Settle, which stores the seats. It records what the device
        // claimed, even where the replay named the other side as winner.
        self->reportedWinnerId = winner.value->id;
        Settle(w, parts_, *match, players, winnerId, c.nowMs);
        answer = Ok(RequestResult{});
        return true;
    });
    return answer;
}

// Adds matches played without the server to the player's counts. No server record of them exists,
// so the one check on the total is time: a report may not exceed what fits between the last
// accounted moment and now.
AnswerJson MatchActions::UpdateOfflineMatches(ActionContext& c) {
    const auto matchType = c.form.RequiredText("match_type", 16);
    const auto total = c.form.RequiredInteger("total_match", 0, 10000);
    const auto won = c.form.OptionalInteger("total_won", 0, 10000, 0);
    const auto lost = c.form.OptionalInteger("total_lose", 0, 10000, 0);
    if (c.form.Failed()) return Fail(c.form.Error());
    if (*matchType != "COMPUTER" && *matchType != "LOCAL")
        return Fail("field match_type must be COMPUTER or LOCAL");
    // The sum may stay below the total, which leaves room for matches that nobody won.
    if (*won + *lost > *total) return Fail("more matches won and lost than played");
    AnswerJson answer = Ok(RequestResult{});
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        // No more matches than could have been played since the last report, one per
        // kMinOfflineMatchSeconds: time banks matches, up to a day's worth, and a new account starts
        // with a few (the device may have played before it signed in).
        const std::int64_t perMatchMs = kMinOfflineMatchSeconds * 1000;
        // Setting a new account's start back by kOfflineMatchesAtStart matches gives it exactly
        // that many to report at once. The next line moves an old start forward, so a long absence
        // banks no more than the cap.
        std::int64_t since = user->offlineReportMs > 0
                                 ? user->offlineReportMs
                                 : user->createdMs - kOfflineMatchesAtStart * perMatchMs;
        since = std::max(since, c.nowMs - kMaxBankedOfflineMatches * perMatchMs);
        // If a match took 60 seconds and 630 seconds had passed, the division gives 10, so 10
        // matches are accepted and 11 refused. Accepting 10 moves the start by 600 seconds, and
        // the remaining 30 count towards the next report.
        if (*total > (c.nowMs - since) / perMatchMs) {
            answer = Fail("More matches were reported than could have been played since the last report.");
            return false;
        }
        // The report uses up the time its matches took, so a second one cannot count it again.
        user->offlineReportMs = since + *total * perMatchMs;
        // Local matches add only to their own count: the wins and losses sent with them are not
        // stored and they earn no experience.
        if (*matchType == "LOCAL") {
            PlayerProgress::AddCount(user->localMatches, *total);
        } else {
            PlayerProgress::AddCount(user->computer.totalmatches, *total);
            PlayerProgress::AddCount(user->computer.totalWonmatches, *won);
            PlayerProgress::AddCount(user->computer.totalLosematches, *lost);
            // Experience goes by matches played, so a lost match against the computer earns as
            // much as a won one.
            PlayerProgress::AddExperience(*user, PlayerProgress::kComputerMatch * *total);
        }
        w.UpdateUser(*user);
        return true;
    });
    return answer;
}

}  // namespace Carrom::GameServer
