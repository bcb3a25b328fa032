#include "online/OnlineMenus.h"

#include "ads/NotificationManager.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "online/MatchingView.h"
#include "online/OnlineClubView.h"
#include "server/PreferenceManager.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"
#include "shell/NotenoughCoin.h"
#include "shell/TabController.h"

namespace CarromOnline {

namespace {

// The tables of this scene, with the not-enough-coins dialog leading to the store tab.
Carrom::OnlineClubView& Tables(engine::Application& app, std::string_view gameType) {
    Carrom::PreferenceManager::Of(app).GameType(std::string(gameType));
    Carrom::OnlineClubView& tables = Carrom::OnlineClubView::Open(app);
    engine::Application* a = &app;
    Carrom::OnlineClubView* view = &tables;
    tables.notEnoughCoin->onPurchase = [a, view] {
        view->Dismiss();
        if (Carrom::HomeController* home = Carrom::HomeController::Of(*a); home && home->tabController)
            home->tabController->ChangeTab(Carrom::FooterTab::STORE);
    };
    return tables;
}

}  // namespace

void InstallOnlineMenus(engine::Application& app, Carrom::HomeScene& home) {
    using Carrom::Constant;
    using Carrom::HomePlayMode;
    engine::Application* a = &app;
    home.SetHandler(HomePlayMode::PlayOnline, [a] { Tables(*a, Constant::GameType::ONLINE).Show(); });
    // The friends screen stores a challenged friend first, when there is one.
    home.SetHandler(HomePlayMode::PlayWithFriend, [a] { Tables(*a, Constant::GameType::FRIEND).Show(); });
    home.SetHandler(HomePlayMode::JoinRoomByCode,
                    [a] { Tables(*a, Constant::GameType::FRIEND).matchingView->ShowJoinRoomView(); });
    // A challenge's room (a tapped notification, the card's accept, a carrom:// link) is joined through
    // the friend tables' matching screen, which handles every answer about the room. The notifications
    // arrive with the session object's first home scene.
    app.scenes().sceneLoaded.push_back([a](const std::string&) {
        Carrom::NotificationManager* notifications = Carrom::NotificationManager::Of(*a);
        if (!notifications || notifications->joinRoom) return;
        notifications->joinRoom = [a](const std::string& roomCode) {
            CarromOnline::MatchingView& matching = *Tables(*a, Constant::GameType::FRIEND).matchingView;
            // Open, as for a typed code: the screen is there while the server is asked about the room.
            matching.ShowJoinRoomView();
            matching.GetRoomDetails(roomCode, false);
        };
    });
}

}  // namespace CarromOnline
