#pragma once
// The striker store: "getStrikerProducts", "purchaseStriker" and "updateStriker". A purchase takes
// the price and records the ownership in one write; the ledger reference "striker:<id>" keeps two
// concurrent purchases of one design from both being charged.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

class StoreActions {
public:
    explicit StoreActions(ServerParts& parts) : parts_(parts) {}
    void Register(ActionRouter& router);

private:
    AnswerJson GetStrikerProducts(ActionContext& context);
    AnswerJson PurchaseStriker(ActionContext& context);
    AnswerJson UpdateStriker(ActionContext& context);

    ServerParts& parts_;
};

}  // namespace Carrom::GameServer
