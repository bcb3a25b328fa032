#pragma once
// What a play mode hands the shared play core: its rules, how its pieces behave, how a game starts,
// when a shot is over and its turn clock. Local play's values are the defaults; the online, bot and
// trick-shot modes hand in their own instead of copying the core.
#include <functional>

#include "board/PiecePolicy.h"
#include "play/MatchTable.h"
#include "play/ShotJudge.h"

namespace Carrom {

// When the core takes a shot for finished and judges it.
enum class StillCheck {
    // The shooter's striker and every man report they have stopped (their IsMoving flags).
    ShooterAndMen,
    // Board::IsEveryPieceStill: every active man stopped and slower than its stop threshold, and no
    // striker moving.
    EveryPiece,
};

class Board;
class Striker;

// Whether the shot `shooter` played is over by `check`.
bool IsShotOver(const Board& board, const Striker& shooter, StillCheck check);

struct PlayMode {
    // The judge's counts, free-style target and hooks.
    JudgePolicy rules;
    MenPolicy men;
    StrikerPolicy striker;

    // The seat that shoots first in a new game. Unset: the player with the lower id.
    std::function<int(const MatchTable&)> firstTurnSeat;
    // Game time from the board's set-up to the first turn (the "GAME STARTING..." message).
    double startDelaySeconds = 2;
    // Real time between the end of one turn and the start of the next.
    double turnChangeSeconds = 0.05;

    StillCheck stillCheck = StillCheck::ShooterAndMen;
    // Game seconds between polls of the still check (`IsEveryThingsStopTime`).
    double stillPollSeconds = 0.03;
    // Game seconds after which a shot is judged even if something still creeps; 0 waits for ever.
    double stillBoundSeconds = 0;
    // Game seconds between everything coming to rest and the judging.
    double judgeDelaySeconds = 0;
    // Watch for the end of a shot on every physics step, judge on the step everything came to rest
    // and open the next turn a step later (turnChangeSeconds counted in steps), so that the judging
    // and the turn fall on the same steps whatever the frame rate: a mode whose matches are replayed
    // elsewhere. The poll, the bound and the judging delay are then counted in physics steps.
    bool judgesInSteps = false;

    // Seconds a player has to shoot; 0 for no clock. When it runs out before the shot the turn passes
    // (the mode's OnTurnTimedOut may do otherwise).
    double turnClockSeconds = 0;
};

}  // namespace Carrom
