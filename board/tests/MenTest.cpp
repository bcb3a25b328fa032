// The man's rules: break damping by contact count, stop detection, the pocket wait (leave, re-enter),
// the slow-entry glide, the return-point search along the three lines, and Scale.
#include <gtest/gtest.h>

#include "board/tests/BoardFixture.h"
#include "common/GameTags.h"
#include "engine/render/SpriteRenderer.h"

using namespace Carrom;
using namespace Carrom::testing;
using engine::Vec2;
using engine::Vec3;
namespace D = BoardDimensions;

namespace {
engine::Collision2D Touch(std::string_view tag) {
    engine::Collision2D c;
    c.tag = std::string(tag);
    return c;
}
}  // namespace

TEST(CarromMen, BreakDampingFollowsTheContactTableOnlyWhileSevenMenAreInTheArea) {
    BoardWorld w;
    CarromMen& m = w.man(3);
    ASSERT_TRUE(w.board->CarromMenInsideTheRadius(m));
    ASSERT_EQ(w.board->TotalCarromMenInsideTheRadius(), 19);
    // The computed ring's aligned men touch from the first step; count from a clean slate.
    for (CarromMen* each : w.board->carromMens) {
        each->carromToCarromCollisionCount = 0;
        each->StopMovement();
    }
    // Contact c sets this drag; the first (c = 0) and the eighth and later leave it alone.
    const float expected[] = {D::kManDrag, 1.5f, 3, 5, 10, 16, 18, 22, 22, 22};
    for (int c = 0; c < 10; ++c) {
        m.OnCollisionEnter2D(Touch(GameTags::CarromMen));
        EXPECT_FLOAT_EQ(m.body()->linearDrag(), expected[c]) << "contact " << c;
        EXPECT_TRUE(m.IsMoving);
    }
    EXPECT_EQ(m.carromToCarromCollisionCount, 10) << "the counter is never reset";

    // With only six unpocketed men left in the area nothing is damped, and the counter stands still.
    CarromMen& other = w.man(5);
    for (size_t i = 0; i < w.board->carromMens.size(); ++i)
        if (i > 6) w.man(i).menStatus = MenStatus::POCKED;
    w.man(0).menStatus = MenStatus::POCKED;
    ASSERT_EQ(w.board->TotalCarromMenInsideTheRadius(), 6);
    other.OnCollisionEnter2D(Touch(GameTags::CarromMen));
    other.OnCollisionEnter2D(Touch(GameTags::CarromMen));
    EXPECT_FLOAT_EQ(other.body()->linearDrag(), D::kManDrag);
    EXPECT_EQ(other.carromToCarromCollisionCount, 0);

    // The rim is not a man: no damping, but its sound.
    w.man(6).OnCollisionEnter2D(Touch(GameTags::BoardEdge));
    EXPECT_EQ(w.sounds->played.back(), (RecordedBoardSounds::Entry{BoardSound::OnCollideWithBoard, false}));
}

