/*
 * Builds the settings panel, keeps its lines in step with the stored preferences, and runs the
 * social login and logout. Build creates the tree and leaves it hidden; Show turns it on and has
 * InitSettings reload the figures and switches. A press on a row goes through a small action to a
 * method of the view, which changes a preference, opens an address or calls one of the
 * controller's hooks. Login and logout finish later in OnLoginResult, which also undoes the
 * waiting state.
 */
#include "shell/SettingsView.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/net/FormEncoding.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/Settings.h"
#include "server/Utility.h"
#include "shell/AudioManager.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"
#include "shell/TabController.h"

namespace Carrom {

namespace {

constexpr std::string_view kNoNetwork = "Please check your internet connection";

// Does nothing when the app has no NativeUtility.
void Toast(engine::Application& app, std::string_view text) {
    if (auto* native = app.Find<quorvane::NativeUtility>()) native->ShowToast(text);
}

// A mail link's fields: form escaping, but a blank is %20 (mail programs show "+" as it is).
std::string MailEscape(std::string_view text) {
    std::string out;
    // Form escaping writes a typed plus as %2B, so a '+' left in its output is a blank. "Write
    // Your Message Here" becomes Write%20Your%20Message%20Here.
    for (char c : engine::FormEscape(text)) {
        if (c == '+')
            out += "%20";
        else
            out.push_back(c);
    }
    return out;
}

void ShowSwitch(engine::Button& button, std::string_view name, bool on) {
    HomeUi::SetButtonText(button, std::string(name) + (on ? ": On" : ": Off"));
    button.gameObject().GetComponent<engine::Image>()->color =
        on ? engine::Color::White() : engine::Color::Rgb(0x8a, 0x70, 0x5a);
}

}  // namespace

SettingsView& SettingsView::Build(engine::Application& app, engine::GameObject& parent,
                                  HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(parent, "Settings");
    SettingsView& view = root.AddComponent<SettingsView>();
    view.homeController = &controller;
    view.background = &HomeUi::Dimmer(root, "SettingsDimmer").gameObject();
    engine::GameObject& panel = HomeUi::Panel(app, root, "SettingsPanel", {0, 0}, {940, 1500}).gameObject();
    view.contentView = &panel;

    HomeUi::Label(panel, "SettingsTitle", "Settings", {0.5f, 0}, {0, 50}, {600, 90}, 70, HomeUi::kGold).bold =
        true;
    view.backButton = &HomeUi::Button(app, panel, "SettingsBackButton", "", {1, 0}, {-40, 40}, {110, 110});
    HomeUi::Icon(app, view.backButton->gameObject(), "Icon", "Icons/Close", {0.5f, 0.5f}, {0, 0}, {66, 66});
    view.backButton->onClick.AddListener([v = &view] { v->Dismiss(); });

    view.playerImage =
        &HomeUi::Icon(app, panel, "SettingsPlayerImage", "UISprite/Avatar/0", {0, 0}, {60, 180}, {170, 170});
    view.playerNameText = &HomeUi::Label(panel, "SettingsPlayerName", "", {0, 0}, {260, 180}, {620, 70}, 54);
    view.playerNameText->alignment = engine::TextAnchor::MiddleLeft;
    view.actualLevelText =
        &HomeUi::Label(panel, "SettingsLevel", "", {0, 0}, {260, 255}, {300, 50}, 38, HomeUi::kGold);
    view.actualLevelText->alignment = engine::TextAnchor::MiddleLeft;
    view.rankingText =
        &HomeUi::Label(panel, "SettingsRank", "", {0, 0}, {560, 255}, {320, 50}, 38, HomeUi::kGold);
    view.rankingText->alignment = engine::TextAnchor::MiddleLeft;
    view.coinBalanceText = &HomeUi::Label(panel, "SettingsCoins", "", {0, 0}, {260, 305}, {620, 50}, 38);
    view.coinBalanceText->alignment = engine::TextAnchor::MiddleLeft;

    float y = 400;
    // Adds one button and moves y down by 140, which leaves 22 between rows 118 high. The rows
    // start at 400, 540, 680, 820 and so on, in the order of the calls below, so a new row shifts
    // the later ones. The listener copies the action and the view's pointer, since it runs long
    // after this lambda and the locals it refers to are gone.
    const auto row = [&](const char* name, const char* label, auto action) -> engine::Button& {
        engine::Button& b = HomeUi::Button(app, panel, name, label, {0.5f, 0}, {0, y}, {760, 118}, 46);
        b.onClick.AddListener([v = &view, action] { action(*v); });
        y += 140;
        return b;
    };
    view.soundToggle = &row("SoundToggle", "Sound", [](SettingsView& v) { v.OnSound(true); });
    view.musicToggle = &row("MusicToggle", "Music", [](SettingsView& v) { v.OnMusic(true); });
    view.vibrationToggle = &row("VibrationToggle", "Vibration", [](SettingsView& v) { v.OnVibration(true); });
    // Login and logout share one place: y is set back to 820 before the logout row, which then
    // moves it on to 960 for the rules. ManageFacebookButton shows one of the two.
    const float loginY = y;
    view.fbLogin = &row("FbLoginButton", "Login", [](SettingsView& v) { v.LoginWithFacebook(); });
    y = loginY;
    view.fbLogout = &row("FbLogoutButton", "Logout", [](SettingsView& v) { v.LogoutFromFacebook(); });
    row("RulesButton", "Rules", [](SettingsView& v) { v.OnClick("RULES"); });
    row("PrivacyPolicyButton", "Privacy Policy", [](SettingsView& v) { v.OnClick("PRIVACY_POLICY"); });
    row("HelpButton", "Contact Us", [](SettingsView& v) { v.OnClick("HELP"); });
    view.versionText = &HomeUi::Label(panel, "VersionText", "", {0.5f, 1}, {0, -40}, {700, 50}, 34,
                                      HomeUi::kCream.WithAlpha(0.7f));
    view.progressBar = &HomeUi::Label(panel, "SettingsProgress", "Please wait...", {0.5f, 1}, {0, -100},
                                      {700, 50}, 36, HomeUi::kGold)
                            .gameObject();
    root.SetActive(false);
    return view;
}

void SettingsView::Show() {
    gameObject().SetActive(true);
    InitSettings();
}

bool SettingsView::IsShown() const {
    return gameObject().activeSelf();
}

void SettingsView::Dismiss() {
    gameObject().SetActive(false);
}

// Runs on each Show, so changes made elsewhere while the view was hidden appear.
void SettingsView::InitSettings() {
    if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::ButtonClick);
    progressBar->SetActive(false);
    // With name 1.4 and code 27, for example, the text is "Version 1.4.27".
    versionText->text = "Version " + quorvane::NativeUtility::VersionName() + "." +
                        std::to_string(quorvane::NativeUtility::VersionCode());
    auto* prefs = app().Find<PreferenceManager>();
    if (prefs) {
        HomeUi::ShowUserPicture(app(), prefs->UserImageId(), *playerImage);
        playerNameText->text = HomeUi::PlainName(prefs->UserName(), 15);
        coinBalanceText->text = "Coins: " + Utility::GetCoinBalance(prefs->CoinBalance());
        actualLevelText->text = "Level " + std::to_string(prefs->UserActualLevel());
        // Rank 0 is shown as "Trainee"; 12 gives "Rank 12".
        rankingText->text =
            prefs->PlayeRank() == 0 ? "Trainee" : "Rank " + std::to_string(prefs->PlayeRank());
    }
    // Without preferences the switches read On; the null test comes first, so prefs is not used
    // then.
    ShowSwitch(*soundToggle, "Sound", !prefs || prefs->IsSoundOnOff());
    ShowSwitch(*musicToggle, "Music", !prefs || prefs->IsMusicOnOff());
    ShowSwitch(*vibrationToggle, "Vibration", !prefs || prefs->IsVibrationOn());
    ManageFacebookButton();
}

