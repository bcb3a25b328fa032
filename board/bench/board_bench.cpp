// Board speed goals: one physics step with the full nineteen-man opening in play (at most 20 µs), and
// a full-power break resolved headless until everything is still (at most 20 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/BoardSetup.h"
#include "board/CarromMen.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"

using namespace Carrom;
namespace D = BoardDimensions;

namespace {

struct Table {
    engine::Application app{engine::ApplicationConfig{.seed = 7, .fixedDeltaTime = D::kFixedStepSeconds}};
    Board* board = nullptr;

    Table() {
        engine::PhysicsWorld::Install(app);
        app.services().Register<engine::Resources>(std::make_shared<engine::Resources>(
            std::vector<std::filesystem::path>{std::string(CARROM_SOURCE_DIR) + "/assets"}));
        BoardOptions options;
        options.design = "CarromDesign/Local/Carrom";
        options.withPictures = false;
        board = &BuildBoard(app, options);
        app.Frame(1.0 / 60);
    }
    // The opening, and the striker shot at full power from just right of centre into the pack.
    void Break() {
        board->ResetMenToOpening();
        Striker& s = *board->strikers[0];
        s.StopAllCoroutines();
        s.IsMoving = false;
        s.IsPocked = false;
        s.body()->SetVelocity({0, 0});
        s.transform().SetPosition(s.DefaultPosition);
        s.ShowStricker();
        board->sliders[0]->Activate();
        board->sliders[0]->SetKnobPosition({0.12f, 0});
        s.MoveStriker({-0.04f, 1, 0}, Striker::MaxDragDistance);
    }
};

}  // namespace

// One physics step (with the frame's component updates around it) in the busiest part of a break:
// the first half second after the striker reaches the pack.
static void BM_PhysicsStepFullOpening(benchmark::State& state) {
    Table t;
    const double h = D::kFixedStepSeconds;
    int step = 0;
    t.Break();
    for (auto _ : state) {
        if (step == 60) {
            state.PauseTiming();
            t.Break();
            step = 0;
            state.ResumeTiming();
        }
        t.app.Frame(h);
        ++step;
    }
    state.counters["men"] = static_cast<double>(t.board->carromMens.size());
}
BENCHMARK(BM_PhysicsStepFullOpening)->Unit(benchmark::kMicrosecond);

// A full-power break from the shot until every piece is still, at 60 frames per second.
static void BM_FullPowerBreakUntilStill(benchmark::State& state) {
    Table t;
    double gameSeconds = 0;
    for (auto _ : state) {
        t.Break();
        const double start = t.app.time().time;
        t.app.Frame(1.0 / 60);
        t.app.RunUntil([&] { return t.board->IsEveryPieceStill(); }, 60 * 30, 1.0 / 60);
        gameSeconds = t.app.time().time - start;
    }
    state.counters["game_s"] = gameSeconds;
}
BENCHMARK(BM_FullPowerBreakUntilStill)->Unit(benchmark::kMillisecond);