TEST(CarromMen, AMovingManDragsMoreEachSecondAndStopsBelowTheThreshold) {
    BoardWorld w;
    w.ClearMen();
    CarromMen& m = w.man(1);
    m.gameObject().SetActive(true);
    m.transform().SetPosition(Vec3{0, 0, 1});
    w.Frames(1);
    m.body()->SetVelocity({2, 0});
    m.IsMoving = true;
    w.Frames(60);
    EXPECT_NEAR(m.body()->linearDrag(), D::kManDrag + 1.5f, 0.03f) << "one second of motion adds 1.5";
    w.app.RunUntil([&] { return !m.IsMoving; }, 600, kFrame);
    EXPECT_FALSE(m.IsMoving);
    EXPECT_EQ(m.body()->velocity(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(m.body()->linearDrag(), D::kManDrag);
}

TEST(CarromMen, ACappedDragStopsGrowingAtItsCap) {
    BoardOptions options;
    options.menPolicy.dragGrowthPerSecond = 1.0f;
    options.menPolicy.maxDrag = 4.0f;
    BoardWorld w(options);
    w.ClearMen();
    CarromMen& m = w.man(1);
    m.gameObject().SetActive(true);
    m.transform().SetPosition(Vec3{-0.7f, 0, 1});
    w.Frames(1);
    m.IsMoving = true;
    // Five seconds of motion would add 5; the drag stays at the cap.
    for (int i = 0; i < 300; ++i) {
        m.body()->SetVelocity({0.3f, 0});
        w.Frames(1);
    }
    EXPECT_FLOAT_EQ(m.body()->linearDrag(), 4.0f);
}

TEST(CarromMen, LeftHalfReturnPointsNeverSearchTheRightHalf) {
    BoardWorld w;
    w.board->safePointsLeftHalf = true;
    const float y1 = -D::kBaselineY;
    auto at = [&](size_t i, Vec2 p) { w.man(i).transform().SetPosition(Vec3{p, 0}); };
    EXPECT_EQ(w.board->ReturnFoulCarrommenPosition(), (Vec2{0, y1}));
    // A man on the centre: the first free point to its left, where the right walk would take +0.2.
    at(1, {0, y1});
    EXPECT_NEAR(w.board->ReturnFoulCarrommenPosition().x, -0.2f, 1e-5);
    EXPECT_EQ(w.board->ReturnFoulCarrommenPosition().y, y1);
    // The left half full and the right half free: the next line's centre.
    for (size_t i = 1; i <= 4; ++i) at(i, {-0.2f * static_cast<float>(i - 1), y1});
    at(5, {-D::kBaselineHalfTravel, y1});
    at(6, {-0.7f, y1});
    EXPECT_EQ(w.board->ReturnFoulCarrommenPosition(), (Vec2{0, D::kBaselineY}));
}

namespace {
struct PocketRun {
    BoardWorld w;
    CarromMen& m = w.man(1);
    int drops = 0;
    Vec2 pocket{D::kPocketCentre, D::kPocketCentre};
    PocketRun() {
        w.ClearMen();
        m.gameObject().SetActive(true);
        m.menStatus = MenStatus::NOT_POCKED;
        m.OnCarromMenPocked = [this](CarromMen&) { ++drops; };
    }
    // Moving at 1.5 units/s the man gets no slow-entry glide, which would pull it back to the hole.
    void PutAt(Vec2 p, Vec2 velocity = {}) {
        m.transform().SetPosition(Vec3{p, 1});
        m.body()->SetVelocity(velocity);
    }
};
}  // namespace

TEST(CarromMen, APocketedManWaitsInTheHoleThenHidesAndReports) {
    PocketRun r;
    r.PutAt(r.pocket);
    r.w.Frames(1);
    ASSERT_TRUE(r.m.isInHole);
    EXPECT_EQ(r.drops, 0) << "not before 0.03 s";
    EXPECT_FALSE(r.m.IsMoving);
    EXPECT_FALSE(r.w.board->IsEveryPieceStill()) << "the shot is not over while a man waits to drop";
    r.w.Frames(2);
    EXPECT_EQ(r.drops, 1);
    EXPECT_TRUE(r.w.board->IsEveryPieceStill());
    EXPECT_FALSE(r.m.gameObject().activeSelf());
    EXPECT_FALSE(r.m.collider()->enabled());
    EXPECT_EQ(r.m.transform().position().xy(), r.pocket);
    EXPECT_TRUE(r.w.board->holes[2]->children().front()->activeSelf()) << "the pocket lights up";

    r.m.BroughBack();
    EXPECT_TRUE(r.m.gameObject().activeSelf());
    EXPECT_TRUE(r.m.collider()->enabled());
    EXPECT_EQ(r.m.transform().position(), (Vec3{0, -D::kBaselineY, 0}))
        << "onto the first return line's centre";
}

TEST(CarromMen, LeavingThePocketWithinTheWaitKeepsTheManInPlayAndReEntryRestartsIt) {
    PocketRun r;
    const Vec2 brisk{1.5f, 0};
    r.PutAt(r.pocket, brisk);
    r.w.Frames(1);
    r.PutAt({0, 0});
    r.w.Frames(1);
    EXPECT_FALSE(r.m.isInHole);
    r.w.Frames(10);
    EXPECT_EQ(r.drops, 0);
    EXPECT_TRUE(r.m.gameObject().activeSelf());

    r.PutAt(r.pocket, brisk);
    r.w.Frames(1);
    r.PutAt({0, 0});
    r.w.Frames(1);
    r.PutAt(r.pocket, brisk);  // back in 1/60 s later: a fresh 0.03 s from here
    r.w.Frames(1);
    EXPECT_EQ(r.drops, 0);
    r.w.Frames(2);
    EXPECT_EQ(r.drops, 1);
}

TEST(CarromMen, OnlyASlowEntryGlidesTowardsTheHole) {
    struct Case {
        float speed;
        size_t routines;  // the pocket wait, plus the glide when slow
    };
    for (const Case c : {Case{0.4f, 2}, Case{0.99f, 2}, Case{1.0f, 1}, Case{3.0f, 1}}) {
        PocketRun r;
        r.PutAt(r.pocket - Vec2{0.24f, 0});
        r.m.body()->SetVelocity({c.speed, 0});
        r.m.OnTriggerEnter2D(*r.w.board->holes[2]->GetComponent<engine::Collider2D>());
        EXPECT_EQ(r.w.app.routines().CountFor(&r.m), c.routines) << "speed " << c.speed;
    }
    // The glide's target: the point on the pocket collider's circle at the angle between the man and
    // the pocket seen from the world's origin.
    const Vec3 t = CarromMen::CircleCircumtancesPosition({1, 2, 0}, 0.5f, 90);
    EXPECT_NEAR(t.x, 1, 1e-6);
    EXPECT_NEAR(t.y, 2.5f, 1e-6);
}

TEST(CarromMen, ReturnPointsWalkTheLinesRightThenLeftThenFallBackToTheOrigin) {
    BoardWorld w;
    const float y1 = -D::kBaselineY;
    auto at = [&](size_t i, Vec2 p) { w.man(i).transform().SetPosition(Vec3{p, 0}); };
    const float need = D::kManRadius + 0.1f;  // 0.146

    // Opening untouched: the first line's centre is free.
    EXPECT_EQ(w.board->ReturnFoulCarrommenPosition(), (Vec2{0, y1}));
    // A man on the centre pushes the point right to the first step clear of him.
    at(1, {0, y1});
    EXPECT_NEAR(w.board->ReturnFoulCarrommenPosition().x, 0.2f, 1e-5);
    // A man exactly requiredDistance from a candidate blocks it.
    at(2, {0.2f + need, y1});
    EXPECT_TRUE(Board::IsSafePoint({&w.man(1)}, need, {0.2f, y1}));
    EXPECT_FALSE(Board::IsSafePoint({&w.man(2)}, need, {0.2f + 2 * need, y1}));
    // The right half full: the walk turns left from the centre.
    for (size_t i = 1; i <= 9; ++i) at(i, {0.25f * static_cast<float>(i - 1), y1});
    const Vec2 left = w.board->ReturnFoulCarrommenPosition();
    EXPECT_EQ(left.y, y1);
    EXPECT_NEAR(left.x, -0.2f, 1e-5);
    // Every line blocked: the origin, even with a man there.
    for (engine::GameObject* line :
         {w.board->defaultPosition1Object, w.board->defaultPosition2Object, w.board->defaultPosition3Object})
        line->GetComponent<engine::SpriteRenderer>()->size = Vec2{0.05f, 0.02f};
    at(1, {0, y1});
    at(2, {0, D::kBaselineY});
    at(3, {0, 0});
    EXPECT_EQ(w.board->ReturnFoulCarrommenPosition(), (Vec2{0, 0}));
    // Men collected from the board do not block.
    w.man(1).menStatus = MenStatus::POCKED;
    EXPECT_EQ(w.board->ReturnFoulCarrommenPosition(), (Vec2{0, y1}));
}

TEST(CarromMen, AZeroScaleCountsAsOneThousandth) {
    BoardWorld w;
    CarromMen& m = w.man(1);
    EXPECT_FLOAT_EQ(m.Radius(), D::kManRadius);
    m.transform().localScale.x = 0;
    EXPECT_FLOAT_EQ(m.Scale(), 0.001f);
    EXPECT_FLOAT_EQ(m.Radius(), D::kManColliderRadius * 0.001f);
}
