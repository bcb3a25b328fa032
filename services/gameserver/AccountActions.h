#pragma once
// Accounts: "appVisit", "userLogin", "syncUserData", "updateUserProfile", "updateToken",
// "getAllCountry".
//
// Every login issues a new random access token; only its SHA-256 is stored, and a user keeps at
// most kTokensPerUser of them (one per device, roughly), so an old token stops working after a few
// newer logins.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

class AccountActions {
public:
    static constexpr int kTokensPerUser = 5;

    explicit AccountActions(ServerParts& parts) : parts_(parts) {}
    void Register(ActionRouter& router);

    // Puts the game's bot users into a fresh database (once; later starts find them there).
    static void SeedBots(GameStoreWriter& writer, const GameContent& content, std::int64_t nowMs);

private:
    AnswerJson AppVisit(ActionContext& context);
    AnswerJson UserLogin(ActionContext& context);
    AnswerJson SyncUserData(ActionContext& context);
    AnswerJson UpdateUserProfile(ActionContext& context);
    AnswerJson UpdateToken(ActionContext& context);
    AnswerJson GetAllCountry(ActionContext& context);

    ServerParts& parts_;
};

}  // namespace Carrom::GameServer
