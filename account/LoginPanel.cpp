/*
 * Builds the sign-in screen once, hidden, and drives it through Show and Dismiss. Show pauses the
 * session's sync and installs this panel as the login controller's result listener; Dismiss
 * removes the listener. The Facebook button goes through the login controller and comes back by
 * that listener, which leaves for the home tab on success. The guest button sends no login from
 * here and just changes to the home tab.
 */
#include "account/LoginPanel.h"

#include "account/LoginController.h"
#include "account/SocialLogin.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/NativeUtility.h"
#include "server/ServerSession.h"
#include "server/Settings.h"
#include "server/Utility.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"
#include "shell/TabController.h"

namespace Carrom {

// The panel keeps plain pointers to both controllers, so they must outlive it. Show and Dismiss
// use them without a null check.
LoginPanel& LoginPanel::Build(engine::Application& app, engine::GameObject& parent,
                              HomeController& controller, LoginController& loginController) {
    engine::GameObject& root = HomeUi::Page(parent, "LoginPanel");
    LoginPanel& panel = root.AddComponent<LoginPanel>();
    panel.homeController = &controller;
    panel.loginController = &loginController;
    HomeUi::Rect(root, "LoginBackground", HomeUi::kFelt, {0.5f, 0.5f}, {0, 0}, {1080, 1920})
        .gameObject()
        .GetComponent<engine::RectTransform>()
        ->Stretch();
    HomeUi::Label(root, "LoginTitle", "CARROM", {0.5f, 0}, {0, 300}, {1000, 240}, 170, HomeUi::kCream).bold =
        true;
    HomeUi::Label(root, "LoginTagline", "Sign in to keep your coins and friends", {0.5f, 0}, {0, 560},
                  {1000, 70}, 42, HomeUi::kGold);
    HomeUi::Button(app, root, "GuestLoginButton", "Play as Guest", {0.5f, 1}, {0, -640}, {760, 150}, 58)
        .onClick.AddListener([p = &panel] { p->LoginAsGuest(); });
    panel.facebookButton =
        &HomeUi::Button(app, root, "FacebookLoginButton", "Sign in with Facebook", {0.5f, 1}, {0, -450},
                        {760, 150}, 52, engine::Color::Rgb(0x7f, 0x9c, 0xe8));
    panel.facebookButton->onClick.AddListener([p = &panel] { p->LoginAsFacebook(); });
    HomeUi::Button(app, root, "PrivacyPolicyLink", "Privacy Policy", {0.5f, 1}, {0, -300}, {460, 90}, 38,
                   engine::Color::Rgb(0x8a, 0x70, 0x5a))
        .onClick.AddListener([p = &panel] { p->OpenPrivacyPolicyUrl(); });
    // The label's whole object is kept, because it is shown and hidden as a unit while a login
    // runs.
    panel.progressBar = &HomeUi::Label(root, "LoginProgress", "Signing in...", {0.5f, 1}, {0, -220},
                                       {700, 60}, 40, HomeUi::kGold)
                             .gameObject();
    panel.versionText = &HomeUi::Label(root, "LoginVersion", "", {0.5f, 1}, {0, -60}, {700, 50}, 32,
                                       HomeUi::kCream.WithAlpha(0.6f));
    // Starting inactive also makes Dismiss a no-op until the first Show.
    root.SetActive(false);
    return panel;
}

void LoginPanel::Show() {
    // Done before the panel appears, so no sync starts a guest login while the player is still
    // choosing.
    if (ServerSession* session = ServerSession::Instance(app())) session->PauseSync = true;
    gameObject().SetActive(true);
    progressBar->SetActive(false);
    // Without a social login component the attempt could only fail, so the button is disabled. It
    // is decided anew at each Show.
    facebookButton->interactable = app().Find<SocialLogin>() != nullptr;
    // A version name "1.2" with code 34 reads "Version : 1.2.34".
    versionText->text = "Version : " + quorvane::NativeUtility::VersionName() + "." +
                        std::to_string(quorvane::NativeUtility::VersionCode());
    // Replaces whatever listener was there. It captures `this`, so it must not outlive the panel's
    // use; Dismiss removes it. A failure just hides the progress label and leaves the panel open
    // for another try.
    loginController->OnLoginResult = [this](bool isSuccess, std::string_view loginType, std::string_view) {
        progressBar->SetActive(false);
        if (isSuccess && loginType == Constant::LoginType::FB_LOGIN)
            homeController->tabController->ChangeTab(FooterTab::HOME, ViewId::NONE, false);
    };
}

void LoginPanel::Dismiss() {
    // Dismissing a hidden panel must do nothing: the listener slot is shared, and clearing it here
    // would silence another screen that has since installed its own.
    if (!gameObject().activeSelf()) return;
    gameObject().SetActive(false);
    progressBar->SetActive(false);
    loginController->OnLoginResult = nullptr;
}

bool LoginPanel::IsShown() const {
    return gameObject().activeSelf();
}

void LoginPanel::LoginAsGuest() {
    // The session's sync finds nobody signed in and registers the guest.
    homeController->tabController->ChangeTab(FooterTab::HOME, ViewId::NONE, true);
}

void LoginPanel::LoginAsFacebook() {
    // Checked before the progress label appears, so an offline player gets a toast and the panel
    // stays as it was.
    if (!Utility::IsNetworkAvaliable(app())) {
        if (auto* native = app().Find<quorvane::NativeUtility>()) native->ShowToast(kNetworkIssue);
        return;
    }
    // Shown before the call, because the controller can report a failure at once, within
    // LoginAsFacebook. In the other order the label would be hidden first and then stay on.
    progressBar->SetActive(true);
    loginController->LoginAsFacebook();
}

void LoginPanel::OpenPrivacyPolicyUrl() {
    const auto* settings = app().Find<Settings>();
    // The page's address is built from the server's base URL, so without a server there is nothing
    // to open.
    if (!settings || !settings->HasServer()) return;
    if (auto* native = app().Find<quorvane::NativeUtility>())
        native->OpenURL(settings->serverBaseUrl + "?action=privacy_policy");
}

}  // namespace Carrom
