// The "TrickShot" scene headless, on the real board and judge: the level clock and its stars, a win
// and the result card's buttons, the stars kept across attempts, and a level that is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/Board.h"
#include "engine/core/Application.h"
#include "trickshot/LoggedShotSource.h"
#include "trickshot/PlayManager.h"
#include "trickshot/ShippedLevels.h"
#include "trickshot/TrickShotScene.h"
#include "trickshot/WinLosePopUp.h"

namespace CarromTrickShot {
namespace {

using Carrom::TrickShot;

TrickShot Level(int id, int maxTime, std::vector<Carrom::TrickShotMen> men, int requiredStar = 0) {
    TrickShot t;
    t.id = id;
    t.maxTime = maxTime;
    t.requiredStar = requiredStar;
    t.trickShotMens = std::move(men);
    return t;
}

struct Scene {
    engine::Application app{engine::ApplicationConfig{1, 1.0 / 120, true}};
    PlayManager* manager = nullptr;
    WinLosePopUp* card = nullptr;
    std::vector<AttemptResult> results;

    Scene(const TrickShot& level, std::vector<Carrom::GameServer::ShotValue> shots,
          std::vector<TrickShot> levels = {}) {
        auto source = std::make_unique<LoggedShotSource>(
            std::move(shots), [this] { return manager ? manager->ClockSeconds() : 0.0; });
        const auto objects = BuildTrickShotScene(app, &level, std::move(source), false);
        manager = objects.manager;
        card = objects.winLosePopUp;
        manager->levels = levels.empty() ? std::vector<TrickShot>{level} : std::move(levels);
        manager->onAttemptEnded = [this](const AttemptResult& r) { results.push_back(r); };
    }
    // Runs until the level clock has counted `seconds`, at most `bound` frames.
    bool RunToClock(double seconds) {
        return app.RunUntil([&] { return manager->ClockRunning() && manager->ClockSeconds() >= seconds; },
                            static_cast<int>((seconds + 10) * 60));
    }
    bool RunToResult(size_t count = 1) {
        return app.RunUntil([&] { return results.size() >= count; }, 200 * 60);
    }
};

// Two men far apart, no shots: only the clock moves.
const TrickShot kIdle = Level(1, 120, {{0, -0.3f, 0.4f}, {1, 0.3f, 0.4f}});

TEST(TrickShotPlay, TheClockLowersTheStarsAndEndsTheAttempt) {
    Scene s(kIdle, {});
    const struct {
        double clock;
        int stars;
    } checks[] = {{0.5, 3}, {35.5, 3}, {36.5, 2}, {83.5, 2}, {84.5, 1}, {119.5, 1}};
    for (const auto& c : checks) {
        ASSERT_TRUE(s.RunToClock(c.clock)) << c.clock;
        EXPECT_EQ(s.manager->currentStar, c.stars) << "after " << c.clock << " s";
        EXPECT_TRUE(s.results.empty());
    }
    ASSERT_TRUE(s.RunToResult());
    EXPECT_FALSE(s.results[0].cleared);
    EXPECT_EQ(s.results[0].stars, 0);
    EXPECT_NEAR(s.results[0].seconds, 120, 0.05);
    EXPECT_TRUE(s.card->isShow);
    EXPECT_EQ(s.card->title, "Try Again");
    EXPECT_EQ(s.card->stars, 0);
}

// The first shipped level and the shot that clears it.
ShippedLevel FirstShipped() {
    std::ifstream in(CARROM_LEVELS_FILE);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto levels = ParseShippedLevels(text.str(), error);
    if (!levels || levels->empty() || !levels->front().solution) {
        ADD_FAILURE() << "no shipped levels: " << error;
        return {};
    }
    return levels->front();
}

TEST(TrickShotPlay, AWinShowsTheCardAndNextOpensOnlyWithEnoughStars) {
    const struct {
        int nextRequires, nextMaxTime;
        bool hasNext;
    } rows[] = {{3, 60, true}, {4, 60, false}, {3, 0, false} /* a next level that is refused */};
    for (const auto& r : rows) {
        const ShippedLevel shipped = FirstShipped();
        TrickShot first = shipped.level;
        first.id = 1;
        const TrickShot second = Level(2, r.nextMaxTime, {{0, 0.2f, 0.2f}}, r.nextRequires);
        Scene s(first, shipped.solution->shots, {first, second});
        ASSERT_TRUE(s.RunToResult());
        EXPECT_TRUE(s.results[0].cleared);
        EXPECT_EQ(s.results[0].stars, 3);
        EXPECT_EQ(s.results[0].shots, 1);
        EXPECT_EQ(s.card->title, "CONGRATULATIONS!");
        EXPECT_EQ(s.card->stars, 3);
        EXPECT_EQ(s.card->hasNextLevel, r.hasNext) << r.nextRequires;
        EXPECT_EQ(s.manager->levels[0].star, 3);

        s.card->OnClick(3);
        EXPECT_FALSE(s.card->isShow);
        if (r.hasNext) {
            EXPECT_EQ(s.manager->level.id, 2);
            ASSERT_NE(s.manager->carromBoard, nullptr);
            EXPECT_EQ(s.manager->carromBoard->carromMens.size(), 1u);
        } else {
            EXPECT_EQ(s.manager->level.id, 1);  // no next level: back to the list, which this app lacks
        }
    }
}

TEST(TrickShotPlay, AReplayStartsAtThreeStarsAndATimeOutLowersNothing) {
    const ShippedLevel shipped = FirstShipped();
    Scene s(shipped.level, shipped.solution->shots);
    ASSERT_TRUE(s.RunToResult());
    ASSERT_EQ(s.manager->levels[0].star, 3);

    // Replay with no shots left: the clock runs out.
    s.card->OnClick(1);
    EXPECT_EQ(s.manager->currentStar, 3);
    ASSERT_TRUE(s.RunToResult(2));
    EXPECT_FALSE(s.results[1].cleared);
    EXPECT_EQ(s.results[1].stars, 0);
    EXPECT_EQ(s.manager->levels[0].star, 3);
    // The next attempt starts from three stars again, not from the 0 the last one ended on.
    s.card->OnClick(1);
    EXPECT_EQ(s.manager->currentStar, 3);
    ASSERT_TRUE(s.RunToClock(0.5));
    EXPECT_EQ(s.manager->currentStar, 3);
}

TEST(TrickShotPlay, ALevelThatCannotBePlayedIsNotLaidOut) {
    for (const TrickShot& bad :
         {Level(1, 0, {{0, 0, 0}}), Level(2, -5, {{0, 0, 0}}), Level(3, 60, {{0, 0, 3}}),
          Level(4, 60, {{0, 0.1f, 0.1f}, {1, 0.1f, 0.1f}}), Level(5, 60, {})}) {
        Scene s(bad, {{0.5, 0, 1, 0.5, 0}});
        s.app.RunFrames(600);
        EXPECT_EQ(s.manager->carromBoard, nullptr) << bad.id;
        EXPECT_FALSE(s.manager->ClockRunning()) << bad.id;
        EXPECT_TRUE(s.results.empty()) << bad.id;
    }
}

}  // namespace
}  // namespace CarromTrickShot
