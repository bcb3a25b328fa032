#pragma once
// The "Local" scene: camera, the two players with their trays, the manager, the leave-game dialog
// and the result popup. The board itself is built by the manager for every game.
#include "local/PlayManager.h"

namespace engine {
class Application;
}

namespace CarromLocal {

class CarromPlayer;
class GameBackAlert;
class WinLosePopUp;

struct LocalSceneObjects {
    PlayManager* manager = nullptr;
    CarromPlayer* player1 = nullptr;
    CarromPlayer* player2 = nullptr;
    GameBackAlert* gameBackAlert = nullptr;
    WinLosePopUp* winLosePopUp = nullptr;
};

// Builds the scene's objects into the running scene. With `settings` the games are played with
// them; without, every game reads the preferences and the session object's players. The first game
// starts on the next frame.
LocalSceneObjects BuildLocalScene(engine::Application& app, const Carrom::LocalGameSettings* settings = nullptr);

// Registers "Local" with the app's scene manager (reading the preferences).
void RegisterLocalScene(engine::Application& app);

// The players of a computer game as the computer panel makes them, for the simulator and tests.
Carrom::LocalGameSettings ComputerGameSettings(Carrom::Constant::GameStyle style,
                                             Carrom::Constant::GameDifficulty player2Level);

}  // namespace CarromLocal
