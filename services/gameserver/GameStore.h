#pragma once
// The game server's storage interface. The rules live in the actions; a backend only stores rows and
// keeps each Read/Write atomic. SqliteGameStore is the default backend; PostgresGameStore implements
// the same two classes for servers of several processes (every method maps to one or two plain SQL
// statements).
//
// Contract of a backend:
//  - Write(fn) runs fn inside one transaction that serialises with every other write; it commits when
//    fn returns true and rolls back when fn returns false or a store call fails. A backend may run
//    fn more than once before it answers (again from the start, its earlier run undone), so fn
//    assigns its results anew on each run and appends to nothing outside itself.
//  - Read(fn) runs fn on a consistent snapshot; fn must not call the change methods.
//  - ChangeCoins is the only way a balance moves: it appends one ledger row in the same transaction
//    and refuses a change that would take the balance below zero or repeat a (source, reference) pair
//    already in the user's ledger.
//  - Any thread may call Read and Write; a session object belongs to its fn call only.
#include "server/records/MatchRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Carrom::GameServer {

struct UserRow {
    std::int64_t id = 0;
    std::string userType = "GUEST_USER";  // UserTypeWord
    std::string loginType = "GUEST";      // "GUEST" or "FB_LOGIN"; bots have "BOT"
    std::string socialLoginId;            // empty for guests
    std::string nickName;
    int imageId = 0;
    std::string countryName = "World";
    std::string state;
    std::string referralCode;
    std::string usedReferralCode;
    std::int64_t referrerId = 0;
    std::int64_t coin = 0;  // read-only here: only ChangeCoins moves it
    int actualLevel = 1;
    int experience = 0;  // progress within the level
    bool isAdFree = false;
    int strikerId = 1;  // equipped design
    int botIntelligencyType = 0;
    std::string deviceId;
    std::string deviceInfo;
    std::string androidVersion;
    std::string iosVersion;
    std::string androidToken;
    std::string iosToken;
    std::string appInstanceId;
    std::string installReferrer;
    std::int64_t createdMs = 0;
    std::int64_t lastSeenMs = 0;
    MatchesData computer;
    MatchesData online;
    int localMatches = 0;
    // Reward clocks (server milliseconds) and counters.
    int dailyDayId = 1;
    std::int64_t dailyRewardMs = 0;
    std::int64_t spinRewardMs = 0;
    int spinExtraLeft = 0;
    int spinLastCoin = 0;
    std::int64_t giftRewardMs[4] = {0, 0, 0, 0};
    // When the device last reported offline matches (the account's creation before the first report).
    std::int64_t offlineReportMs = 0;
    // The referral's rewards were handed out (after the new player's first finished match).
    bool referralRewarded = false;
};

struct TokenRow {
    std::int64_t userId = 0;
    std::string deviceId;
    std::int64_t lastUsedMs = 0;  // the issue time until the token is first touched
};

enum class CoinChange { Applied, Insufficient, Duplicate, NoUser };

struct LedgerRow {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::int64_t delta = 0;
    std::int64_t balanceAfter = 0;
    std::string source;
    std::string reference;
    std::int64_t createdMs = 0;
};

struct FriendshipRow {
    std::int64_t userId = 0;       // the other user, seen from the asking user
    std::string status;            // "PENDING" or "ACCEPTED"
    std::int64_t requesterId = 0;  // who asked
    std::int64_t createdMs = 0;
};

struct PromotionRow {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string referralCode;
    std::string title;
    std::string message;
    int coin = 0;
    std::int64_t createdMs = 0;
    std::int64_t claimedMs = 0;  // 0 while open
};

struct MatchRow {
    std::int64_t id = 0;
    std::string roomId;
    std::string matchType;  // "ONLINE" or "FRIEND"
    int gameStyle = 0;
    int entryFee = 0;
    std::vector<int> prize;
    std::string status = MatchStatusWord::ACTIVE;  // ACTIVE, then COMPLETED once settled
    bool isBotMatch = false;
    std::string snapshot;  // PlayingMatchData JSON of a bot match, "" when none
    std::int64_t createdMs = 0;
    std::int64_t lastActivityMs = 0;
    std::int64_t settledMs = 0;
    // A bot match's random seed, drawn by the server when it creates the match (0 for other matches).
    std::int64_t botSeed = 0;
};