// With isManual false the switch is just redrawn from the stored value; a press passes true and
// flips it first.
void SettingsView::OnSound(bool isManual) {
    auto* prefs = app().Find<PreferenceManager>();
    if (!prefs) return;
    if (isManual) {
        // Comes before the flip, so the click is played under the old setting.
        if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::SelectionClick);
        prefs->IsSoundOnOff(!prefs->IsSoundOnOff());
    }
    ShowSwitch(*soundToggle, "Sound", prefs->IsSoundOnOff());
}

void SettingsView::OnMusic(bool isManual) {
    auto* prefs = app().Find<PreferenceManager>();
    if (!prefs) return;
    if (isManual) {
        // Flipped before the sounds, unlike in OnSound: the new value decides whether the
        // background music starts, or a click plays and the music stops.
        prefs->IsMusicOnOff(!prefs->IsMusicOnOff());
        if (AudioManager* audio = AudioManager::Of(app())) {
            if (prefs->IsMusicOnOff()) {
                audio->Play(AudioKey::Background);
            } else {
                audio->Play(AudioKey::SelectionClick);
                audio->Stop(AudioKey::Background);
            }
        }
    }
    ShowSwitch(*musicToggle, "Music", prefs->IsMusicOnOff());
}

void SettingsView::OnVibration(bool isManual) {
    auto* prefs = app().Find<PreferenceManager>();
    if (!prefs) return;
    if (isManual) {
        if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::SelectionClick);
        prefs->IsVibrationOn(!prefs->IsVibrationOn());
    }
    ShowSwitch(*vibrationToggle, "Vibration", prefs->IsVibrationOn());
}

