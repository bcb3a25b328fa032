// Matches: creation with fees, bot opponents, one match per room, private rooms, settlement.
#include "services/gameserver/tests/ServerFixture.h"

namespace Carrom::GameServer::Testing {
namespace {

using namespace std::chrono_literals;

// Follows matches from creation to settlement through the same requests the devices send. Create
// opens a match or finds the one its room already has, the match id in its answer goes into
// Report, and Details looks the room up again. The room id ties two devices to one match, and the
// coin balances show whether a fee or a prize was booked once, twice or not at all. Accounts start
// with 1000 coins, from which the expected balances follow.
class MatchTest : public ServerFixture {
protected:
    // The player count is sent as 2 even when ids names one user, since the server fills the other
    // seat with a bot. The time zone is already percent-encoded and stands for +05:30.
    nlohmann::json Create(const Account& a, const std::string& ids, const std::string& room, int fee,
                          const std::string& type = "ONLINE") {
        return Call("createMatchHistory", a,
                    {{"player_ids", ids},
                     {"room_id", room},
                     {"entry_fee", std::to_string(fee)},
                     {"player_count", "2"},
                     {"match_type", type},
                     {"game_style", "1"},
                     {"time_zone", "%2B05%3A30"}});
    }
    // Winner and loser travel as JSON text inside plain fields. The field name "looser" is what
    // the server reads, so its spelling must stay. The names "w" and "l" match no player, and
    // reports are accepted all the same: the ids decide.
    nlohmann::json Report(const Account& reporter, const std::string& matchId, int winner, int loser,
                          const std::string& type = "ONLINE") {
        return Call("updateMatchHistory", reporter,
                    {{"match_type", type},
                     {"match_id", matchId},
                     {"winner", nlohmann::json{{"id", winner}, {"name", "w"}}.dump()},
                     {"looser", nlohmann::json{{"id", loser}, {"name", "l"}}.dump()}});
    }
    // Takes the extra fields by value, so adding the room leaves the caller's set untouched.
    nlohmann::json Details(const Account& a, const std::string& room, Fields extra = {}) {
        extra["room_id"] = room;
        extra["is_manual"] = "true";
        return Call("getMatchDetailsByRoomId", a, extra);
    }
    static std::string PlayerStatus(const nlohmann::json& info, int userId) {
        for (const auto& p : info["playerInfoList"])
            if (p["userId"] == userId) return p["status"];
        // No expected status equals "?", so a player missing from the list fails the comparison
        // with a readable value.
        return "?";
    }
};

TEST_F(MatchTest, AUserAloneGetsABotOpponentAndPaysTheFeeOncePerMatch) {
    const auto a = Guest("Me");
    // Only the caller's own id is given, which for an ONLINE match brings in the bot.
    const auto first = Create(a, std::to_string(a.id), "Bt-" + std::to_string(a.id) + "-AAAAA", 100);
    ASSERT_EQ(StatusOf(first), "OK") << first.dump();
    const auto& info = first["matchInfo"];
    EXPECT_EQ(info["status"], "ACTIVE");
    EXPECT_EQ(info["entryFee"], 100);
    // Two fees of 100 make 200, of which the winner gets 180.
    EXPECT_EQ(info["prize"][0]["coin"], 180);
    ASSERT_EQ(info["playerInfoList"].size(), 2u);
    EXPECT_EQ(info["playerInfoList"][0]["userId"], a.id);
    // The caller comes first in the list and the bot second; the abandoned match test relies on
    // this order as well.
    const auto& bot = info["playerInfoList"][1];
    EXPECT_EQ(bot["userType"], "BOT_USER");
    EXPECT_FALSE(bot["nickName"].get<std::string>().empty());
    EXPECT_FALSE(bot["countryName"].get<std::string>().empty());
    EXPECT_FALSE(bot["strikerName"].get<std::string>().empty());
    EXPECT_GE(bot["botIntelligencyType"].get<int>(), 0);
    EXPECT_LE(bot["botIntelligencyType"].get<int>(), 4);
    EXPECT_GT(bot["matches"]["online"]["totalmatches"].get<int>(), 0);
    EXPECT_EQ(Balance(a), 900);

    // Repeats the request as a device would after a lost answer. The room already has its match,
    // so the same id comes back and the balance stays at 900 instead of falling to 800.
    const auto again = Create(a, std::to_string(a.id), "Bt-" + std::to_string(a.id) + "-AAAAA", 100);
    EXPECT_EQ(again["matchInfo"]["matchId"], info["matchId"]);
    EXPECT_EQ(Balance(a), 900);
}

TEST_F(MatchTest, BothDevicesOfARoomGetTheSameMatchAndTheFirstReportSettlesIt) {
    const auto a = Guest("A");
    const auto b = Guest("B");
    const auto ids = std::to_string(a.id) + "," + std::to_string(b.id);
    const auto fromA = Create(a, ids, "room-1", 50);
    // The second device lists the ids the other way round; the room finds the match, not the order
    // of the players.
    const auto fromB = Create(b, std::to_string(b.id) + "," + std::to_string(a.id), "room-1", 50);
    ASSERT_EQ(StatusOf(fromB), "OK");
    const std::string matchId = fromA["matchInfo"]["matchId"];
    EXPECT_EQ(fromB["matchInfo"]["matchId"], matchId);
    // With two real players neither seat may go to a bot.
    for (const auto& p : fromB["matchInfo"]["playerInfoList"]) EXPECT_EQ(p["userType"], "GUEST_USER");
    EXPECT_EQ(Balance(a), 950);
    EXPECT_EQ(Balance(b), 950);

    const auto stranger = Guest("C");
    // These three refusals come before any valid report, so they also show that a bad report does
    // not settle the match: the next one still can.
    EXPECT_EQ(MessageOf(Report(stranger, matchId, stranger.id, a.id)), "You did not play in this match.");
    EXPECT_EQ(MessageOf(Report(a, matchId, a.id, a.id)),
              "The winner and the loser must be this match's two players.");
    EXPECT_EQ(MessageOf(Report(a, matchId, a.id, b.id, "FRIEND")),
              "field match_type does not match this match");
    // A reports its own defeat. One player's report is enough to settle, without waiting for the
    // other device.
    ASSERT_EQ(StatusOf(Report(a, matchId, b.id, a.id)), "OK");
    // The other device saw another result: its report is kept and pays nothing.
    EXPECT_EQ(MessageOf(Report(b, matchId, a.id, b.id)),
              "This match has been settled already, with another winner; your report is on record.");
    // B now names the settled winner, so the message no longer speaks of another winner, but the
    // match still pays only once.
    EXPECT_EQ(MessageOf(Report(b, matchId, b.id, a.id)), "This match has been settled already.");
    Server().Store().Read([&](GameStoreReader& r) {
        // A's row must name B and B's row must name A. B's second report named B as well, so a row
        // that took the latest report would fail here.
        for (const auto& p : r.MatchPlayers(std::stoll(matchId)))
            EXPECT_EQ(p.reportedWinnerId, p.userId == a.id ? b.id : a.id) << "the first report of each stays";
    });
    const int prize = fromA["matchInfo"]["prize"][0]["coin"];
    // B paid 50 and won the prize, A only paid. A second payout from the later reports would show
    // up here.
    EXPECT_EQ(Balance(b), 950 + prize);
    EXPECT_EQ(Balance(a), 950);

    const auto details = Details(a, "room-1");
    EXPECT_NE(details["matchInfo"]["status"], "ACTIVE");
    EXPECT_EQ(PlayerStatus(details["matchInfo"], b.id), "WIN");
    EXPECT_EQ(PlayerStatus(details["matchInfo"], a.id), "LOSE");
    const auto sync = Client().Post("syncUserData", {{"access_token", b.token}});
    EXPECT_EQ(sync["matches"]["online"]["totalWonmatches"], 1);
    // Both players can still open the finished room, while an outsider is turned away.
    EXPECT_EQ(MessageOf(Details(stranger, "room-1")), "This room is already playing.");
}

TEST_F(MatchTest, RefusedMatchesChangeNothing) {
    const auto a = Guest();
    const auto self = std::to_string(a.id);
    struct Case {
        const char* name;
        nlohmann::json answer;
        const char* message;
    };
    // The requests run while this list is being built, in the order written, so all seven are over
    // before the first check. Each uses its own room, so none can hit a match left by another. The
    // fee of 77 lies below the balance, which leaves the missing table as the reason for that
    // refusal.
    const std::vector<Case> cases = {
        {"fee above balance", Create(a, self, "r1", 2500), "You do not have enough coins for this table."},
        {"no such table", Create(a, self, "r2", 77), "There is no table with this entry fee."},
        {"someone else's match", Create(a, "424242", "r3", 50), "field player_ids must include your own id"},
        {"bad ids", Create(a, self + ",x", "r4", 50), "field player_ids must hold one or two user ids"},
        {"bad room", Create(a, self, "room with spaces", 50),
         "field room_id must be letters, digits, '-' or '_'"},
        {"unknown opponent", Create(a, self + ",999999", "r5", 50), "A player of this room is unknown."},
        {"friend match alone", Create(a, self, "r6", 50, "FRIEND"), "A friend match needs both players."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusOf(c.answer), "FAIL");
        EXPECT_EQ(MessageOf(c.answer), c.message);
    }
    EXPECT_EQ(Balance(a), 1000);
    // Seven refusals add no ledger entry, not even a fee taken and given back, which the balance
    // alone would not reveal.
    EXPECT_EQ(Ledger(a).size(), 1u);
    // A refused creation must not leave its room behind either.
    EXPECT_EQ(StatusOf(Details(a, "r1")), "ROOMNOTEXIST");
}

TEST_F(MatchTest, PrivateRoomByCodeFromCreationToResult) {
    const auto host = Guest("Host");
    const auto friendly = Guest("Friend");
    // An empty room_id asks for a new room, and the answer carries its code. The status stays NONE
    // until createMatchHistory starts the match.
    const auto created = Call("createMatchHistoryWithoutPlayerIds", host,
                              {{"player_ids", ""},
                               {"entry_fee", "100"},
                               {"room_id", ""},
                               {"match_type", "FRIEND"},
                               {"game_style", "0"}});
    ASSERT_EQ(StatusOf(created), "OK") << created.dump();
    const std::string code = created["matchInfo"]["roomId"];
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(created["matchInfo"]["status"], "NONE");

    const auto free = Details(friendly, code);
    EXPECT_EQ(free["matchInfo"]["status"], "NONE");
    EXPECT_EQ(free["matchInfo"]["entryFee"], 100);
    // The same call with a code joins the existing room instead of opening one.
    const auto joined = Call("createMatchHistoryWithoutPlayerIds", friendly,
                             {{"player_ids", ""},
                              {"entry_fee", "100"},
                              {"room_id", code},
                              {"match_type", "FRIEND"},
                              {"game_style", "0"}});
    EXPECT_EQ(StatusOf(joined), "OK");
    // An unknown code is refused and does not create a room under that name; the lookup below
    // confirms it.
    EXPECT_EQ(
        StatusOf(Call(
            "createMatchHistoryWithoutPlayerIds", friendly,
            {{"entry_fee", "100"}, {"room_id", "NOPE42"}, {"match_type", "FRIEND"}, {"game_style", "0"}})),
        "ROOMNOTEXIST");
    EXPECT_EQ(StatusOf(Details(friendly, "NOPE42")), "ROOMNOTEXIST");

    const auto ids = std::to_string(host.id) + "," + std::to_string(friendly.id);
    // The room was opened for 100, so a start at 50 fails. It must also charge nothing, or the
    // host's final balance would be off.
    EXPECT_EQ(MessageOf(Create(host, ids, code, 50, "FRIEND")), "The entry fee does not match this room.");
    const auto match = Create(host, ids, code, 100, "FRIEND");
    ASSERT_EQ(StatusOf(match), "OK") << match.dump();
    // The friend's own start request lands in the host's match, as with any shared room.
    EXPECT_EQ(Create(friendly, ids, code, 100, "FRIEND")["matchInfo"]["matchId"],
              match["matchInfo"]["matchId"]);
    EXPECT_EQ(Details(friendly, code)["matchInfo"]["status"], "ACTIVE");
    ASSERT_EQ(StatusOf(Report(host, match["matchInfo"]["matchId"], host.id, friendly.id, "FRIEND")), "OK");
    EXPECT_EQ(Balance(host), 900 + match["matchInfo"]["prize"][0]["coin"].get<int>());
    // One fee of 100 in all: looking up, joining and starting together charge the friend just
    // once.
    EXPECT_EQ(Balance(friendly), 900);
}

TEST_F(MatchTest, ABotMatchKeepsItsSnapshotAndGoesToTheBotWhenAbandoned) {
    settings.botMatchAbandonMinutes = 30;
    const auto a = Guest();
    const std::string room = "Bt-" + std::to_string(a.id) + "-SNAPS";
    const auto match = Create(a, std::to_string(a.id), room, 50);
    PlayingMatchData snapshot;
    snapshot.activeTurn = a.id;
    snapshot.isGameInProgress = true;
    snapshot.remaningTime = 9;
    snapshot.selfUserId = a.id;
    snapshot.carromMens.push_back({0, "QUEEN", "NOT_POCKED", {0.5f, -0.25f, 0}});
    // One request both stores the snapshot and returns the match with it, so the values read back
    // have passed through the server.
    const auto resumed =
        Details(a, room,
                {{"match_data", RecordToText(snapshot)}, {"last_active_time", "2024-03-04 10:00:00 +00:00"}});
    ASSERT_EQ(resumed["matchInfo"]["status"], "ACTIVE");
    EXPECT_EQ(resumed["matchData"]["remaningTime"], 9);
    EXPECT_EQ(resumed["matchData"]["carromMens"][0]["menType"], "QUEEN");
    // A value of the wrong type is refused with the path of the field and both types, which helps
    // to find a mismatch between device and server.
    EXPECT_EQ(MessageOf(Details(a, room, {{"match_data", "{\"remaningTime\":\"nine\"}"}})),
              "field match_data: remaningTime: expected integer, got string");

    // One minute past the limit of 30 set above. The next lookup already finds the match settled
    // against the player.
    clock.Advance(31min);
    const auto abandoned = Details(a, room);
    EXPECT_NE(abandoned["matchInfo"]["status"], "ACTIVE");
    EXPECT_EQ(PlayerStatus(abandoned["matchInfo"], a.id), "LOSE");
    // The player's late claim to have won names the bot, second in the list, as loser. It is
    // recorded but cannot overturn the result.
    EXPECT_EQ(MessageOf(Report(a, match["matchInfo"]["matchId"], a.id,
                               abandoned["matchInfo"]["playerInfoList"][1]["userId"])),
              "This match has been settled already, with another winner; your report is on record.");
    // The fee of 50 is gone and no prize was paid: 1000 - 50 = 950.
    EXPECT_EQ(Balance(a), 950);
}

TEST_F(MatchTest, InvitationsGoToFriendsAndOfflineTotalsAddUp) {
    const auto asha = Facebook("fb-a");
    const auto ben = Facebook("fb-b");
    EXPECT_EQ(
        MessageOf(Call("inviteUser", asha,
                       {{"invite_id", std::to_string(ben.id)}, {"room_id", "ROOM01"}, {"game_style", "0"}})),
        "You can only challenge your friends.");
    // Each player names the other as a friend before the invitation refused above is tried again.
    Call("updateFacebookFriends", asha, {{"friend_fb_id", "fb-b"}});
    Call("updateFacebookFriends", ben, {{"friend_fb_id", "fb-a"}});
    EXPECT_EQ(
        StatusOf(Call("inviteUser", asha,
                      {{"invite_id", std::to_string(ben.id)}, {"room_id", "ROOM01"}, {"game_style", "1"}})),
        "OK");

    clock.Advance(4min);  // time enough for the four offline matches reported below
    EXPECT_EQ(
        StatusOf(Call(
            "updateMatchHistoryForLocalAndComputer", asha,
            {{"match_type", "COMPUTER"}, {"total_match", "3"}, {"total_won", "2"}, {"total_lose", "1"}})),
        "OK");
    // Won and lost may add up to less than played: 0 + 0 of 1 is accepted. The report below fails
    // because 1 + 1 exceeds 1.
    EXPECT_EQ(StatusOf(Call(
                  "updateMatchHistoryForLocalAndComputer", asha,
                  {{"match_type", "LOCAL"}, {"total_match", "1"}, {"total_won", "0"}, {"total_lose", "0"}})),
              "OK");
    EXPECT_EQ(
        MessageOf(Call(
            "updateMatchHistoryForLocalAndComputer", asha,
            {{"match_type", "COMPUTER"}, {"total_match", "1"}, {"total_won", "1"}, {"total_lose", "1"}})),
        "more matches won and lost than played");
    const auto sync = Client().Post("syncUserData", {{"access_token", asha.token}});
    // Still 3: the refused report added nothing, and the LOCAL match is not counted among those
    // against the computer.
    EXPECT_EQ(sync["matches"]["computer"]["totalmatches"], 3);
    EXPECT_EQ(sync["matches"]["computer"]["totalWonmatches"], 2);
    // Offline matches move no coins, whatever their result.
    EXPECT_EQ(sync["userDetail"]["coin"], 1000);
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
