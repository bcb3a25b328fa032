#pragma once
// A headless board: one Application with physics, the committed design files and (when generated)
// the pictures, a board built into it, and helpers to shoot and to wait for the board to settle.
#include <memory>
#include <string>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/BoardSetup.h"
#include "board/BoardSounds.h"
#include "board/CarromMen.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"

namespace Carrom::testing {

constexpr double kFrame = 1.0 / 60;

struct BoardWorld {
    explicit BoardWorld(BoardOptions options = {}, uint64_t seed = 1);

    engine::Application app;
    RecordedBoardSounds* sounds = nullptr;
    Board* board = nullptr;

    Striker& striker(int player = 0) const { return *board->strikers[player]; }
    StrickerSlider& slider(int player = 0) const { return *board->sliders[player]; }
    CarromMen& man(size_t i) const { return *board->carromMens[i]; }

    void Frames(int n) { app.RunFrames(n, kFrame); }
    // Shows the striker, activates its slider, places the knob at x and shoots; returns when shot.
    void PlaceAndShoot(float x, engine::Vec2 direction, float pull, int player = 0);
    // Frames until every piece is still; the game seconds it took, or a negative value after maxSeconds.
    double SettleSeconds(double maxSeconds = 30);
    // Removes every man from play (hidden, off the board) so a piece can be tested alone.
    void ClearMen();
};

// Resources over the generated and committed asset folders.
std::shared_ptr<engine::Resources> TestResources();

}  // namespace Carrom::testing
