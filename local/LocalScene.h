#pragma once
// The "Local" scene: camera, the two players with their trays, the manager, and, when drawn, the
// scene's canvas: both players' panels, the back button, the rules, the match messages, the
// leave-game dialog and the result popup. The board itself is built by the manager for every game.
#include "local/PlayManager.h"

namespace engine {
class Application;
class Button;
}  // namespace engine

namespace Carrom {
class MessageManager;
}

namespace CarromLocal {

class CarromPlayer;
class CarromRules;
class GameBackAlert;
class PlayerPanel;
class WinLosePopUp;

struct LocalSceneObjects {
    PlayManager* manager = nullptr;
    CarromPlayer* player1 = nullptr;
    CarromPlayer* player2 = nullptr;
    GameBackAlert* gameBackAlert = nullptr;
    WinLosePopUp* winLosePopUp = nullptr;
    // The drawn parts; null without a view.
    PlayerPanel* panel1 = nullptr;
    PlayerPanel* panel2 = nullptr;
    Carrom::MessageManager* messageManager = nullptr;
    CarromRules* carromRules = nullptr;
    engine::Button* backButton = nullptr;
};

// Builds the scene's objects into the running scene. With `settings` the games are played with
// them; without, every game reads the preferences and the session object's players. `withView`
// builds the canvas (it needs no window: tests press its buttons headless). The first game starts
// on the next frame.
LocalSceneObjects BuildLocalScene(engine::Application& app,
                                  const CarromLocal::LocalGameSettings* settings = nullptr,
                                  bool withView = false);

// Registers "Local" with the app's scene manager (reading the preferences), drawn unless the app
// is headless or `withView` says otherwise.
void RegisterLocalScene(engine::Application& app);
void RegisterLocalScene(engine::Application& app, bool withView);

// The players of a computer game as the computer panel makes them, for the simulator and tests.
CarromLocal::LocalGameSettings ComputerGameSettings(Carrom::Constant::GameStyle style,
                                                    Carrom::Constant::GameDifficulty player2Level);

}  // namespace CarromLocal
