#pragma once
// Coin rewards: "addCoin" (daily, spinner, gifts, the win bonus), "getPromotionalRewardData" and
// "updatePromotionalRewardData".
//
// The device names an amount; the server pays it only when that reward is due now and the amount is
// the one it offers (RewardRules), and every payment carries a ledger reference that makes it
// once-only, so a replayed or concurrent claim pays nothing more.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

class RewardActions {
public:
    explicit RewardActions(ServerParts& parts) : parts_(parts) {}
    void Register(ActionRouter& router);

private:
    AnswerJson AddCoin(ActionContext& context);
    AnswerJson GetPromotionalRewardData(ActionContext& context);
    AnswerJson UpdatePromotionalRewardData(ActionContext& context);

    ServerParts& parts_;
};

}  // namespace Carrom::GameServer
