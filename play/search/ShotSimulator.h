#pragma once
// Plays shots on a copy of a board, headless, with the game's own pieces and judge: a fresh
// engine::Application per shot builds the board with BuildBoard, lays the men out from a BoardSnapshot,
// places and shoots the striker through a ShotExecutor, runs frames until the mode's still check holds,
// then judges with ShotJudge and the mode's JudgePolicy, and replays the judgement on the copy the way
// the play manager does (so men put back on the board land where they would).
//
// Used by the master opponent's search, and by anything that must know what a shot does without a
// scene: checking a claimed sequence of shots, solving a trick shot.
//
// Threading: a ShotSimulator holds only its rules; Play builds everything it touches, so one
// simulator may be used from several threads at once. Nothing is shared with a live board.
// Deterministic: the same snapshot and shot give the same outcome.
#include <optional>
#include <string>
#include <vector>

#include "board/PiecePolicy.h"
#include "board/Shot.h"
#include "common/PlayerDetail.h"
#include "engine/core/Math.h"
#include "play/MatchTable.h"
#include "play/PlayMode.h"
#include "play/ShotJudge.h"

namespace Carrom {

class Board;
struct CarromDesign;

// One man of a snapshot; index-aligned with the table's men.
struct SnapshotMan {
    engine::Vec2 position{};  // relative to the board's centre; read only for men on the board
    // Contacts already damped by the break (CarromMen::carromToCarromCollisionCount).
    int contacts = 0;
};

// A board between shots: what the rules know (the table) and where the men lie.
struct BoardSnapshot {
    MatchTable table;
    std::vector<SnapshotMan> men;  // index-aligned with table.men
    int shooter = 0;               // seat to shoot: 0 near, 1 far

    // The live board and table as they stand now (every piece still), with `shooter` to play.
    static BoardSnapshot Capture(const Board& board, const MatchTable& table, int shooter);
};

// What a mode hands the simulator: the rules the play core would use and what the judge is told.
struct SimulationRules {
    JudgePolicy rules;
    MenPolicy men;
    StrikerPolicy striker;
    StillCheck stillCheck = StillCheck::ShooterAndMen;
    std::string gameType = "LOCAL";
    int userId = 0;
    // Frames of this length, as the game and `carrom simulate` run them.
    double frameSeconds = 1.0 / 60;
    // A shot not still after this many game seconds is given up (SimulatedShot::settled false).
    double maxShotSeconds = 30;
    // Board::safePointsLeftHalf for the copies (where returned men land).
    bool safePointsLeftHalf = false;

    static SimulationRules FromMode(const PlayMode& mode);
};

// A seat's striker line on a fresh board (the same for every board of the same build).
struct SeatGeometry {
    float baselineY = 0;       // the striker's DefaultPosition y, relative to the board's centre
    float minX = 0, maxX = 0;  // the knob's range
    float strikerRadius = 0;
    float manRadius = 0;
    std::array<engine::Vec2, 4> holes{};  // pocket centres, relative to the board's centre
};

struct SimulatedShot {
    Shot shot;
    bool launched = false;  // false: the pull was below the shortest shot, nothing was judged
    bool settled = false;   // every piece came to rest within maxShotSeconds
    ShotFacts facts;
    ShotJudgement judgement;  // valid when launched and settled
    BoardSnapshot after;      // the board once judged; `shooter` is the judge's next player
    double simSeconds = 0;    // game seconds from the shot to the judging
};

class ShotSimulator {
public:
    explicit ShotSimulator(SimulationRules rules = {}) : rules_(std::move(rules)) {}

    const SimulationRules& rules() const { return rules_; }

    // A new game's board: every man at its opening place, the table reset for `style`, `player1` in
    // seat 0 and `player2` in seat 1, seat 0 to shoot.
    BoardSnapshot Opening(Constant::GameStyle style, const PlayerDetail& player1,
                          const PlayerDetail& player2) const;
    // The same with the men of a design (checked by ParseCarromDesign), in its order; the queen sits
    // at the centre as on a board built from it.
    static BoardSnapshot Opening(const CarromDesign& design, Constant::GameStyle style,
                                 const PlayerDetail& player1, const PlayerDetail& player2);
    SeatGeometry Geometry(int seat) const;

    // Plays `shot` by the snapshot's shooter. The knob is clamped to the slider as in the game; a shot
    // with a value that is not finite, or a snapshot whose shooter is not 0 or 1 or whose men and
    // table differ in length, plays nothing (launched false). Men beyond the board's nineteen are
    // ignored; with fewer, the board's other men are taken off.
    SimulatedShot Play(const BoardSnapshot& board, const Shot& shot) const;
    // Plays `shots` in order from `start`, each by whoever the judge said shoots next; stops after
    // the shot that ends the game, or at a shot that did not launch or settle (which is the last
    // entry). The answer has one entry per shot played.
    std::vector<SimulatedShot> PlaySequence(const BoardSnapshot& start, const std::vector<Shot>& shots) const;

private:
    SimulationRules rules_;
};

}  // namespace Carrom
