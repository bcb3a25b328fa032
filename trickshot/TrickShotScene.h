#pragma once
// The "TrickShot" scene: camera, the lone player with its tray, the seat across that never plays, the
// manager, and, when drawn, the header (level, coins, clock, stars, time bar), the back button, the
// match messages, the leave-game dialog and the result card. The board is built by the manager for
// every attempt.
#include <memory>

#include "board/Shot.h"
#include "server/records/TrickShotRecords.h"

namespace engine {
class Application;
class Button;
}  // namespace engine

namespace CarromTrickShot {

class CarromPlayer;
class PlayManager;
class WinLosePopUp;

struct TrickShotSceneObjects {
    PlayManager* manager = nullptr;
    CarromPlayer* player = nullptr;
    WinLosePopUp* winLosePopUp = nullptr;
    engine::Button* backButton = nullptr;  // null without a view
};

// Builds the scene's objects into the running scene. With `level` that level is played (by `shots`
// when given, else by the person at the slider); without, the session object's hand-over is read.
// The first attempt starts on the next frame.
TrickShotSceneObjects BuildTrickShotScene(engine::Application& app, const Carrom::TrickShot* level,
                                          std::unique_ptr<Carrom::ShotSource> shots, bool withView);

// Registers "TrickShot" with the app's scene manager, drawn unless the app is headless.
void RegisterTrickShotScene(engine::Application& app);

}  // namespace CarromTrickShot
