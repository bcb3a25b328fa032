/*
 * Hooks advertising, notifications and links into two points of the game: each scene load and each
 * build of the home scene. The scene callback puts the components on the session object once and
 * then sets the session's hooks; the home callback adds the consent popup and the banners. The
 * hooks keep no component pointers but look their target up when they fire, so one that fires
 * while its target is absent does nothing.
 */
#include "ads/InstallAds.h"

#include "ads/AdController.h"
#include "ads/AdRewardedVideo.h"
#include "ads/AnalyticsBatcher.h"
#include "ads/BannerPlacements.h"
#include "ads/CrashReport.h"
#include "ads/LinkHandler.h"
#include "ads/NotificationManager.h"
#include "ads/UserConsent.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"
#include "shell/SettingsView.h"
#include "shell/TabController.h"

namespace Carrom {

namespace {

// `screen` serves only as a null test. Both pointers are checked because the cast at the call site
// can yield null for a panel that exists.
const engine::GameObject* ObjectOf(const void* screen, const engine::Component* component) {
    return screen && component ? &component->gameObject() : nullptr;
}

}  // namespace

void InstallAds(engine::Application& app, HomeScene& home, std::optional<CarromLink> startLink) {
    // The rewards' video choices (daily double-up, extra spins, video gifts) play the ad controller's
    // rewarded videos.
    if (!app.Find<RewardedVideo>())
        app.services().Register<RewardedVideo>(std::make_shared<AdRewardedVideo>(app));
    // Done here and not in the scene callback, since the referrer has to be stored before the
    // first home scene loads.
    if (startLink)
        if (auto* prefs = app.Find<PreferenceManager>()) LinkHandler::RecordStartLink(*prefs, *startLink);
    // `startLink` is captured by copy because the callback outlives this call.
    app.scenes().sceneLoaded.push_back([&app, startLink](const std::string& name) {
        ServerSession* session = ServerSession::Instance(app);
        // Without a session nothing is marked as done, so the next scene load tries again.
        if (!session) return;
        engine::GameObject& object = session->gameObject();
        // The AdController stands for the whole group. Without this test every scene load would
        // add the components again, reopen the start link and register another homeShown listener.
        if (!object.GetComponent<AdController>()) {
            object.AddComponent<AnalyticsBatcher>();
            object.AddComponent<AdController>();
            object.AddComponent<NotificationManager>();
            object.AddComponent<CrashReport>();
            LinkHandler& links = object.AddComponent<LinkHandler>();
            if (startLink) links.Open(*startLink);
            if (GameUtility* utility = GameUtility::Instance(app))
                utility->homeShown.push_back([&app](ViewId) {
                    if (AdController* ads = AdController::Of(app)) ads->OnReturnToHome();
                });
        }
        // Replaced on every scene load, while the two hooks below are set only when empty and so
        // keep a handler installed elsewhere.
        session->hooks.adDataArrived = [&app](const AdData& adData) {
            if (AdController* ads = AdController::Of(app)) ads->InitializedAdsData(adData);
        };
        // A tapped challenge and the card's accept join the room through the matching screen; a tapped
        // friend request opens the friends tab.
        if (!session->hooks.challengeRoom)
            session->hooks.challengeRoom = [&app](const std::string& roomId) {
                if (NotificationManager* notifications = NotificationManager::Of(app))
                    notifications->GetRoomDetails(roomId);
            };
        if (!session->hooks.openFriendsTab)
            session->hooks.openFriendsTab = [&app] {
                if (HomeController* c = HomeController::Of(app); c && c->tabController)
                    c->tabController->ChangeTab(FooterTab::FRIENDS);
            };
        // A play scene asks for its own banners.
        if (name != Constant::SceneName::Home)
            if (AdController* ads = AdController::Of(app)) ads->HideAllBannerAd();
    });
    home.sceneBuilt.push_back([&app](engine::GameObject& root) {
        HomeController* controller = root.GetComponent<HomeController>();
        if (!controller || !controller->popupLayer) return;
        UserConsent::Build(app, *controller->popupLayer);
        BannerPlacements& banners = root.AddComponent<BannerPlacements>();
        // A sideways cast from HomePanel to Component; a panel that is not a component gives null,
        // which ObjectOf passes on as a null entry.
        auto component = [](HomePanel* panel) { return dynamic_cast<engine::Component*>(panel); };
        banners.topBannerScreens = {ObjectOf(controller->settings, controller->settings),
                                    ObjectOf(controller->profile, component(controller->profile)),
                                    ObjectOf(controller->moreGames, component(controller->moreGames))};
    });
}

}  // namespace Carrom
