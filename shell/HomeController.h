#pragma once
// The home scene's controller: one per "Home" scene, on the canvas root. It owns the header, the
// popup header, the footer's tabs, the home page, settings, the splash and the connecting overlay,
// and switches between the tab pages and popups that other folders plug in (HomePanel).
//
// Order: Build() makes every screen hidden; the panels plug in (HomeScene::sceneBuilt); OnLaunchApp()
// shows the splash (first start only); the session then asks GoToHome(viewId) as it finds the home
// screen (first start and every return from a match). Without a session OnLaunchApp opens the HOME
// tab itself. Main thread only.
#include <array>
#include <functional>
#include <string>

#include "common/Types.h"
#include "engine/core/Component.h"
#include "server/HomeControllers.h"
#include "shell/HomePanel.h"

namespace Carrom {

class GameLoader;
class Header;
class Home;
class PopUpHeader;
class SettingsView;
class TabController;

class HomeController : public engine::Component, public SessionHomeController {
public:
    Header* header = nullptr;
    PopUpHeader* popUpHeader = nullptr;
    TabController* tabController = nullptr;
    Home* home = nullptr;
    SettingsView* settings = nullptr;
    GameLoader* gameLoader = nullptr;
    engine::GameObject* splashScreen = nullptr;
    engine::GameObject* popupLayer = nullptr;  // where popups are built, above header and tabs

    // Plugged in by their folders; null ones are not there yet.
    HomePanel* moreGames = nullptr;
    HomePanel* friendsPanel = nullptr;
    HomePanel* leaderboard = nullptr;
    HomePanel* store = nullptr;
    HomePanel* loginPanel = nullptr;
    HomePanel* profile = nullptr;
    HomePanel* editProfile = nullptr;

    // The social account's login and logout (the account folder sets them); each reports success.
    std::function<void(std::function<void(bool isSuccess)>)> socialLogin, socialLogout;
    std::function<bool()> isSocialLogin;  // the stored account is a social one

    // The screens, hidden, under the canvas root.
    static HomeController& Build(engine::Application& app, engine::GameObject& canvasRoot);
    // This app's controller, or null while "Home" is not loaded.
    static HomeController* Of(engine::Application& app);

    void OnLaunchApp();
    // HOME tab with `viewId` for a known user; the login panel for a new one.
    void GoToHome(ViewId viewId) override;
    void SetSpinWheelButtonActive(bool active) override;
    void OnTabChanged(FooterTab footerTab, ViewId viewId, bool isManual);
    void OpenProfile();
    void EditProfile();
    void OpenSettings();
    void OnShare(std::string_view message);
    void WhatsAppShare(std::string_view message);

    // The page of a tab; null when the tab is not there yet.
    HomePanel* PageOf(FooterTab tab) const;
    // Hides every tab page and popup but `keep`.
    void DismissAllBut(HomePanel* keep);

    // How long the first start shows the splash at least, in real seconds.
    static constexpr double kSplashSeconds = 0.8;

private:
    void OpenView(ViewId viewId);
    engine::Routine OpenAfterSplash(ViewId viewId);
    double splashUntil_ = 0;  // realtimeSinceStartup
    engine::RoutineHandle pendingOpen_{};
};

}  // namespace Carrom
