/*
 * Keeps at most one link and opens it when the game is ready. Open only stores it; Update tests
 * each frame for a synced session and a home scene, then hands it to Act once.
 */
#include "ads/LinkHandler.h"

#include "ads/NotificationManager.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"
#include "shell/TabController.h"

namespace Carrom {

LinkHandler* LinkHandler::Of(engine::Application& app) {
    ServerSession* session = ServerSession::Instance(app);
    return session ? session->gameObject().GetComponent<LinkHandler>() : nullptr;
}

void LinkHandler::RecordStartLink(PreferenceManager& prefs, const CarromLink& link) {
    // A signed-in user, a referrer already sent or one already stored each leave the preferences
    // untouched.
    if (prefs.UserId() != 0 || prefs.IsInstallReferrerUrlSend() || !prefs.ReferrerUrl().empty()) return;
    prefs.ReferrerUrl(link.text);
}

void LinkHandler::Open(CarromLink link) {
    waiting_ = std::move(link);
}

void LinkHandler::Update() {
    if (!waiting_) return;
    const ServerSession* session = ServerSession::Instance(app());
    if (!session || session->LastSyncServerTime.empty() || !HomeController::Of(app())) return;
    // The link is taken out and the slot emptied before Act, so it runs once, and a link opened
    // during Act would stay waiting.
    const CarromLink link = std::move(*waiting_);
    waiting_.reset();
    Act(link);
}

void LinkHandler::Act(const CarromLink& link) {
    // Not null here: Update checked it just before the call.
    HomeController* controller = HomeController::Of(app());
    auto& prefs = PreferenceManager::Of(app());
    HomeScene* home = app().Find<HomeScene>();
    switch (link.kind) {
        case CarromLink::Kind::Challenge:
            if (NotificationManager* notifications = NotificationManager::Of(app()))
                notifications->GetRoomDetails(link.argument);
            break;
        case CarromLink::Kind::Room:
            // The game type and code are stored before Run starts the join.
            prefs.WriteTogether([&] {
                prefs.GameType(Constant::GameType::FRIEND);
                prefs.JoinRoomCode(link.argument);
            });
            if (home) home->Run(HomePlayMode::JoinRoomByCode);
            break;
        case CarromLink::Kind::Store:
            if (controller->tabController) controller->tabController->ChangeTab(FooterTab::STORE);
            break;
        case CarromLink::Kind::TrickShot:
            if (home) home->Run(HomePlayMode::TrickShots);
            break;
        case CarromLink::Kind::Tables:
            if (home) home->Run(HomePlayMode::PlayOnline);
            break;
    }
}

}  // namespace Carrom
