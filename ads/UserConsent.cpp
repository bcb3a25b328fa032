/*
 * Builds the consent popup once as a hidden page and turns a tap on either button into at most one
 * call of the listener given to Show. Both buttons lead to Answer, which goes through Dismiss, so
 * an answer and a plain dismissal leave the same state: page inactive, no listener. Whether the
 * popup is up is read from the page's active flag, with no second record to keep in step.
 */
#include "ads/UserConsent.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/HomeUi.h"

namespace Carrom {

UserConsent& UserConsent::Build(engine::Application& app, engine::GameObject& popupLayer) {
    engine::GameObject& root = HomeUi::Page(popupLayer, "UserConsent");
    UserConsent& consent = root.AddComponent<UserConsent>();
    consent.background = &HomeUi::Dimmer(root, "UserConsentBackground").gameObject();
    engine::Image& panel = HomeUi::Panel(app, root, "UserConsentContent", {0, 0}, {960, 760});
    consent.content = &panel.gameObject();
    engine::GameObject& o = panel.gameObject();
    HomeUi::Label(o, "UserConsentTitle", "Your ads, your choice", {0.5f, 0}, {0, 70}, {860, 80}, 56,
                  HomeUi::kGold);
    HomeUi::Label(o, "UserConsentText1", "We show ads to keep the game free.", {0.5f, 0}, {0, 200}, {860, 60},
                  38);
    HomeUi::Label(o, "UserConsentText2", "May we choose them by your interests?", {0.5f, 0}, {0, 270},
                  {860, 60}, 38);
    HomeUi::Label(o, "UserConsentText3", "Either way, you can play everything.", {0.5f, 0}, {0, 340},
                  {860, 60}, 38);
    // The two buttons sit 440 apart (-220 and 220) and are 400 wide, which leaves a gap of 40
    // between them.
    HomeUi::Button(app, o, "ConsentAgreeButton", "Yes, personalise", {0.5f, 1}, {-220, -80}, {400, 130}, 40)
        .onClick.AddListener([c = &consent] { c->Answer(true); });
    HomeUi::Button(app, o, "ConsentDisagreeButton", "No, thanks", {0.5f, 1}, {220, -80}, {400, 130}, 40,
                   engine::Color::Rgb(0x8a, 0x70, 0x5a))
        .onClick.AddListener([c = &consent] { c->Answer(false); });
    root.SetActive(false);
    return consent;
}

// A second Show before an answer replaces the first listener, which is then never called.
void UserConsent::Show(std::function<void(bool)> listener) {
    isAgreeListener = std::move(listener);
    gameObject().SetActive(true);
}

void UserConsent::Dismiss() {
    isAgreeListener = nullptr;
    gameObject().SetActive(false);
}

bool UserConsent::IsShown() const {
    return gameObject().activeSelf();
}

void UserConsent::Answer(bool agree) {
    // Taken out before Dismiss, which clears the member. Running it last lets the listener call
    // Show again without its new listener being wiped.
    auto listener = std::move(isAgreeListener);
    Dismiss();
    if (listener) listener(agree);
}

}  // namespace Carrom
