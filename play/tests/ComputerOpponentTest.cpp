// The computer opponent's planning on hand-made boards with a seeded random source: candidates,
// safe baseline points, hit points, the order of choice, the aim and the blind shot; and its circle
// sweep against Box2D's on a real board.
#include <gtest/gtest.h>

#include <set>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/BoardSetup.h"
#include "board/CarromMen.h"
#include "board/Striker.h"
#include "common/GameTags.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "play/ComputerOpponent.h"

namespace Carrom {
namespace {

namespace D = BoardDimensions;
using engine::Vec2;
using Level = Constant::GameDifficulty;
using CO = ComputerOpponent;

// Test boards are laid out in decimetres of the real board.
constexpr float kDm = 10 * D::kUnitsPerCm;

constexpr Level kLevels[] = {Level::VERY_EASY, Level::EASY, Level::MEDIUM, Level::HARD, Level::VERY_HARD};

// The computer plays from the top baseline with black, like player 2 of a computer game.
ComputerBoard EmptyBoard(Constant::GameStyle style = Constant::GameStyle::BLACK_OR_WHITE) {
    ComputerBoard b;
    const float c = D::kPocketCentre;
    b.targets = {Vec2{-c, -c},
                 Vec2{c, -c},
                 Vec2{c, c},
                 Vec2{-c, c},
                 Vec2{-c - 0.05f, -c - 0.05f},
                 Vec2{c + 0.05f, -c - 0.05f},
                 Vec2{c + 0.05f, c + 0.05f},
                 Vec2{-c - 0.05f, c + 0.05f}};
    b.baselineY = D::kBaselineY;
    b.strikerPosition = {0, D::kBaselineY};
    b.strikerRadius = D::kStrikerRadius;
    b.minX = -D::kBaselineHalfTravel;
    b.maxX = D::kBaselineHalfTravel;
    b.colour = MenType::BLACK;
    b.style = style;
    return b;
}

int AddMan(ComputerBoard& b, MenType type, Vec2 at, MenStatus status = MenStatus::NOT_POCKED) {
    ComputerMan m;
    m.index = static_cast<int>(b.men.size());
    m.menType = type;
    m.menStatus = status;
    m.position = at;
    m.radius = D::kManRadius;
    m.solid = status == MenStatus::NOT_POCKED;
    b.men.push_back(m);
    return m.index;
}

TEST(ComputerOpponent, CandidatesNeverLeaveTheQueenAlone) {
    struct Case {
        const char* name;
        Constant::GameStyle style;
        MenStatus queen;
        int collected;
        const char* board;     // men on the board after the queen, in creation order
        const char* expected;  // candidate kinds in order
    } cases[] = {
        {"own men, queen on board, nothing collected", Constant::GameStyle::BLACK_OR_WHITE,
         MenStatus::NOT_POCKED, 0, "WBBW", "BB"},
        {"queen joins once a man is collected", Constant::GameStyle::BLACK_OR_WHITE, MenStatus::NOT_POCKED, 1,
         "WBBW", "QBB"},
        {"last own man kept while the queen is on board", Constant::GameStyle::BLACK_OR_WHITE,
         MenStatus::NOT_POCKED, 1, "WBW", "Q"},
        {"last own man played once the queen is gone", Constant::GameStyle::BLACK_OR_WHITE,
         MenStatus::COVERED, 3, "WBW", "B"},
        {"FREE: black first, then white", Constant::GameStyle::FREE, MenStatus::POCKED, 2, "WBWB", "BBWW"},
        {"FREE: the last man with the queen on board", Constant::GameStyle::FREE, MenStatus::NOT_POCKED, 2,
         "W", "Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComputerBoard b = EmptyBoard(c.style);
        b.collectedMen = c.collected;
        AddMan(b, MenType::QUEEN, {0, 0}, c.queen);
        float x = -1 * kDm;
        for (const char* k = c.board; *k; ++k, x += 0.5f * kDm)
            AddMan(b, *k == 'W' ? MenType::WHITE : MenType::BLACK, {x, kDm});
        std::string got;
        for (int i : CO::GetPocketableMens(b))
            got += b.men[i].menType == MenType::QUEEN ? 'Q' : b.men[i].menType == MenType::WHITE ? 'W' : 'B';
        EXPECT_EQ(got, c.expected);
    }
}

TEST(ComputerOpponent, SafePointsKeepClearOfMenOnTheBaseline) {
    ComputerBoard b = EmptyBoard();
    const float clearance = D::kManRadius + D::kStrikerRadius + 0.01f;
    AddMan(b, MenType::WHITE, {0.5f * kDm, D::kBaselineY});
    // Just beyond the clearance from the baseline: ignored. A pocketed man anywhere: ignored.
    AddMan(b, MenType::BLACK, {-kDm, D::kBaselineY + clearance + 0.01f});
    AddMan(b, MenType::BLACK, {-0.5f * kDm, D::kBaselineY}, MenStatus::POCKED);
    const std::vector<float> safe = CO::GetSafeXPoints(b, 0.01f);
    ASSERT_FALSE(safe.empty());
    EXPECT_TRUE(std::is_sorted(safe.begin(), safe.end()));
    EXPECT_NEAR(safe.front(), b.minX, 1e-4);
    EXPECT_LT(safe.back(), b.maxX);
    for (float x : safe) EXPECT_GT(std::abs(x - 0.5f * kDm), clearance - 1e-5f) << x;
    // The blocked stretch is exactly the clearance either side, and nothing else is blocked.
    const size_t all = static_cast<size_t>(std::ceil((b.maxX - b.minX) / 0.01f));
    const size_t blocked = all - safe.size();
    EXPECT_NEAR(static_cast<double>(blocked), 2 * clearance / 0.01, 2.0);
}

TEST(ComputerOpponent, HitPointsLieBehindTheManAndDrawOnce) {
    ComputerBoard b = EmptyBoard();
    const int man = AddMan(b, MenType::BLACK, {kDm, kDm});
    engine::Random random(7), mirror(7);
    const Vec2 hole = b.targets[2];
    const auto points = CO::GetMenHitPoints(hole, b.men[man], 2, random);
    const float r = Vec2::Distance(points.front(), b.men[man].position);
    EXPECT_GE(r, D::kManRadius - 0.04f - 1e-5f);
    EXPECT_LE(r, D::kManRadius + 0.1f + 1e-5f);
    // A little over half the circle (the hole is near), one radius for all points, each at least as
    // far from the hole as the centre.
    EXPECT_GE(points.size(), 90u);
    EXPECT_LE(points.size(), 100u);
    for (Vec2 q : points) {
        EXPECT_NEAR(Vec2::Distance(q, b.men[man].position), r, 1e-4);
        EXPECT_GE(Vec2::Distance(hole, q), Vec2::Distance(hole, b.men[man].position));
    }
    mirror.Range(-0.04f, 0.1f);
    EXPECT_EQ(random.State(), mirror.State());
}

TEST(ComputerOpponent, EasyPrefersTheClearestPathVeryEasyVaries) {
    ComputerBoard b = EmptyBoard();
    // Man 0 sits behind a blocker as seen from the whole baseline (two men on every path); man 1 is
    // in the open further down.
    AddMan(b, MenType::BLACK, {0, 1.2f * kDm});
    AddMan(b, MenType::WHITE, {0, 1.9f * kDm});
    b.men[1].menType = MenType::WHITE;
    AddMan(b, MenType::BLACK, {1.5f * kDm, -1.5f * kDm});
    engine::Random random(3);
    const ComputerTurn easy = CO::PlanTurn(Level::EASY, b, random);
    ASSERT_TRUE(easy.chosen);
    EXPECT_EQ(easy.chosen->man, 2);
    EXPECT_EQ(easy.chosen->priority, 1);
    EXPECT_EQ(easy.knobX, easy.chosen->strickerPosition.x);

    std::set<int> chosen;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random r(seed);
        chosen.insert(CO::PlanTurn(Level::VERY_EASY, b, r).chosen->man);
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 2}));
}

