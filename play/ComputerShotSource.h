#pragma once
// The computer opponent's shots at one of its five levels: it plans on a snapshot of the board
// (ComputerOpponent), glides the knob, aims and shoots through the player's executor, with the
// level's thinking pauses. It adds its aiming points a little inside each pocket to every board it
// plays on (`hole1ForHardAndVeryHard`..4), for the harder levels.
//
// Random draws come from the Application's seeded source, in the planner's fixed order.
#include <array>
#include <functional>

#include "board/Shot.h"
#include "common/Constant.h"
#include "play/ComputerOpponent.h"

namespace engine {
class GameObject;
class Random;
}  // namespace engine

namespace Carrom {

class Board;
class CarromPlayerBase;

class ComputerShotSource : public ShotSource {
public:
    ComputerShotSource(CarromPlayerBase& player, Constant::GameDifficulty level)
        : player_(player), difficulty(level) {}

    CarromPlayerBase& player() const { return player_; }

    void Attach(Board& board) override;
    engine::Routine PlayTurn(ShotExecutor& executor) override;
    void EndTurn(ShotExecutor& executor) override;

    // The board as the computer sees it now, from the player's seat.
    ComputerBoard Snapshot();

private:
    CarromPlayerBase& player_;

public:
    Constant::GameDifficulty difficulty;
    // Told of every planned turn with the board it was planned on and the random source as it stood
    // before planning, so that a measurement can replay the same turn at other levels. Not called
    // when empty; it must not draw from the game's source.
    std::function<void(const ComputerBoard&, const ComputerTurn&, const engine::Random& before)>
        onTurnPlanned;
    // The source the plans draw from; null: the Application's. A mode whose shots must be replayed
    // elsewhere (the bot match, on the server) hands in a stream nothing else draws from.
    engine::Random* random = nullptr;

private:
    engine::Routine ComputerTurnRoutine(ShotExecutor& executor);
    // The aiming points on the player's current board.
    std::array<engine::GameObject*, 4> hardAimPoints_{};
};

}  // namespace Carrom
