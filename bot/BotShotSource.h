#pragma once
// The bot's shots: the computer opponent's, at the skill the game server gave the bot user, made to
// look like a person's — a thinking pause before the shot, a skill that swings from shot to shot, a
// feint with the knob now and then, and a rare departure from the match.
//
// Two random streams: `match` decides everything that changes the outcome (the departure, the skill
// swing, the computer's plan and aim), so that the game server can recompute the bot's shots from
// the seed it issued; `looks` only the pauses and feints, which move nothing on the board.
#include <functional>
#include <memory>

#include "board/Shot.h"
#include "common/Constant.h"
#include "play/ComputerShotSource.h"

namespace engine {
class Random;
}

namespace CarromOnlineBot {

// The skill a shot is played at once the swing of `level` has run (each swing draws again).
Carrom::Constant::GameDifficulty SwingLevel(Carrom::Constant::GameDifficulty level, engine::Random& match);
// A server-given skill outside 0..4 taken to the nearest valid one.
Carrom::Constant::GameDifficulty BotLevel(int botIntelligencyType);

class BotShotSource : public Carrom::ShotSource {
public:
    // Bot turns between departure draws: 60 to 599 seconds of a person's match at about 15 s a turn.
    static constexpr int kMinTurnsBetweenLeaveDraws = 4;
    static constexpr int kMaxTurnsBetweenLeaveDraws = 40;

    BotShotSource(Carrom::CarromPlayerBase& player, Carrom::Constant::GameDifficulty level,
                  engine::Random& match, engine::Random& looks);

    // Seconds left in the turn (the thinking pause is shorter with little time left).
    std::function<double()> secondsLeft;
    // The bot leaves the match instead of shooting.
    std::function<void()> onLeave;
    // No pauses or feints (the server's replay, the simulator): the same shots, sooner.
    bool instant = false;
    // Leave draws off (the simulator's ladder measures skill, not departures).
    bool mayLeave = true;

    void Attach(Carrom::Board& board) override { computer_.Attach(board); }
    engine::Routine PlayTurn(Carrom::ShotExecutor& executor) override;
    void EndTurn(Carrom::ShotExecutor& executor) override { computer_.EndTurn(executor); }

    Carrom::Constant::GameDifficulty level() const { return level_; }
    // The bot turns so far, and the one at which it next considers leaving.
    int turns() const { return turns_; }
    int nextLeaveDraw() const { return nextLeaveDraw_; }
    void RestoreTurns(int turns, int nextLeaveDraw) {
        turns_ = turns;
        nextLeaveDraw_ = nextLeaveDraw;
    }

private:
    double ThinkingPause();

    Carrom::CarromPlayerBase& player_;
    Carrom::Constant::GameDifficulty level_;
    engine::Random& match_;
    engine::Random& looks_;
    Carrom::ComputerShotSource computer_;
    int turns_ = 0;
    int nextLeaveDraw_ = 0;
};

}  // namespace CarromOnlineBot