TEST(ComputerOpponent, HarderLevelsAimBehindTheManAndPickADirectHit) {
    ComputerBoard b = EmptyBoard();
    AddMan(b, MenType::BLACK, {1.8f * kDm, 2.4f * kDm});  // near the top right pocket, open path
    AddMan(b, MenType::BLACK, {-0.3f * kDm, 0.2f * kDm});
    for (Level level : {Level::MEDIUM, Level::HARD, Level::VERY_HARD}) {
        SCOPED_TRACE(ToString(level));
        engine::Random random(11);
        const ComputerTurn turn = CO::PlanTurn(level, b, random);
        ASSERT_TRUE(turn.chosen);
        EXPECT_TRUE(turn.directHit);
        const ManPlan& p = *turn.chosen;
        const Vec2 centre = b.men[p.man].position, hole = b.targets[p.targetHole];
        // The contact point is on the far side of the man from its pocket.
        EXPECT_GT(Vec2::Distance(p.hitPosition, hole), Vec2::Distance(centre, hole));
        EXPECT_EQ(turn.knobX, p.strickerPosition.x);
        // The aim goes from the striker to the contact point.
        const Vec2 from{turn.knobX, b.baselineY};
        const ComputerAim aim = CO::Aim(turn, b, from, random);
        const Vec2 expected = (p.hitPosition - from).Normalized();
        EXPECT_NEAR(aim.direction.x, expected.x, 1e-5);
        EXPECT_NEAR(aim.direction.y, expected.y, 1e-5);
        EXPECT_GE(aim.pull, Striker::MinDragDistance);
    }
}

