#pragma once
// The push outbox delivered to a running game: "getNotifications" first marks what the device
// acknowledges (everything up to "acknowledged_id") delivered, then answers the oldest messages not
// yet delivered. A device that loses an answer gets the same messages again with its next call.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

class NotificationActions {
public:
    static constexpr int kMaxPerAnswer = 20;

    explicit NotificationActions(ServerParts& parts) : parts_(parts) {}
    void Register(ActionRouter& router);

private:
    AnswerJson GetNotifications(ActionContext& context);

    ServerParts& parts_;
};

}  // namespace Carrom::GameServer
