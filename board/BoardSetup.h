#pragma once
// Builds the board into the running scene: rim, pockets, arrangement area, return lines, the men of
// a design file (or the computed ring), and each player's striker with its slider, aim line and
// placement circle. Pictures come from the app's engine::Resources when one is registered; without
// it the board is built the same, undrawn (headless runs).
#include <optional>
#include <string>
#include <vector>

#include "board/PiecePolicy.h"
#include "common/Types.h"
#include "engine/core/Math.h"

namespace engine {
class Application;
class GameObject;
}  // namespace engine

namespace Carrom {

class Board;

struct ManPlacement {
    MenType menType;
    std::string name;
    engine::Vec3 localPosition;  // in the board's space
};

struct BoardOptions {
    // A design resource ("CarromDesign/Local/Carrom"); empty for the computed ring of nineteen men.
    // A design that cannot be read is logged and the computed ring is used instead.
    std::string design;
    // When set, these men are laid out instead of any design or the ring (a mode's own arrangement).
    std::vector<ManPlacement> layout;
    MenPolicy menPolicy;
    StrikerPolicy strikerPolicy;
    std::string strikerName1 = "Common";
    std::string strikerName2 = "Common";
    // Off for headless runs: the pieces are built the same, without pictures.
    bool withPictures = true;
};

// The nineteen men of the computed ring for an unscaled collider radius r: the queen on the board's
// world position, six at r + 0.045 and twelve at 2r + 0.085.
std::vector<ManPlacement> ComputedRingLayout(float r, engine::Vec3 boardWorldPosition);

// Builds the board as a root object "Board" (installing PhysicsWorld if the app has none, and setting
// the physics step). Returns the Board component.
Board& BuildBoard(engine::Application& app, const BoardOptions& options = {});

// A board scene: a camera framing the board and both sliders, and the board.
Board& BuildBoardScene(engine::Application& app, const BoardOptions& options = {});

}  // namespace Carrom