// The levels from MEDIUM up share their planning and differ in how they choose among the direct hits:
// MEDIUM by angle, HARD in black or white by the clearest path, VERY_HARD by the clearest path and
// then the nearest pocket, the angle only breaking their ties. On scattered boards they must choose
// differently (a final sort by angle alone made them choose alike, turn for turn).
TEST(ComputerOpponent, TheUpperLevelsChooseByTheirOwnPreferences) {
    int hardDiffersFromMedium = 0, veryHardDiffersFromHard = 0, multiple = 0;  // turns with direct hits
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        engine::Random scatter(seed);
        ComputerBoard b = EmptyBoard();
        for (int i = 0; i < 12; ++i)
            AddMan(b, i % 2 ? MenType::BLACK : MenType::WHITE,
                   Vec2{scatter.Range(-0.85f, 0.85f), scatter.Range(-0.7f, 0.7f)});
        const auto choose = [&](Level level) {
            engine::Random r(seed);
            return CO::PlanTurn(level, b, r);
        };
        const ComputerTurn medium = choose(Level::MEDIUM), hard = choose(Level::HARD),
                           veryHard = choose(Level::VERY_HARD);
        if (!hard.directHit || !veryHard.directHit) continue;
        ASSERT_TRUE(hard.chosen && veryHard.chosen);
        multiple += 1;
        hardDiffersFromMedium += medium.chosen && medium.chosen->man != hard.chosen->man;
        veryHardDiffersFromHard += veryHard.chosen->man != hard.chosen->man;
    }
    ASSERT_GT(multiple, 50);
    EXPECT_GT(hardDiffersFromMedium, 0);
    EXPECT_GT(veryHardDiffersFromHard, 0);
}

TEST(ComputerOpponent, AimTravelAndShortPulls) {
    ComputerBoard b = EmptyBoard();
    AddMan(b, MenType::BLACK, {0.1f, D::kBaselineY - 0.1f});
    const Vec2 striker{0, D::kBaselineY};
    ManPlan plan{0, 2, 1.0f, {0.1f, D::kBaselineY - 0.2f}, striker, 90, 5};
    const float d = Vec2::Distance(striker, b.men[0].position);
    // A 90 degree plan always gets the 0.6..1.5 extra, direct hit or not.
    for (bool direct : {true, false})
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            engine::Random random(seed);
            ComputerTurn turn{Level::MEDIUM, {plan}, plan, direct, 0};
            const float pull = CO::Aim(turn, b, striker, random).pull;
            EXPECT_GE(pull, 0.25f * (d + 1.0f + 0.6f) - 1e-5f);
            EXPECT_LE(pull, 0.25f * (d + 1.0f + 1.5f) + 1e-5f);
        }
    // Outside 70..105 only a missed direct hit adds 0.4..0.8; a direct one adds nothing.
    plan.angle = 150;
    engine::Random random(5);
    EXPECT_FLOAT_EQ(CO::Aim({Level::HARD, {plan}, plan, true, 0}, b, striker, random).pull,
                    Striker::GetDragableDistanceForTravelDistance(d + 1.0f));
    const float missed = CO::Aim({Level::HARD, {plan}, plan, false, 0}, b, striker, random).pull;
    EXPECT_GE(missed, 0.25f * (d + 1.4f) - 1e-5f);
    EXPECT_LE(missed, 0.25f * (d + 1.8f) + 1e-5f);
    // VERY_EASY: a man closer than 0.15 is played with a pull of 0.25, others at distance / 1.1.
    EXPECT_FLOAT_EQ(CO::Aim({Level::VERY_EASY, {plan}, plan, false, 0}, b, striker, random).pull, 0.25f);
    b.men[0].position = {1.1f * kDm, D::kBaselineY - 1.1f * kDm};
    EXPECT_FLOAT_EQ(CO::Aim({Level::VERY_EASY, {plan}, plan, false, 0}, b, striker, random).pull,
                    std::min(Vec2::Distance(striker, b.men[0].position) / 1.1f, 2.3f));
}

