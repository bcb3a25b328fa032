#pragma once
// The computer opponent's sixth level, Master: it plans every shot by search (ShotSearch) on copies
// of the board with the game's own physics and judge, then glides the knob, aims and shoots through
// the player's executor with the thinking pauses of VERY_HARD.
//
// The planning budget is a time in milliseconds (a setting); it is turned into a fixed number of
// simulated shots with shotsPerMs, so the shot chosen depends on the board and the budget only, never
// on the machine's speed or how the threads were scheduled. shotsPerMs is measured on the machine
// the game is tuned on (play/bench: carrom_master_bench) so that a turn keeps within its time there.
//
// With a window the planning runs beside the frame loop during the thinking pause, which is longer
// than any budget, so the game keeps drawing; headless it runs inside the frame, so a simulated game's
// frames never depend on how long the planning took. Either way the shot is the same.
// Main thread only; the planner and the search's workers touch nothing but their board copies.
#include <future>
#include <memory>

#include "board/Shot.h"
#include "play/search/ShotSearch.h"
#include "play/search/ShotSimulator.h"

namespace Carrom {

class CarromPlayerBase;
class ThreadPool;

struct MasterSettings {
    static constexpr int kDefaultBudgetMs = 300;
    static constexpr int kMinBudgetMs = 20;
    static constexpr int kMaxBudgetMs = 10000;
    // Planning time per turn.
    int budgetMs = kDefaultBudgetMs;
    // Simulated shots per millisecond of budget (see above).
    double shotsPerMs = 1.0;
    // Worker threads besides the main thread; -1: one fewer than the machine's cores, at most 7.
    int workers = -1;

    // The budget in simulated shots.
    int ShotBudget() const;
};

// What one planned turn did, for the simulator's figures and the tests.
struct MasterTurnRecord {
    Shot shot;
    double planningMs = 0;
    int simulated = 0;
    bool foul = false;  // the chosen shot's own simulation was judged a foul
};

class MasterShotSource : public ShotSource {
public:
    MasterShotSource(CarromPlayerBase& player, MasterSettings settings, SimulationRules rules = {});
    ~MasterShotSource() override;

    engine::Routine PlayTurn(ShotExecutor& executor) override;
    void EndTurn(ShotExecutor& executor) override;

    // Plans the shot for the player's board as it stands now (every piece still).
    MasterTurnRecord Plan();
    // Plans the shot for `board`; touches nothing of the scene, so any one thread may call it.
    MasterTurnRecord Plan(const BoardSnapshot& board);

    const MasterSettings& settings() const { return settings_; }
    // Every planned turn of this source, in order.
    const std::vector<MasterTurnRecord>& turns() const { return turns_; }

private:
    engine::Routine TurnRoutine(ShotExecutor& executor);

    CarromPlayerBase& player_;
    MasterSettings settings_;
    ShotSimulator simulator_;
    std::unique_ptr<ThreadPool> pool_;
    std::unique_ptr<ShotSearch> search_;
    std::vector<MasterTurnRecord> turns_;
    // A planning running beside the frame loop; waited for when replaced or destroyed.
    std::future<MasterTurnRecord> pending_;
};

}  // namespace Carrom
