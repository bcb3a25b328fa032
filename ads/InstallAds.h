#pragma once
// Plugs advertising, notifications, links and analytics into the game: the session object gets its
// AdController, AnalyticsBatcher and NotificationManager when the first "Home" has loaded (after
// InstallServerSession), every "Home" gets the consent popup and its banner placements, and a play
// scene starts without banners; a carrom:// link opens through the LinkHandler. Call once, after
// InstallServerSession and HomeScene::Install.
#include <optional>

#include "ads/CarromLink.h"

namespace engine {
class Application;
}

namespace Carrom {

class HomeScene;

// `startLink`: the carrom:// link the program was started with (kept as the install referrer on a
// first run, and opened once the home scene has synced). Needs the preferences installed.
void InstallAds(engine::Application& app, HomeScene& home,
                std::optional<CarromLink> startLink = std::nullopt);

}  // namespace Carrom
