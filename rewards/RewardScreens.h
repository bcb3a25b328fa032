#pragma once
// Plugs the rewards into every "Home" scene: the daily reward, the spinner, the gifts and the
// promotional offer as popups, the striker store as the STORE tab's page, the home page's three
// reward buttons, and the flying coins. A reward claim kept from an earlier run is sent again each
// time the home page opens. Call once, after HomeScene::Install and InstallServerSession.
namespace engine {
class Application;
}

namespace Carrom {

class HomeScene;

void InstallRewardScreens(engine::Application& app, HomeScene& home);

}  // namespace Carrom
