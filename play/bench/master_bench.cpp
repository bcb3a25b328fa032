// The Master level's figures: shots simulated per second on one thread, and the planning time of one
// turn at the default budget over the pool MasterShotSource uses. MasterSettings::shotsPerMs is set
// from BM_PlanTurn so that a turn keeps within its budget on the machine the game is tuned on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "board/Striker.h"
#include "play/MasterShotSource.h"
#include "play/search/ShotSearch.h"
#include "play/search/ShotSimulator.h"
#include "play/search/ThreadPool.h"

namespace {

using namespace Carrom;

PlayerDetail Player(int id, MenType colour) {
    PlayerDetail p;
    p.id = id;
    p.menType = colour;
    return p;
}

// The opening after a break from the middle and one reply: men spread over the board.
BoardSnapshot MidGame(const ShotSimulator& sim) {
    BoardSnapshot board = sim.Opening(Constant::GameStyle::BLACK_OR_WHITE, Player(1, MenType::WHITE),
                                      Player(2, MenType::BLACK));
    const std::vector<SimulatedShot> played = sim.PlaySequence(
        board,
        {Shot{0, engine::Vec3{0, 1, 0}, Striker::MaxDragDistance}, Shot{0.2f, engine::Vec3{0, -1, 0}, 1.2f}});
    return played.back().after;
}

void BM_SimulateShot(benchmark::State& state) {
    const ShotSimulator sim;
    const BoardSnapshot board = MidGame(sim);
    ThreadPool pool(0);
    const ShotSearch search(sim, pool);
    const std::vector<CandidateShot> candidates = search.Candidates(board, 64);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim.Play(board, candidates[i++ % candidates.size()].shot));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimulateShot)->Unit(benchmark::kMillisecond);

void BM_PlanTurn(benchmark::State& state) {
    const ShotSimulator sim;
    const BoardSnapshot board = MidGame(sim);
    const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 7);
    ThreadPool pool(workers);
    const ShotSearch search(sim, pool);
    SearchOptions options;
    options.shotBudget = MasterSettings{}.ShotBudget();
    int simulated = 0;
    for (auto _ : state) simulated += search.Search(board, options).simulated;
    state.counters["shots_per_turn"] = static_cast<double>(simulated) / state.iterations();
    state.counters["shots_per_second"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["workers"] = workers + 1;
}
BENCHMARK(BM_PlanTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
