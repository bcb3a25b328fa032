/*
 * Copies stored rows, settings and content into the records sent to devices, adding what the rows
 * do not hold: rank, striker name and the length of the level bar. MatchInfoOf loads each seated
 * user through the reader and passes it to PlayerInfoOf, while UserDetailOf works on a row the
 * caller already has. The builder keeps references to the parts and the reader, so it must not
 * outlive either.
 */
#include "services/gameserver/RecordBuilder.h"

#include "services/gameserver/PlayerProgress.h"

namespace Carrom::GameServer {

// An id missing from the content, for instance a striker since removed, falls back to "Common" so
// the record still carries a name.
std::string RecordBuilder::StrikerNameOf(int strikerId) const {
    for (const auto& striker : parts_.content.strikers)
        if (striker.id == strikerId) return striker.name;
    return "Common";
}

UserDetail RecordBuilder::UserDetailOf(const UserRow& user) {
    UserDetail d;
    d.userId = static_cast<int>(user.id);
    d.nickName = user.nickName;
    d.referralCode = user.referralCode;
    // A referrerId of 0 means no referrer and is sent as empty text, not as "0".
    d.referrerId = user.referrerId ? std::to_string(user.referrerId) : std::string();
    d.usedReferralCode = user.usedReferralCode;
    d.imageId = user.imageId;
    d.coin = static_cast<int>(user.coin);
    d.loginType = user.loginType;
    d.userStatus = "ACTIVE";
    d.countryName = user.countryName;
    d.state = user.state;
    d.actualLevel = user.actualLevel;
    // Despite its name, currentLevel carries the experience gathered within the level; the level
    // number is actualLevel. At level 3 the bar length sent next to it is 100 + 50 * 2 = 200.
    d.currentLevel = user.experience;
    d.currentMaxLevel = PlayerProgress::ExperienceForLevel(user.actualLevel);
    d.isAdFreeUser = user.isAdFree;
    d.referMsg = parts_.settings.referMessage;
    d.share = parts_.settings.shareMessage;
    d.shareMatch = parts_.settings.shareMatchMessage;
    d.fbFeedLink = parts_.settings.fbFeedLink;
    d.matchingTimeRangeActiveForBot = parts_.settings.MatchingTimeRangeActiveForBot;
    d.accountStatus = "ACTIVE";
    d.matchingType = parts_.settings.matchingType;
    d.rank = RankOf(user);
    d.strikerName = StrikerNameOf(user.strikerId);
    return d;
}

PlayerInfo RecordBuilder::PlayerInfoOf(const UserRow& user, const std::string& result) {
    PlayerInfo p;
    p.userId = static_cast<int>(user.id);
    p.nickName = user.nickName;
    p.imageId = user.imageId;
    p.rank = RankOf(user);
    p.status = result;
    p.coin = std::to_string(user.coin);
    p.userType = user.userType;
    p.isInGame = true;
    p.countryName = user.countryName;
    p.botIntelligencyType = user.botIntelligencyType;
    p.strikerName = StrikerNameOf(user.strikerId);
    p.matches = MatchSummaryOf(user);
    return p;
}

int RecordBuilder::RankOf(const UserRow& user) {
    // The cached rank may lag behind the coins sent in the same record. The store is asked only
    // while the cache has no snapshot, since RankOf gives nullopt in no other case.
    if (const auto cached = parts_.ranks.RankOf(user, LeaderScope::Global)) return *cached;
    return reader_.RankOf(user, LeaderScope::Global);
}

MatchInfo RecordBuilder::MatchInfoOf(const MatchRow& match, const std::vector<MatchPlayerRow>& players) {
    MatchInfo info;
    info.matchId = std::to_string(match.id);
    info.matchName = match.matchType + " " + std::to_string(match.entryFee);
    info.numberOfPlayers = static_cast<int>(players.size());
    info.status = match.status;
    info.roomId = match.roomId;
    info.gameStyle = match.gameStyle;
    info.entryFee = match.entryFee;
    // Keeps the order of the given rows. A player whose user row is not found is left out of the
    // list, though numberOfPlayers counts the match rows.
    for (const auto& player : players)
        if (auto user = reader_.FindUser(player.userId))
            info.playerInfoList.push_back(PlayerInfoOf(*user, player.result));
    for (const int coin : match.prize) info.prize.push_back({coin});
    return info;
}

std::vector<int> RecordBuilder::TablePlayers(int onlinePlayers) const {
    // The bot users sit at the tables too; spread them so that cheaper tables look busier.
    const int bots = static_cast<int>(parts_.content.bots.size());
    std::vector<int> players(parts_.content.onlineClubs.size());
    // With 3 people online and 10 bots, the first three tables show 13, 8 and 6: the integer
    // divisions give 10, 5 and 3. Using i + 1 keeps the first divisor from being 0.
    for (std::size_t i = 0; i < players.size(); ++i)
        players[i] = onlinePlayers + bots / static_cast<int>(i + 1);
    return players;
}

}  // namespace Carrom::GameServer
