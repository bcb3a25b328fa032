/*
 * Builds a board without pictures and drives it in frames of a sixtieth of a second. Physics,
 * resources and the recording sound service are registered before the board is built. A shot and
 * the wait for rest are separate calls, so a test can look at the board between them.
 */
#include "board/tests/BoardFixture.h"

namespace Carrom::testing {

std::shared_ptr<engine::Resources> TestResources() {
    return std::make_shared<engine::Resources>(
        std::vector<std::filesystem::path>{CARROM_ASSET_DIR, std::string(CARROM_SOURCE_DIR) + "/assets"});
}

BoardWorld::BoardWorld(BoardOptions options, uint64_t seed)
    : app(engine::ApplicationConfig{.seed = seed, .fixedDeltaTime = BoardDimensions::kFixedStepSeconds}) {
    engine::PhysicsWorld::Install(app);
    app.services().Register<engine::Resources>(TestResources());
    auto recorded = std::make_shared<RecordedBoardSounds>();
    sounds = recorded.get();
    app.services().Register<BoardSounds>(recorded);
    options.withPictures = false;
    board = &BuildBoard(app, options);
    Frames(1);
}

void BoardWorld::PlaceAndShoot(float x, engine::Vec2 direction, float pull, int player) {
    Striker& s = striker(player);
    bool shown = false;
    s.Show([&](bool) { shown = true; });
    app.RunUntil([&] { return shown; }, 600, kFrame);
    slider(player).Activate();
    // Set only after the wait for the glide, which would otherwise still be carrying the striker
    // towards DefaultPosition.
    slider(player).SetKnobPosition({x, 0});
    Frames(1);
    s.MoveStriker(engine::Vec3{direction.Normalized(), 0}, pull);
}

double BoardWorld::SettleSeconds(double maxSeconds) {
    const double start = app.time().time;
    // One frame first: the force of the shot acts in the next physics step.
    Frames(1);
    // The limit is counted in frames, so the default 30 s gives about 1800; -1 cannot be mistaken
    // for a time taken.
    const bool settled = app.RunUntil([&] { return board->IsEveryPieceStill(); },
                                      static_cast<int>(maxSeconds / kFrame), kFrame);
    return settled ? app.time().time - start : -1;
}

void BoardWorld::ClearMen() {
    for (CarromMen* m : board->carromMens) {
        m->gameObject().SetActive(false);
        m->menStatus = MenStatus::POCKED;
    }
}

}  // namespace Carrom::testing
