/*
 * Hooks the account screens into the home scene through two callbacks. When a scene's root has
 * been built, the first creates the login controller and the panels and stores pointers and
 * social-login functions in that scene's HomeController. After a scene load the second gives the
 * server session its hooks, which look up the current controllers at the moment they are called.
 */
#include "account/AccountScreens.h"

#include "account/EditProfile.h"
#include "account/FriendsPanel.h"
#include "account/LeaderBoardController.h"
#include "account/LoginController.h"
#include "account/LoginPanel.h"
#include "account/Profile.h"
#include "account/SocialLogin.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "shell/Header.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"
#include "shell/TabController.h"

namespace Carrom {

void InstallAccountScreens(engine::Application& app, HomeScene& home) {
    home.sceneBuilt.push_back([&app](engine::GameObject& root) {
        HomeController* controller = root.GetComponent<HomeController>();
        if (!controller) return;
        engine::GameObject& pages = *root.Find("Pages");
        // Made before the panels, since FriendsPanel, Profile and LoginPanel take it. It sits on
        // the same root as the HomeController, so the functions stored in the controller below may
        // hold a reference to it.
        LoginController& login = root.AddComponent<LoginController>();
        controller->friendsPanel = &FriendsPanel::Build(app, pages, *controller, login);
        controller->leaderboard = &LeaderBoardController::Build(app, pages, *controller);
        engine::GameObject& popups = *controller->popupLayer;
        controller->profile = &Profile::Build(app, popups, *controller, login);
        EditProfile& editor = EditProfile::Build(app, popups, *controller);
        controller->editProfile = &editor;
        controller->loginPanel = &LoginPanel::Build(app, popups, *controller, login);

        // Has to run before the login or logout starts, so that a result arriving during that very
        // call still finds its handler. A new call replaces the previous handler; the two text
        // arguments are dropped.
        const auto report = [&login](std::function<void(bool)> done) {
            login.OnLoginResult = [done](bool ok, std::string_view, std::string_view) { done(ok); };
        };
        if (app.Find<SocialLogin>())
            controller->socialLogin = [&login, report](std::function<void(bool)> done) {
                report(std::move(done));
                login.LoginAsFacebook();
            };
        // Set even when the app has no SocialLogin; only the sign-in above depends on it.
        controller->socialLogout = [&login, report](std::function<void(bool)> done) {
            report(std::move(done));
            login.LogoutFacebookFromProfile();
        };
        controller->isSocialLogin = [&app] {
            auto* prefs = app.Find<PreferenceManager>();
            return prefs && prefs->IsFBLogin();
        };
        // Comes last, so that the tabs refresh with the panel pointers and social functions in
        // place.
        controller->tabController->Refresh();
    });
    // The session object is made as the first "Home" has loaded (InstallServerSession, which runs
    // before this): its hooks are set from then on.
    app.scenes().sceneLoaded.push_back([&app](const std::string&) {
        ServerSession* session = ServerSession::Instance(app);
        if (!session) return;
        // The editor, the header and the login controller are the current scene's: the hooks look
        // them up again, so a later "Home" finds its own.
        session->hooks.openProfileEditor = [&app] {
            // The cast holds because the pointer stored in editProfile above is the EditProfile
            // that Build returned.
            if (HomeController* c = HomeController::Of(app); c && c->editProfile)
                static_cast<EditProfile*>(c->editProfile)->Show(true);
        };
        session->hooks.refreshHeader = [&app] {
            if (HomeController* c = HomeController::Of(app); c && c->header) c->header->SetData();
        };
        session->hooks.requestFriendList = [&app] {
            if (LoginController* l = LoginController::Of(app)) l->GetUserFacebookFriends();
        };
    });
}

}  // namespace Carrom
