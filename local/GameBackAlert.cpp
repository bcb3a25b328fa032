/*
 * Shows a leave-game question and passes the answer to one of the callbacks given to Show(). The
 * buttons call the click methods, which end in Raise(); it acts only while `isShow` is set, closes
 * the dialog and then runs the callback. Dismiss() alone closes it with no callback.
 */
#include "local/GameBackAlert.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalUi.h"

namespace CarromLocal {

GameBackAlert& GameBackAlert::Build(engine::Application& app, engine::GameObject& parent,
                                    std::string message) {
    engine::RectTransform& root = engine::UiFactory::CreateElement(parent, "GameBackAlert");
    root.Stretch();
    auto& alert = root.gameObject().AddComponent<GameBackAlert>();
    alert.background = &Ui::Dimmer(root.gameObject(), "Background").gameObject();
    engine::GameObject& content =
        Ui::Panel(app, root.gameObject(), "ContentView", {0, 0}, {900, 560}).gameObject();
    alert.contentView = &content;
    Ui::Label(content, "Title", "LEAVE GAME", {0.5f, 0}, {0, 110}, {800, 80}, 62, Ui::kGold).bold = true;
    Ui::Label(content, "Message", std::move(message), {0.5f, 0}, {0, 190}, {780, 150}, 44);
    GameBackAlert* self = &alert;
    Ui::Button(app, content, "LeaveButton", "Leave", {0.5f, 1}, {-200, -40}, {340, 120}, 54,
               engine::Color::Rgb(0xe0, 0x70, 0x60))
        .onClick.AddListener([self] { self->PositiveClick(); });
    // Only two buttons are drawn; the neutral callback is reached by calling NeutralClick()
    // directly.
    Ui::Button(app, content, "StayButton", "Stay", {0.5f, 1}, {200, -40}, {340, 120})
        .onClick.AddListener([self] { self->NegativeClick(); });
    alert.Dismiss();
    return alert;
}

void GameBackAlert::Show(std::function<void(bool)> onPositiveClick, std::function<void(bool)> onNeutralClick,
                         std::function<void(bool)> onNegativeClick) {
    // Replaces all three callbacks, so an argument left empty clears the one from an earlier
    // showing.
    OnPositiveClick = std::move(onPositiveClick);
    OnNeutralClick = std::move(onNeutralClick);
    OnNegativeClick = std::move(onNegativeClick);
    if (background) background->SetActive(true);
    if (contentView) contentView->SetActive(true);
    isShow = true;
}

void GameBackAlert::Dismiss() {
    if (background) background->SetActive(false);
    if (contentView) contentView->SetActive(false);
    isShow = false;
}

void GameBackAlert::Raise(const std::function<void(bool)>& callback) {
    if (!isShow) return;
    // The callback may show the dialog again or leave the scene; keep a copy alive for the call.
    const auto call = callback;
    // Closing comes first. If the callback shows the dialog again, a later Dismiss() would close
    // the new one at once.
    Dismiss();
    // An empty choice just closes the dialog; calling an empty std::function would throw.
    if (call) call(true);
}

}  // namespace CarromLocal
