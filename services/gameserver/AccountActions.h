#pragma once
// Accounts: "appVisit", "userLogin", "syncUserData", "updateUserProfile", "updateToken",
// "userLogout", "getAllCountry".
//
// Every login issues a new random access token; only its SHA-256 is stored. A login revokes the
// user's earlier tokens of the same device, a user keeps at most kTokensPerUser tokens in all, a
// token unused for settings.tokenIdleDays is void (each use extends it), and "userLogout" revokes
// the token it is sent with.
//
// Referrals: "updateUserProfile" records the code; both rewards (promotions) are handed out after
// the new player's first finished match (settings.referralAfterFirstMatch), the referrer's at most
// settings.referralRewardsPerDay times per UTC day.
#include "services/gameserver/ActionRouter.h"
#include "services/gameserver/SyncAnswer.h"

#include <atomic>

namespace Carrom::GameServer {

class AccountActions {
public:
    static constexpr int kTokensPerUser = 5;

    explicit AccountActions(ServerParts& parts) : parts_(parts), syncAnswer_(parts.settings, parts.content) {}
    void Register(ActionRouter& router);

    // Puts the game's bot users into a fresh database (once; later starts find them there).
    static void SeedBots(GameStoreWriter& writer, const GameContent& content, std::int64_t nowMs);
    // Hands out the referral's rewards of a referred user once (writes the user's row); nothing for
    // a user nobody referred or already rewarded.
    static void RewardReferral(GameStoreWriter& writer, UserRow& user, const ServerParts& parts,
                               std::int64_t nowMs);

private:
    AnswerJson AppVisit(ActionContext& context);
    AnswerJson UserLogin(ActionContext& context);
    ActionAnswer SyncUserData(ActionContext& context);
    SyncUserPart BuildSync(GameStoreReader& reader, const UserRow& user, std::int64_t nowMs);
    int OnlinePlayers(GameStoreReader& reader, std::int64_t nowMs);
    AnswerJson UpdateUserProfile(ActionContext& context);
    AnswerJson UpdateToken(ActionContext& context);
    AnswerJson UserLogout(ActionContext& context);
    AnswerJson GetAllCountry(ActionContext& context);

    ServerParts& parts_;
    SyncAnswer syncAnswer_;
    // The players seen lately, as shown at the tables: counted at most once a second, since counting
    // walks every recent player and the figure is an estimate anyway. Two syncs that find it stale
    // at once both count; either result is good.
    std::atomic<std::int64_t> onlineCountedMs_{-1};  // -1: not counted yet
    std::atomic<int> onlineCount_{0};
};

}  // namespace Carrom::GameServer