struct MatchPlayerRow {
    std::int64_t matchId = 0;
    std::int64_t userId = 0;
    int seat = 0;
    bool feePaid = false;
    std::string result;  // "", "WIN" or "LOSE"
    bool winBonusClaimed = false;
    // The winner this player's device reported (0: no report yet). A report that disagrees with the
    // settled result stays here for an operator to see; it moves nothing.
    std::int64_t reportedWinnerId = 0;
};

struct PrivateRoomRow {
    std::string code;
    std::int64_t creatorId = 0;
    int entryFee = 0;
    int gameStyle = 0;
    std::int64_t createdMs = 0;
};

// One served rewarded video: the ticket the device carries names it; it pays once, after the view
// is reported finished no sooner than the clip lasts.
struct AdViewRow {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string creativeId;
    std::int64_t issuedMs = 0;
    std::int64_t completedMs = 0;  // 0 until the device reports the clip watched to its end
    std::int64_t claimedMs = 0;    // 0 until a reward claim used the ticket
};

struct NotificationRow {
    std::int64_t id = 0;
    std::string payloadJson;
    std::int64_t createdMs = 0;
};

enum class LeaderScope { Global, Country, State };

class GameStoreReader {
public:
    virtual ~GameStoreReader() = default;

    virtual std::optional<UserRow> FindUser(std::int64_t id) = 0;
    virtual std::optional<TokenRow> FindToken(const std::string& tokenHash) = 0;
    virtual std::optional<UserRow> FindUserBySocialId(const std::string& loginType,
                                                      const std::string& socialId) = 0;
    virtual std::optional<UserRow> FindUserByReferralCode(const std::string& code) = 0;
    virtual std::vector<std::int64_t> FindUserIdsBySocialIds(const std::vector<std::string>& socialIds) = 0;
    virtual std::vector<std::int64_t> BotUserIds() = 0;
    virtual int CountUsersSeenSince(std::int64_t sinceMs) = 0;
    // Promotions the referrer was given for their own code since the time.
    virtual int CountReferralRewardsSince(std::int64_t referrerId, const std::string& referralCode,
                                          std::int64_t sinceMs) = 0;

    virtual std::vector<LedgerRow> Ledger(std::int64_t userId) = 0;
    virtual bool HasLedgerEntry(std::int64_t userId, const std::string& source,
                                const std::string& reference) = 0;

    // 1 + the number of users of the scope with more coins (ties share a rank). Scans every balance
    // (no index follows the coins, so that a coin change stays one short row): the server answers
    // ranks from its RankCache and uses this only before the cache's first rebuild.
    virtual int RankOf(const UserRow& user, LeaderScope scope) = 0;
    // Every user's id and coins with country and state, for the rank cache (a full scan).
    virtual void ForEachBalance(
        const std::function<void(std::int64_t userId, std::int64_t coin, const std::string& country,
                                 const std::string& state)>& fn) = 0;
    // Users of the scope by coins, richest first, ties by id. A full scan and sort, like RankOf: the
    // server's leaderboards come from its RankCache.
    virtual std::vector<UserRow> TopUsers(LeaderScope scope, const std::string& country,
                                          const std::string& state, int limit) = 0;

    virtual std::set<int> OwnedStrikers(std::int64_t userId) = 0;
    virtual std::map<int, int> TrickShotStars(std::int64_t userId) = 0;

    virtual std::vector<FriendshipRow> Friendships(std::int64_t userId) = 0;
    virtual std::optional<FriendshipRow> FindFriendship(std::int64_t userId, std::int64_t otherId) = 0;

    virtual std::vector<PromotionRow> OpenPromotions(std::int64_t userId) = 0;
    virtual std::optional<PromotionRow> FindPromotion(std::int64_t id) = 0;

    virtual std::optional<MatchRow> FindMatch(std::int64_t id) = 0;
    // The newest match played in the room, whatever its status.
    virtual std::optional<MatchRow> FindLatestMatchInRoom(const std::string& roomId) = 0;
    virtual std::vector<MatchPlayerRow> MatchPlayers(std::int64_t matchId) = 0;
    // The user's settled wins since the time, newest first, whose win bonus is unclaimed.
    virtual std::vector<MatchRow> UnclaimedWins(std::int64_t userId, std::int64_t sinceMs) = 0;
    virtual std::optional<PrivateRoomRow> FindPrivateRoom(const std::string& code) = 0;

    virtual std::optional<AdViewRow> FindAdView(std::int64_t id) = 0;
    // The user's undelivered push messages, oldest first.
    virtual std::vector<NotificationRow> UndeliveredNotifications(std::int64_t userId, int limit) = 0;
};

