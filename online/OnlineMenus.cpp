#include "online/OnlineMenus.h"

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "online/OnlineClubView.h"
#include "server/PreferenceManager.h"
#include "shell/HomeScene.h"

namespace CarromOnline {

void InstallOnlineMenus(engine::Application& app, Carrom::HomeScene& home) {
    engine::Application* a = &app;
    home.SetHandler(Carrom::HomePlayMode::PlayOnline, [a] {
        Carrom::PreferenceManager::Of(*a).GameType(std::string(Carrom::Constant::GameType::ONLINE));
        Carrom::OnlineClubView::Open(*a).Show();
    });
}

}  // namespace CarromOnline
