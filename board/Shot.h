#pragma once
// A shot as one value, and where shots come from.
//
// Every producer of shots — a person at the slider and striker, the computer opponent, a peer over
// the network, a recorded solution — is a ShotSource; every one of them places, aims and shoots
// through one ShotExecutor bound to the shooter's striker and slider, so a shot behaves the same
// whoever made it, and every launched shot can be logged, streamed or replayed as a Shot.
#include "engine/core/Math.h"
#include "engine/coro/Routine.h"

namespace Carrom {

class Board;
class ShotExecutor;

struct Shot {
    float knobX = 0;           // where the striker sits on its baseline (world x)
    engine::Vec3 direction{};  // where the striker goes (unit for aimed shots)
    float pull = 0;            // drag length, 0.15..2.3 makes a shot
    bool operator==(const Shot&) const = default;
};

class ShotSource {
public:
    virtual ~ShotSource() = default;
    // A new board was built for the player this source plays for.
    virtual void Attach(Board&) {}
    // The striker is on its baseline for this source's turn: produce the shot through `executor`.
    // The routine belongs to the player object and ends with the turn or the board.
    virtual engine::Routine PlayTurn(ShotExecutor& executor) = 0;
    // The turn is over (the shot played or the turn taken away): put the input away.
    virtual void EndTurn(ShotExecutor& executor);
};

}  // namespace Carrom