class GameStoreWriter : public GameStoreReader {
public:
    virtual std::int64_t InsertUser(
        const UserRow& user) = 0;                      // returns the new id; coin is set by ChangeCoins
    virtual void UpdateUser(const UserRow& user) = 0;  // every column but the balance
    // A new token; the user's earlier tokens of the same (non-empty) device are revoked.
    virtual void InsertToken(std::int64_t userId, const std::string& tokenHash, const std::string& deviceId,
                             std::int64_t nowMs) = 0;
    virtual void PruneTokens(std::int64_t userId, int keepNewest) = 0;
    virtual void TouchToken(const std::string& tokenHash, std::int64_t nowMs) = 0;
    virtual void RevokeToken(const std::string& tokenHash) = 0;
    // Last-seen times that only move forward: an older time than the stored one changes nothing.
    virtual void MarkSeen(std::int64_t userId, std::int64_t seenMs) = 0;
    // Active matches created before the time with a player's seat not yet joined (fee unpaid),
    // oldest first: the join time-out sweep.
    virtual std::vector<MatchRow> UnjoinedMatchesCreatedBefore(std::int64_t beforeMs, int limit) = 0;

    virtual CoinChange ChangeCoins(std::int64_t userId, std::int64_t delta, const std::string& source,
                                   const std::string& reference, std::int64_t nowMs) = 0;

    virtual void AddOwnedStriker(std::int64_t userId, int strikerId, std::int64_t nowMs) = 0;
    virtual void SetTrickShotStars(std::int64_t userId, int levelId, int stars, std::int64_t nowMs) = 0;

    // Stores the pair once, whichever order it is given in.
    virtual void PutFriendship(std::int64_t userId, std::int64_t otherId, const std::string& status,
                               std::int64_t requesterId, std::int64_t nowMs) = 0;
    virtual void DeleteFriendship(std::int64_t userId, std::int64_t otherId) = 0;

    virtual std::int64_t InsertPromotion(const PromotionRow& promotion) = 0;
    // Marks an open promotion claimed; false when it was claimed already.
    virtual bool ClaimPromotion(std::int64_t id, std::int64_t nowMs) = 0;

    virtual std::int64_t InsertMatch(const MatchRow& match) = 0;
    virtual void UpdateMatch(const MatchRow& match) = 0;
    virtual void PutMatchPlayer(const MatchPlayerRow& player) = 0;
    virtual void InsertPrivateRoom(const PrivateRoomRow& room) = 0;

    virtual void InsertAppVisit(const std::string& deviceId, const std::string& appInstanceId,
                                const std::string& installReferrer, const std::string& platform,
                                std::int64_t nowMs) = 0;
    // false when the user already reported that impression.
    virtual bool InsertAdImpression(std::int64_t userId, const std::string& impressionRequestId,
                                    const std::string& json, std::int64_t nowMs) = 0;
    virtual void InsertAdClick(std::int64_t userId, const std::string& adId, const std::string& adType,
                               const std::string& adNetworkType, const std::string& date,
                               std::int64_t nowMs) = 0;
    // A push message waiting for the delivery worker.
    virtual void InsertNotification(std::int64_t userId, const std::string& payloadJson,
                                    std::int64_t nowMs) = 0;
    // Marks the user's messages up to and including `uptoId` delivered.
    virtual void MarkNotificationsDelivered(std::int64_t userId, std::int64_t uptoId, std::int64_t nowMs) = 0;

    // Counts one showing of a house creative at a placement.
    virtual void CountHouseAdServe(const std::string& creativeId, const std::string& placement,
                                   std::int64_t nowMs) = 0;
    virtual std::int64_t InsertAdView(const AdViewRow& view) = 0;  // returns the new id
    virtual void UpdateAdView(const AdViewRow& view) = 0;          // completed and claimed times
    virtual void InsertAnalyticsEvent(std::int64_t userId, const std::string& name,
                                      const std::string& parametersJson, std::int64_t nowMs) = 0;
    virtual void InsertCrashReport(std::int64_t userId, const std::string& report, std::int64_t nowMs) = 0;
};

class GameStore {
public:
    virtual ~GameStore() = default;
    // Both return "" on success, else a description of the storage failure (fn's work is undone).
    virtual std::string Read(const std::function<void(GameStoreReader&)>& fn) = 0;
    virtual std::string Write(const std::function<bool(GameStoreWriter&)>& fn) = 0;
};

}  // namespace Carrom::GameServer
