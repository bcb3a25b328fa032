/*
 * Shows a short message on a coloured band that pops in at the centre of its parent, then either
 * stays or holds, fades and destroys itself. The template only builds the band, its label and the
 * components; nothing is seen to move until Show sets the text and colour and starts Animate. Show
 * can be called again on a live message and starts the animation over.
 */
#include "shell/MessageDisplay.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiFactory.h"

namespace Carrom {

namespace {
constexpr engine::Vec2 kBandSize{1080, 220};  // design pixels of the 1080×1920 canvas
constexpr float kFontSize = 96;
}  // namespace

void MessageDisplay::RegisterTemplate(engine::Templates& templates, std::string_view name) {
    templates.Register(
        std::string(name), [](engine::Application& app, engine::GameObject* parent) -> engine::GameObject& {
            // Without a parent the band gets a root object of its own. Either way the band is
            // returned, not the root.
            engine::GameObject& root = parent ? *parent : app.world().CreateObject("MessageRoot");
            engine::Image& band = engine::UiFactory::CreateImage(root, std::string(kTemplateName));
            band.raycastTarget = false;  // the board under the message stays playable
            band.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, kBandSize);
            engine::Text& label = engine::UiFactory::CreateText(band.gameObject(), "Text", "", kFontSize);
            label.bold = true;
            label.shadowColor = engine::Color::Black().WithAlpha(0.5f);
            label.gameObject().GetComponent<engine::RectTransform>()->Stretch(24, 0, 24, 0);
            // Lets one alpha fade the band and its label together.
            band.gameObject().AddComponent<engine::CanvasGroup>();
            band.gameObject().AddComponent<MessageDisplay>();
            return band.gameObject();
        });
}

void MessageDisplay::Show(std::string_view text, engine::Color color, bool isAutoDismissed) {
    auto* band = GetComponent<engine::Image>();
    auto* label = gameObject().GetComponentInChildren<engine::Text>(true);
    assert(band && label && "a message template needs an Image and a Text below it");
    band->color = color;
    label->text = std::string(text);
    isAutoDismissed_ = isAutoDismissed;
    // An earlier run would otherwise go on changing the scale and alpha, and could destroy the
    // object under the new message.
    StopAllCoroutines();
    StartCoroutine(Animate());
}

// The reference points into the label, so it changes with the next Show and is valid only while
// the label exists.
const std::string& MessageDisplay::text() const {
    return gameObject().GetComponentInChildren<engine::Text>(true)->text;
}

engine::Color MessageDisplay::color() const {
    return GetComponent<engine::Image>()->color;
}

float MessageDisplay::alpha() const {
    const auto* group = GetComponent<engine::CanvasGroup>();
    return group ? group->alpha : 1.f;
}

engine::Routine MessageDisplay::Animate() {
    // Starts at size zero and fully opaque, which also undoes a fade that Show interrupted.
    ApplyLook(0, 1);
    // Frame by frame rather than with WaitForSeconds, so each frame shows its step of the ease.
    for (double t = 0; t < kScaleInSeconds;) {
        co_await engine::WaitForNextFrame{};
        t += app().time().deltaTime;
        // OutBack overshoots full size before settling. Capping at 1 makes a long last frame land
        // exactly on the final size.
        ApplyLook(engine::Evaluate(engine::Ease::OutBack, float(std::min(1.0, t / kScaleInSeconds))), 1);
    }
    // The message stays at full size until Show is called again or its owner removes it.
    if (!isAutoDismissed_) co_return;
    co_await engine::WaitForSeconds{kHoldSeconds};
    for (double t = 0; t < kFadeSeconds;) {
        co_await engine::WaitForNextFrame{};
        t += app().time().deltaTime;
        // Alpha falls in a straight line: halfway through kFadeSeconds it is 0.5.
        ApplyLook(1, 1 - float(std::min(1.0, t / kFadeSeconds)));
    }
    // Must stay the last step, since it destroys the object this coroutine runs on.
    gameObject().Destroy();
}

void MessageDisplay::ApplyLook(float scale, float alpha) {
    transform().localScale = {scale, scale, 1};
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

}  // namespace Carrom
