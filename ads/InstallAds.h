#pragma once
// Plugs advertising, notifications, links and analytics into the game: the session object gets its
// AdController, AnalyticsBatcher and NotificationManager when the first "Home" has loaded (after
// InstallServerSession), every "Home" gets the consent popup and its banner placements, and a play
// scene starts without banners. Call once, after InstallServerSession and HomeScene::Install.
namespace engine {
class Application;
}

namespace Carrom {

class HomeScene;

void InstallAds(engine::Application& app, HomeScene& home);

}  // namespace Carrom