// An empty result means there is nothing to open, and OnClick then stops. The two web pages need a
// configured server; the mail link does not depend on it. An unknown id or absent settings give an
// empty result too.
std::string SettingsView::AddressOf(std::string_view id) const {
    const auto* settings = app().Find<Settings>();
    if (!settings) return {};
    if (id == "RULES" && settings->HasServer()) return settings->serverBaseUrl + "?action=rules";
    if (id == "PRIVACY_POLICY" && settings->HasServer())
        return settings->serverBaseUrl + "?action=privacy_policy";
    if (id == "HELP")
        return "mailto:" + settings->contactMail + "?subject=" + MailEscape("Help") +
               "&body=" + MailEscape("Write Your Message Here");
    return {};
}

void SettingsView::OnClick(std::string_view id) {
    const std::string address = AddressOf(id);
    if (address.empty()) return;
    if (auto* native = app().Find<quorvane::NativeUtility>()) native->OpenURL(address);
}

void SettingsView::LoginWithFacebook() {
    // The network is tested first, so being offline gives a toast even when no login hook is set.
    if (!Utility::IsNetworkAvaliable(app())) return Toast(app(), kNoNetwork);
    if (!homeController->socialLogin) return;
    // The back button stays off until OnLoginResult turns it on again, so it cannot close the view
    // halfway through a login.
    backButton->interactable = false;
    progressBar->SetActive(true);
    // The answer may come after the view is destroyed. The token expires with the view, and
    // testing it first keeps the captured pointer from being used then.
    homeController->socialLogin([alive = LifetimeToken(), this](bool ok) {
        if (!alive.expired()) OnLoginResult(ok);
    });
}

void SettingsView::LogoutFromFacebook() {
    if (!Utility::IsNetworkAvaliable(app())) return Toast(app(), kNoNetwork);
    if (!homeController->socialLogout) return;
    backButton->interactable = false;
    progressBar->SetActive(true);
    homeController->socialLogout([alive = LifetimeToken(), this](bool ok) {
        if (!alive.expired()) OnLoginResult(ok);
    });
}

// Ends both login and logout. The waiting state is cleared for success and failure alike, and the
// buttons are refreshed before the tab changes.
void SettingsView::OnLoginResult(bool isSuccess) {
    backButton->interactable = true;
    progressBar->SetActive(false);
    ManageFacebookButton();
    if (isSuccess)
        homeController->tabController->ChangeTab(FooterTab::HOME);
    else
        Toast(app(), "Login fail!");
}

void SettingsView::ManageFacebookButton() {
    // An unset isSocialLogin counts as logged out; testing it first avoids calling an empty
    // function.
    const bool social = homeController->isSocialLogin && homeController->isSocialLogin();
    fbLogin->gameObject().SetActive(!social);
    fbLogout->gameObject().SetActive(social);
    // No provider configured: the button says what it is but cannot be pressed.
    fbLogin->interactable = homeController->socialLogin != nullptr;
}

}  // namespace Carrom
