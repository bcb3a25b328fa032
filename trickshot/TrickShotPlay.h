#pragma once
// Trick shots in the program: registers the "TrickShot" scene, makes the home page's "Trick Shots"
// button open the level list (`OpenTrickShotGame`), and reopens the list when a level returns to the
// home page asking for it (ViewId TRICK_SHOT). Call once, after the Home scene is installed.
namespace engine {
class Application;
}

namespace Carrom {
class HomeScene;
}

namespace CarromTrickShot {

class TrickShotGameView;

void InstallTrickShotPlay(engine::Application& app, Carrom::HomeScene& home);

// Stores the game type and opens the level list on the current Home canvas (made on first use in each
// Home scene). Null when no Home scene is loaded.
TrickShotGameView* OpenTrickShotGame(engine::Application& app);

}  // namespace CarromTrickShot
