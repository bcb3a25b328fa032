#pragma once
// Local and computer play in the program: registers the "Local" scene and makes the home page's
// "Play Local" and "Play Computer" buttons open their start panels (`OpenLocalGame`,
// `OpenComputer`). Call once, after the Home scene is installed.
namespace engine {
class Application;
}

namespace Carrom {
class HomeScene;
}

namespace CarromLocal {

class ComputerView;
class LocalGameView;

void InstallLocalPlay(engine::Application& app, Carrom::HomeScene& home);

// The home page's buttons: store the game type and open the panel on the current Home canvas (made
// on first use in each Home scene). Null when no Home scene is loaded.
LocalGameView* OpenLocalGame(engine::Application& app);
ComputerView* OpenComputer(engine::Application& app);

}  // namespace CarromLocal
