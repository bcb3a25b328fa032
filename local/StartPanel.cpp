/*
 * Provides the frame shared by the start panels: a dimmed background, a content box with the style
 * choice and buttons, and the rules popup. BuildFrame creates and wires these once, after which
 * Show and Dismiss switch them on and off. A style choice is written to the preferences straight
 * away, where the match later reads it. Launch passes the two player records on and loads the game
 * scene.
 */
#include "local/StartPanel.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/CarromRules.h"
#include "local/LocalSounds.h"
#include "local/LocalUi.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "shell/AudioManager.h"

namespace CarromLocal {

using Carrom::AudioKey;
using Carrom::Constant;

Carrom::PreferenceManager* StartPanel::Prefs() const {
    return app().Find<Carrom::PreferenceManager>();
}

engine::GameObject& StartPanel::BuildFrame(engine::Application& app, std::string_view title, float height,
                                           float styleY) {
    engine::GameObject& root = gameObject();
    // The panel must sit on an object that already has a RectTransform, since the result is used
    // without a check.
    root.GetComponent<engine::RectTransform>()->Stretch();
    background = &Ui::Dimmer(root, "Background").gameObject();
    engine::GameObject& content = Ui::Panel(app, root, "ContentView", {0, 0}, {960, height}).gameObject();
    contentView = &content;
    Ui::Label(content, "Title", std::string(title), {0.5f, 0}, {0, 40}, {640, 100}, 56, Ui::kGold).bold =
        true;
    // The style label is placed 100 units above the style buttons, so `styleY` moves the whole
    // group and leaves the rest of the frame alone.
    Ui::Label(content, "GameStyleLabel", "Game Style", {0.5f, 0}, {0, styleY - 100}, {820, 70}, 46);
    StartPanel* self = this;
    gameStyleBlackAndWhiteImage = &Ui::Button(app, content, "BlackAndWhite", "Black & White", {0.5f, 0},
                                              {-215, styleY}, {400, 120}, 46);
    gameStyleBlackAndWhiteImage->onClick.AddListener(
        [self] { self->OnGameStyleSelected(Constant::GameStyle::BLACK_OR_WHITE); });
    gameStyleFreeImage =
        &Ui::Button(app, content, "FreeStyle", "Free Style", {0.5f, 0}, {215, styleY}, {400, 120}, 46);
    gameStyleFreeImage->onClick.AddListener([self] { self->OnGameStyleSelected(Constant::GameStyle::FREE); });

    Ui::Button(app, content, "PlayButton", "Play", {0.5f, 1}, {0, -60}, {520, 150}, 64)
        .onClick.AddListener([self] { self->OnPlay(); });
    // `carromRules` is filled only at the end of this function, so the listener reads it through
    // the panel when pressed instead of capturing its present value.
    Ui::IconButton(app, content, "RulesButton", "Icons/Info", {0, 0}, {40, 40}, 110)
        .onClick.AddListener([self] {
            if (self->carromRules) self->carromRules->ShowCarromRules();
        });
    Ui::IconButton(app, content, "CloseButton", "Icons/Close", {1, 0}, {-40, 40}, 110)
        .onClick.AddListener([self] { self->Dismiss(); });
    carromRules = &CarromRules::Build(app, root);
    return content;
}

void StartPanel::Show() {
    if (background) background->SetActive(true);
    if (contentView) contentView->SetActive(true);
    gameObject().SetActive(true);
    isShow = true;
    // Called last, when the panel is already active and `isShow` is true, so SetData can rely on
    // both.
    SetData();
}

// Hides the two children but leaves the panel's own object active. The rules are closed too, as
// they hang under the root and would otherwise stay open without their panel.
void StartPanel::Dismiss() {
    if (background) background->SetActive(false);
    if (contentView) contentView->SetActive(false);
    if (carromRules) carromRules->HideCarromRules();
    isShow = false;
}

void StartPanel::OnGameStyleSelected(Constant::GameStyle gameStyle, bool manual) {
    // A manual choice gets the selection sound; an automatic one is silent unless
    // AutomaticSelectionClicks allows the button sound.
    if (manual)
        Carrom::PlaySound(app(), AudioKey::SelectionClick, false);
    else if (AutomaticSelectionClicks())
        Carrom::PlaySound(app(), AudioKey::ButtonClick, false);
    if (Carrom::PreferenceManager* prefs = Prefs()) prefs->GameStyle(static_cast<int>(gameStyle));
    // The two looks derive from one test, so exactly one choice appears selected; any style other
    // than black and white lights the free button.
    const bool blackAndWhite = gameStyle == Constant::GameStyle::BLACK_OR_WHITE;
    if (gameStyleBlackAndWhiteImage) Ui::SetSelected(*gameStyleBlackAndWhiteImage, blackAndWhite);
    if (gameStyleFreeImage) Ui::SetSelected(*gameStyleFreeImage, !blackAndWhite);
}

void StartPanel::Launch(const LocalPlayerRecords& records) {
    Carrom::GameUtility* session = Carrom::GameUtility::Instance(app());
    if (session) session->IsTakeActionToChangeScene = true;
    // The music stops before either load path is taken, so both enter the match without it.
    if (Carrom::AudioManager* audio = Carrom::AudioManager::Of(app())) audio->Stop(AudioKey::Background);
    if (session) {
        // Both records must be in place before LoadScene, because PlayManager::ReadSettings
        // prefers the session's players to those in the preferences.
        session->CarromPlayerDetail1 = records.player1;
        session->CarromPlayerDetail2 = records.player2;
        session->LoadScene(Constant::SceneName::Local);
    } else {
        // Without a session object the scene makes the same records from the preferences.
        app().scenes().LoadSceneAsync(std::string(Constant::SceneName::Local));
    }
}

}  // namespace CarromLocal
