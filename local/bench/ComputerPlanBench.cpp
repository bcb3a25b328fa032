// Planning one VERY_HARD computer turn (safe points, candidates, plans with their sweeps and hit
// points, the choice) on the boards a game goes through: the full opening ring and a half-cleared
// board. Goal: at most 2 ms per turn.
#include <benchmark/benchmark.h>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/BoardSetup.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "local/CarromPlayer.h"
#include "local/LocalScene.h"
#include "play/ComputerShotSource.h"

namespace {

using Carrom::Constant;

Carrom::ComputerBoard OpeningBoard(int clearedMen) {
    engine::Application app(engine::ApplicationConfig{
        .seed = 1, .fixedDeltaTime = Carrom::BoardDimensions::kFixedStepSeconds, .headless = true});
    CarromLocal::LocalGameSettings settings = CarromLocal::ComputerGameSettings(
        Constant::GameStyle::BLACK_OR_WHITE, Constant::GameDifficulty::VERY_HARD);
    settings.arrangement = 2;
    CarromLocal::LocalSceneObjects scene = CarromLocal::BuildLocalScene(app, &settings);
    app.RunFrames(2);
    Carrom::ComputerBoard board =
        static_cast<Carrom::ComputerShotSource&>(*scene.player2->shotSource).Snapshot();
    // Scatter the rest the way play does, so the plans see open paths as well as crowded ones.
    engine::Random random(7);
    for (int i = 0; i < static_cast<int>(board.men.size()); ++i) {
        Carrom::ComputerMan& m = board.men[i];
        if (i < clearedMen && m.menType != Carrom::MenType::QUEEN) {
            m.menStatus = Carrom::MenStatus::POCKED;
            m.solid = false;
        } else if (clearedMen > 0) {
            m.position = {random.Range(-3.f, 3.f), random.Range(-2.5f, 2.5f)};
        }
    }
    board.collectedMen = clearedMen / 2;
    return board;
}

void BM_PlanVeryHardTurn(benchmark::State& state) {
    const Carrom::ComputerBoard board = OpeningBoard(static_cast<int>(state.range(0)));
    engine::Random random(3);
    for (auto _ : state) {
        Carrom::ComputerTurn turn =
            Carrom::ComputerOpponent::PlanTurn(Constant::GameDifficulty::VERY_HARD, board, random);
        benchmark::DoNotOptimize(turn);
    }
    state.SetLabel(state.range(0) == 0 ? "opening ring" : "scattered, half cleared");
}
BENCHMARK(BM_PlanVeryHardTurn)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
