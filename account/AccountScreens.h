#pragma once
// Plugs the account screens into every "Home" scene: the login controller, the first-run login
// panel, the profile and its editor, the friends and leaderboard tabs; and the session's hooks that
// open the editor for a new guest and ask for the social friends after a sync. The social login is
// the app's SocialLogin service when it has one. Call once, after HomeScene::Install.
namespace engine {
class Application;
}

namespace Carrom {

class HomeScene;

void InstallAccountScreens(engine::Application& app, HomeScene& home);

}  // namespace Carrom
