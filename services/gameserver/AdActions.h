#pragma once
// Advertising reports: "updateAdImpressionNew" and "adClick". Impressions are kept once per
// `impressionRequestId`, so a device that re-sends its list after a lost answer adds nothing.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

class AdActions {
public:
    static constexpr std::size_t kMaxImpressionsPerReport = 500;

    explicit AdActions(ServerParts& parts) : parts_(parts) {}
    void Register(ActionRouter& router);

private:
    AnswerJson UpdateAdImpression(ActionContext& context);
    AnswerJson AdClick(ActionContext& context);

    ServerParts& parts_;
};

}  // namespace Carrom::GameServer
