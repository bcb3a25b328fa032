#pragma once
// The way from the home page into online play: the home page's online button opens the tables for
// a random opponent. Registered once per Application by the composition.
namespace engine {
class Application;
}
namespace Carrom {
class HomeScene;
}

namespace CarromOnline {

void InstallOnlineMenus(engine::Application& app, Carrom::HomeScene& home);

}  // namespace CarromOnline
