/*
 * Builds a modal alert in code and routes each button press to the action its caller gave. Show
 * creates a canvas, puts the dialog component on its root, stores the texts and actions there and
 * lays out the shade, panel and buttons from those stored values. A click goes through
 * PressPositive or PressNegative, which hand the dialog to the action, and the action ends it with
 * Dismiss. From then on one flag turns further presses and Dismiss calls into no-ops until the
 * object is gone.
 */
#include "server/AlertDialog.h"

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace Carrom {
namespace {

constexpr engine::Color kPanel{0.11f, 0.09f, 0.08f, 0.97f};
constexpr engine::Color kTitleBar{0.55f, 0.27f, 0.09f, 1};
constexpr engine::Color kPositive{0.25f, 0.64f, 0.24f, 1};
constexpr engine::Color kNegative{0.6f, 0.16f, 0.13f, 1};

// Anchored to the panel's bottom edge, with the centre 90 above it. At a height of 110 the button
// reaches up to 145, which stays below the 170 that the message leaves free.
engine::Button& MakeButton(engine::GameObject& parent, const char* name, const std::string& label,
                           engine::Color color, float x, float width) {
    engine::Button& button = engine::UiFactory::CreateButton(parent, name, nullptr, label, 44);
    button.gameObject().GetComponent<engine::Image>()->color = color;
    button.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 1}, {x, -90}, {width, 110});
    return button;
}

}  // namespace

AlertDialog& AlertDialog::Show(engine::Application& app, std::optional<std::string> title,
                               std::string message, std::string positiveButtonName,
                               std::string negativeButtonName, Action positiveButtonAction,
                               Action negativeButtonAction) {
    using engine::UiFactory;
    engine::Canvas& canvas = UiFactory::CreateCanvas(app, "AlertDialog", kSortingOrder);
    engine::GameObject& root = canvas.gameObject();
    AlertDialog& dialog = root.AddComponent<AlertDialog>();
    dialog.title_ = std::move(title);
    dialog.message_ = std::move(message);
    dialog.positive_ = std::move(positiveButtonName);
    dialog.positiveAction_ = std::move(positiveButtonAction);
    // The action decides whether there is a second button. A name passed without an action is
    // dropped, so NegativeButtonName stays empty.
    if (negativeButtonAction) {
        dialog.negative_ = std::move(negativeButtonName);
        dialog.negativeAction_ = std::move(negativeButtonAction);
    }

    // The shade takes every click, so the screen below cannot be used while the alert is up.
    engine::Image& shade = UiFactory::CreateImage(root, "Shade", nullptr, {0, 0, 0, 0.6f});
    shade.gameObject().GetComponent<engine::RectTransform>()->Stretch();
    engine::Image& panel = UiFactory::CreateImage(root, "Panel", nullptr, kPanel);
    panel.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {900, 560});
    engine::GameObject& body = panel.gameObject();
    // Tests for a title being present, not for its text: an empty string still gets a bar.
    if (dialog.title_) {
        engine::Image& bar = UiFactory::CreateImage(body, "TitleBar", nullptr, kTitleBar);
        bar.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 50}, {900, 100});
        engine::Text& text = UiFactory::CreateText(bar.gameObject(), "Title", *dialog.title_, 50);
        text.bold = true;
        text.gameObject().GetComponent<engine::RectTransform>()->Stretch(20, 0, 20, 0);
    }
    engine::Text& messageText = UiFactory::CreateText(body, "Message", dialog.message_, 44);
    messageText.gameObject().GetComponent<engine::RectTransform>()->Stretch(50, dialog.title_ ? 130 : 60, 50,
                                                                            170);

    // Two buttons of width 360 centred at -210 and 210 leave a gap of 60 between them; a single
    // one sits in the middle.
    const bool two = static_cast<bool>(dialog.negativeAction_);
    engine::Button& positive =
        MakeButton(body, "PositiveButton", dialog.positive_, kPositive, two ? -210 : 0, 360);
    // Capturing the dialog by reference works because the button belongs to the same canvas and is
    // destroyed with it.
    positive.onClick.AddListener([&dialog] { dialog.PressPositive(); });
    if (two) {
        engine::Button& negative = MakeButton(body, "NegativeButton", dialog.negative_, kNegative, 210, 360);
        negative.onClick.AddListener([&dialog] { dialog.PressNegative(); });
    }
    return dialog;
}

void AlertDialog::Dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    // Hidden first, so the alert disappears at once whenever the destruction itself takes place.
    gameObject().SetActive(false);
    app().world().Destroy(gameObject());
}

// Without an action the press does nothing and the alert stays up.
void AlertDialog::PressPositive() {
    if (dismissed_) return;
    // Copied: the action usually destroys the dialog that holds it.
    if (Action action = positiveAction_) action(*this);
}

void AlertDialog::PressNegative() {
    if (dismissed_ || !negativeAction_) return;
    if (Action action = negativeAction_) action(*this);
}

}  // namespace Carrom
