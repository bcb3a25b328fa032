/*
 * Builds and drives a dialog made of a dimmed full-size backdrop and a centred panel with two
 * buttons. Build creates the tree, wires the buttons and leaves it hidden; Show and Dismiss then
 * switch the backdrop and panel on and off and keep shown_ in step. The store button ends in
 * onPurchase, which the owner sets from outside. Missing pictures are replaced by flat colours or
 * left out, so the dialog still works without them.
 */
#include "shell/NotenoughCoin.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "shell/AudioManager.h"

namespace Carrom {

namespace {

constexpr engine::Color kCream = engine::Color::Rgb(0xf7, 0xe6, 0xc4);
constexpr engine::Color kGold = engine::Color::Rgb(0xe8, 0xb8, 0x5a);

// Gives null when the app has no Resources service, so callers test the result and pick a
// fallback.
std::shared_ptr<const engine::Picture> Load(engine::Application& app, std::string_view name) {
    auto* resources = app.Find<engine::Resources>();
    return resources ? resources->LoadPicture(name) : nullptr;
}

engine::Button& DialogButton(engine::Application& app, engine::GameObject& parent, std::string name,
                             std::string label, engine::Vec2 position, engine::Color tint) {
    auto picture = Load(app, "UI/Button");
    engine::Button& button =
        engine::UiFactory::CreateButton(parent, std::move(name), picture, std::move(label), 52);
    auto* image = button.gameObject().GetComponent<engine::Image>();
    image->type = engine::Image::Type::Sliced;
    // The tint is meant for the button picture; without one the button gets a flat green, whatever
    // tint was passed.
    image->color = picture ? tint : engine::Color::Rgb(0x3f, 0xa3, 0x3c);
    // Anchored to the panel's bottom edge, and y grows downward, so the -50 passed by Build lifts
    // the button above that edge. At x -185 and 185 with a width of 340, the two buttons keep a
    // gap of 370 - 340 = 30 between them.
    button.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 1}, position, {340, 130});
    if (auto* label_ = button.gameObject().Find("Label")) label_->GetComponent<engine::Text>()->bold = true;
    return button;
}

void Click(engine::Application& app) {
    if (AudioManager* audio = AudioManager::Of(app)) audio->Play(AudioKey::ButtonClick);
}

}  // namespace

NotenoughCoin& NotenoughCoin::Build(engine::Application& app, engine::GameObject& canvasRoot) {
    engine::RectTransform& root = engine::UiFactory::CreateElement(canvasRoot, "NotenoughCoin");
    root.Stretch();
    NotenoughCoin& dialog = root.gameObject().AddComponent<NotenoughCoin>();

    engine::Image& dim = engine::UiFactory::CreateImage(root.gameObject(), "Background", nullptr,
                                                        engine::Color::Black().WithAlpha(0.7f));
    dim.gameObject().GetComponent<engine::RectTransform>()->Stretch();
    dialog.background = &dim.gameObject();

    auto panelPicture = Load(app, "UI/Panel");
    engine::Image& panel = engine::UiFactory::CreateImage(
        root.gameObject(), "ContentView", panelPicture,
        panelPicture ? engine::Color::White() : engine::Color::Rgb(0x6b, 0x45, 0x2a));
    panel.type = engine::Image::Type::Sliced;
    panel.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {860, 620});
    dialog.contentView = &panel.gameObject();

    // The icon is optional: the texts below have fixed places, so the layout does not shift when
    // it is left out.
    if (auto coin = Load(app, "Icons/Coin")) {
        engine::Image& icon = engine::UiFactory::CreateImage(panel.gameObject(), "Coin", coin);
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        icon.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 50}, {120, 120});
    }
    engine::Text& title = engine::UiFactory::CreateText(panel.gameObject(), "Title", kTitle, 60, kGold);
    title.bold = true;
    title.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 190}, {780, 80});
    engine::Text& message =
        engine::UiFactory::CreateText(panel.gameObject(), "Message", kMessage, 42, kCream);
    message.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 300}, {760, 140});

    NotenoughCoin* self = &dialog;
    DialogButton(app, panel.gameObject(), "StoreButton", "Store", {-185, -50}, engine::Color::White())
        .onClick.AddListener([self] { self->OnPurchasCoin(); });
    DialogButton(app, panel.gameObject(), "CloseButton", "Close", {185, -50},
                 engine::Color::Rgb(0xb0, 0x90, 0x70))
        .onClick.AddListener([self] {
            Click(self->app());
            self->Dismiss();
        });
    dialog.Dismiss();
    return dialog;
}

NotenoughCoin* NotenoughCoin::Of(engine::Application& app) {
    return app.world().FindObjectOfType<NotenoughCoin>(true);
}

void NotenoughCoin::Show() {
    gameObject().SetActive(true);
    if (background) background->SetActive(true);
    if (contentView) contentView->SetActive(true);
    shown_ = true;
}

// Hides the two children, not the dialog's own object, which is left as it is.
void NotenoughCoin::Dismiss() {
    if (background) background->SetActive(false);
    if (contentView) contentView->SetActive(false);
    shown_ = false;
}

void NotenoughCoin::OnPurchasCoin() {
    Click(app());
    Dismiss();
    // Calls a copy, so the callback may replace or clear onPurchase while it runs. The dialog is
    // already closed by then, and an empty function is skipped.
    if (auto purchase = onPurchase) purchase();
}

}  // namespace Carrom
