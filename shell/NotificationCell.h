#pragma once
// The card of an incoming challenge: who sends it, their message, the entry fee and picture. Accept
// stores the friend match's type and style, clears the stored private room and join code, and hands
// the room over (the session's challengeRoom hook asks the server for it); the card then goes. Main
// thread only.
#include <string>

#include "engine/core/Component.h"
#include "server/records/ServerRecords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class NotificationCell : public engine::Component {
public:
    engine::Text* senderName = nullptr;
    engine::Text* message = nullptr;
    engine::Text* entryFee = nullptr;
    engine::Image* senderImage = nullptr;
    std::string roomName;
    int gameStyle = 0;

    static NotificationCell& Build(engine::Application& app, engine::GameObject& parent);

    void SetData(const NotificationData& notificationData);
    void AcceptChallange();
    void Dismiss();
};

}  // namespace Carrom
