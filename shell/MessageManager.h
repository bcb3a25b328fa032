#pragma once
// The match message popup of a play scene: one message at a time, made from a template under this
// object (put the object on the scene's canvas). The scene's MessageManager is reachable through
// MessageManager::Of(app) (and as the scene's MatchMessages) while it exists. Main thread only.
#include <cstdint>
#include <string>

#include "common/MatchMessages.h"
#include "common/MessagePopUpId.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Carrom {

class MessageDisplay;

class MessageManager : public engine::Component, public MatchMessages {
public:
    // The template a message is made from; registered with the default look when the scene has none.
    std::string templateName = "MessagePopUp";
    engine::Color gameStartColor = engine::Color::Rgb(38, 150, 72);  // green: play begins
    engine::Color foulColor = engine::Color::Rgb(196, 48, 40);       // red: everything about a shot

    static MessageManager* Of(engine::Application& app);

    // Removes the message on screen and shows `messageId`'s. An auto-dismissed message removes itself
    // when its animation ends; otherwise it stays until Dismissed().
    void Show(MessagePopUpId messageId, bool isAutoDismissed) override;
    // Removes the message on screen at once (it is not drawn again, not even this frame).
    void Dismissed();

    // The message on screen, or null.
    MessageDisplay* current() const;
    engine::Color ColorFor(MessagePopUpId messageId) const {
        return IsGameStartMessage(messageId) ? gameStartColor : foulColor;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    uint64_t currentObjectId_ = 0;
};

}  // namespace Carrom