TEST(ComputerOpponent, BlindShotWithoutCandidates) {
    for (Level level : kLevels) {
        SCOPED_TRACE(ToString(level));
        ComputerBoard b = EmptyBoard();
        AddMan(b, MenType::QUEEN, {0, 0});
        AddMan(b, MenType::BLACK, {0.4f * kDm, D::kBaselineY});  // the last black, kept for after the queen
        AddMan(b, MenType::WHITE, {kDm, kDm});
        const std::vector<float> safe = CO::GetSafeXPoints(b, CO::Parameters(level).safePointStep);
        std::set<float> knobs;
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            engine::Random random(seed);
            const ComputerTurn turn = CO::PlanTurn(level, b, random);
            EXPECT_FALSE(turn.chosen);
            EXPECT_GE(turn.knobX, b.minX);
            EXPECT_LE(turn.knobX, b.maxX);
            const bool onSafePoint = std::find(safe.begin(), safe.end(), turn.knobX) != safe.end();
            if (level == Level::VERY_EASY || level == Level::EASY) {
                EXPECT_TRUE(onSafePoint);
            }
            knobs.insert(turn.knobX);
            const ComputerAim aim = CO::Aim(turn, b, {turn.knobX, b.baselineY}, random);
            EXPECT_GE(aim.pull, 0.15f);
            EXPECT_LE(aim.pull, 2.3f);
            EXPECT_LE(std::abs(aim.direction.x), 1.f);
            EXPECT_LE(std::abs(aim.direction.y), 1.f);
            EXPECT_EQ(aim.direction.z, 0.f);
        }
        EXPECT_GT(knobs.size(), 4u);
    }
}

// The planner's sweep counts the same men as a Box2D circle cast on the "CarromMen" layer.
TEST(ComputerOpponent, SweepAgreesWithBox2D) {
    engine::Application app(engine::ApplicationConfig{.seed = 1, .fixedDeltaTime = D::kFixedStepSeconds});
    BoardOptions options;
    options.withPictures = false;
    Board& board = BuildBoard(app, options);
    app.RunFrames(2, 1.0 / 60);
    auto& physics = app.Get<engine::PhysicsWorld>();
    const engine::LayerMask men = engine::LayerMask::Of(physics.LayerOf(kCarromMenLayer));
    ComputerBoard snapshot = EmptyBoard();
    for (CarromMen* m : board.carromMens) AddMan(snapshot, m->menType, m->transform().position().xy());
    engine::Random random(99);
    int touched = 0;
    for (int i = 0; i < 300; ++i) {
        const Vec2 from{random.Range(-2.2f, 2.2f) * kDm,
                        random.Range(-1.f, 1.f) > 0 ? D::kBaselineY : -D::kBaselineY};
        const Vec2 to{random.Range(-1.2f, 1.2f) * kDm, random.Range(-1.2f, 1.2f) * kDm};
        const float radius = D::kStrikerRadius + random.Range(-0.01f, 0.1f);
        const int expected = static_cast<int>(
            physics.CircleCastAll(from, radius, to - from, Vec2::Distance(from, to), men, false).size());
        EXPECT_EQ(CO::SweepCount(snapshot, from, radius, to - from, Vec2::Distance(from, to)), expected);
        touched += expected;
    }
    EXPECT_GT(touched, 300);
}

}  // namespace
}  // namespace Carrom
