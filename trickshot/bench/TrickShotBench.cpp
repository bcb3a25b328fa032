// The solver's time per level and the server's cost of one replayed claim, on shipped levels from
// the easiest to the hardest. `carrom trickshot --solve` prints the time of every shipped level.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "trickshot/ShippedLevels.h"
#include "trickshot/TrickShotReplay.h"
#include "trickshot/TrickShotSolver.h"

namespace {

const std::vector<CarromTrickShot::ShippedLevel>& Shipped() {
    static const std::vector<CarromTrickShot::ShippedLevel> levels = [] {
        std::ifstream in(CARROM_LEVELS_FILE);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = CarromTrickShot::ParseShippedLevels(text.str(), error);
        return parsed ? *parsed : std::vector<CarromTrickShot::ShippedLevel>{};
    }();
    return levels;
}

const CarromTrickShot::ShippedLevel& Level(int64_t id) {
    for (const auto& l : Shipped())
        if (l.level.id == id) return l;
    return Shipped().front();
}

// Arguments: level id, worker threads besides the caller.
void BM_SolveLevel(benchmark::State& state) {
    const auto& level = Level(state.range(0));
    CarromTrickShot::SolverOptions options;
    options.workers = static_cast<int>(state.range(1));
    int simulated = 0;
    for (auto _ : state) {
        std::string error;
        const auto solution = CarromTrickShot::SolveLevel(level.level, options, error);
        if (!solution) state.SkipWithError(error.c_str());
        simulated = solution ? solution->simulated : 0;
    }
    state.counters["men"] = static_cast<double>(level.level.trickShotMens.size());
    state.counters["simulated"] = simulated;
}
BENCHMARK(BM_SolveLevel)
    ->ArgsProduct({{1, 20, 30, 38}, {0, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReplayClaim(benchmark::State& state) {
    const auto& level = Level(state.range(0));
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(CarromTrickShot::ReplayLevel(level.level, *level.solution, error));
    }
}
BENCHMARK(BM_ReplayClaim)->Arg(1)->Arg(38)->Unit(benchmark::kMillisecond);

}  // namespace
