/*
 * Plays a computer turn chosen by search. TurnRoutine snapshots the board, gets a shot from Plan,
 * and then glides, aims and shoots through the executor with pauses between. With a window the
 * search runs on another thread and the coroutine polls pending_ once a frame; headless it runs
 * inline. Both paths use the same pool_ and search_, so two plans must not overlap.
 */
#include "play/MasterShotSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "board/Board.h"
#include "board/ShotExecutor.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "play/CarromPlayerBase.h"
#include "play/ComputerOpponent.h"
#include "play/search/ThreadPool.h"

namespace Carrom {

int MasterSettings::ShotBudget() const {
    // The time is clamped before scaling and the shot count has its own floor. At 1.0 shots per ms
    // a budget of 300 gives 300 shots, while 5 is raised to 20 ms and then to 24 shots.
    const int ms = std::clamp(budgetMs, kMinBudgetMs, kMaxBudgetMs);
    return std::max(24, static_cast<int>(std::lround(ms * shotsPerMs)));
}

MasterShotSource::MasterShotSource(CarromPlayerBase& player, MasterSettings settings, SimulationRules rules)
    : player_(player), settings_(settings), simulator_(std::move(rules)) {}

MasterShotSource::~MasterShotSource() {
    // The running task uses members of this object, so they must outlive it. wait() is used
    // because get() would rethrow a planning error out of the destructor.
    if (pending_.valid()) pending_.wait();
}

MasterTurnRecord MasterShotSource::Plan() {
    MasterTurnRecord record = Plan(BoardSnapshot::Capture(player_.board(), *player_.table, player_.seat));
    // Only this overload records the turn itself; the one taking a board leaves turns_ alone, so
    // the threaded path appends its result later on the coroutine's side.
    turns_.push_back(record);
    return record;
}

MasterTurnRecord MasterShotSource::Plan(const BoardSnapshot& board) {
    // Built on the first plan and kept, so later turns reuse the same workers.
    if (!pool_) {
        int workers = settings_.workers;
        // hardware_concurrency() may return 0 when the count is unknown; that becomes -1 and is
        // clamped to no extra workers. Eight threads give 7, and so do sixteen.
        if (workers < 0)
            workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 7);
        pool_ = std::make_unique<ThreadPool>(workers);
        search_ = std::make_unique<ShotSearch>(simulator_, *pool_);
    }
    // The time taken is only reported; the search is limited by shotBudget.
    const auto start = std::chrono::steady_clock::now();
    SearchOptions options;
    options.shotBudget = settings_.ShotBudget();
    const SearchResult result = search_->Search(board, options);
    MasterTurnRecord record;
    record.simulated = result.simulated;
    if (result.best) {
        record.shot = result.best->candidate.shot;
        record.foul = result.best->foul;
    } else {
        // No candidate at all (no free baseline point): straight up the board from the middle.
        const float forward = simulator_.Geometry(board.shooter).baselineY < 0 ? 1.f : -1.f;
        record.shot = Shot{0, engine::Vec3{0, forward, 0}, 1.0f};
    }
    record.planningMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (engine::LogEnabled(engine::LogLevel::Debug))
        engine::Log(engine::LogLevel::Debug, "master: " + std::to_string(record.simulated) +
                                                 " shots simulated in " + std::to_string(record.planningMs) +
                                                 " ms");
    return record;
}

engine::Routine MasterShotSource::PlayTurn(ShotExecutor& executor) {
    executor.slider->ResetKnob();
    executor.striker->StrikerCirclesDismiss();
    executor.striker->SetSelectedStriker("Common");
    co_await TurnRoutine(executor);
}

void MasterShotSource::EndTurn(ShotExecutor& executor) {
    executor.slider->Deactivate();
    executor.slider->Hide();
}

engine::Routine MasterShotSource::TurnRoutine(ShotExecutor& executor) {
    const LevelParameters waits = ComputerOpponent::Parameters(Constant::GameDifficulty::VERY_HARD);
    MasterTurnRecord plan;
    if (player_.app().config().headless) {
        plan = Plan();
        co_await engine::WaitForSeconds{waits.thinkWaitSeconds};
    } else {
        // The right side of the assignment below runs first, so without this wait the old and the
        // new task would use search_ at once. The old result is dropped.
        if (pending_.valid()) pending_.wait();  // a turn taken away while it planned
        // The snapshot is taken in the capture list, on this thread and before the task starts, so
        // the task does not read the live pieces.
        pending_ = std::async(std::launch::async,
                              [this, board = BoardSnapshot::Capture(player_.board(), *player_.table,
                                                                    player_.seat)] { return Plan(board); });
        co_await engine::WaitForSeconds{waits.thinkWaitSeconds};
        // A zero timeout only asks whether the plan is ready, so frames go on. Planning overlaps
        // the pause, and extra frames are spent only if it takes longer.
        while (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            co_await engine::WaitForNextFrame{};
        // get() leaves pending_ invalid, so neither the next turn nor the destructor waits on it
        // again.
        plan = pending_.get();
        turns_.push_back(plan);
    }
    co_await executor.GlideTo(plan.shot.knobX);
    co_await engine::WaitForSeconds{waits.shortWaitSeconds};
    executor.Aim(plan.shot.direction, plan.shot.pull);
    co_await engine::WaitForSeconds{waits.longWaitSeconds};
    Striker& s = *executor.striker;
    if (!executor.Shoot(plan.shot.direction, plan.shot.pull)) {
        // Every planned pull is at least the shortest shot; should one not launch, the turn must
        // still end, so the striker goes straight up the board.
        const float forward = s.DefaultPosition.y < 0 ? 1.f : -1.f;
        executor.Shoot(engine::Vec3{0, forward, 0}, 1.0f);
    }
}

}  // namespace Carrom
