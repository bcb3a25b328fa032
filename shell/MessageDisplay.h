#pragma once
// The match message on screen: a coloured band with the text, made from the "MessagePopUp" template
// (RegisterTemplate builds the default one). It scales in, holds and fades out in about 1.5 s of game
// time, then removes its own object; a message that is not auto-dismissed stays after scaling in
// until MessageManager::Dismissed.
//
// Only this class knows how the message is drawn (interface Image, Text and CanvasGroup on a
// 1080×1920 canvas); MessageManager deals in texts and colours.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Templates;
}

namespace Carrom {

class MessageDisplay : public engine::Component {
public:
    static constexpr double kScaleInSeconds = 0.25;
    static constexpr double kHoldSeconds = 0.9;
    static constexpr double kFadeSeconds = 0.35;
    static constexpr std::string_view kTemplateName = "MessagePopUp";

    // Shows `text` on `color` and starts the animation; call once, right after the template is made.
    void Show(std::string_view text, engine::Color color, bool isAutoDismissed);

    const std::string& text() const;
    engine::Color color() const;
    float alpha() const;  // opacity of the whole message, 1 until it fades
    bool isAutoDismissed() const { return isAutoDismissed_; }

    // The default look: a full-width band across the middle of the canvas, white bold text on it.
    static void RegisterTemplate(engine::Templates& templates, std::string_view name = kTemplateName);

private:
    engine::Routine Animate();
    void ApplyLook(float scale, float alpha);

    bool isAutoDismissed_ = true;
};

}  // namespace Carrom
