#pragma once
// The ways from the home screens into online play: the home page's online button opens the tables
// for a random opponent, the friends screen's buttons the tables for a friend and the join-by-code
// panel. Registered once per Application by the composition.
namespace engine {
class Application;
}
namespace Carrom {
class HomeScene;
}

namespace CarromOnline {

void InstallOnlineMenus(engine::Application& app, Carrom::HomeScene& home);

}  // namespace CarromOnline
