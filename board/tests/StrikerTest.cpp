// The striker, its slider, aim line and the countdown bar: force map, pull limits, the aim line's
// length, knob clamping and glide, contact drag with its cooldown, stop detection, show and hide, the
// pocket and overlap triggers, and a person's drag through the scripted pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "board/BoardDemo.h"
#include "board/CustomSlider.h"
#include "board/PathPredictor.h"
#include "board/StrikerCircleController.h"
#include "board/tests/BoardFixture.h"
#include "common/GameTags.h"
#include "engine/core/Random.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace Carrom;
using namespace Carrom::testing;
using engine::Vec2;
using engine::Vec3;
namespace D = BoardDimensions;

// A pull maps linearly onto force between the two limits: 1.225 is midway between 0.15 and 2.3, so
// it gives 630, midway between 60 and 1200. Pulls past 2.3 are held at 1200.
TEST(Striker, ForceMapsPullsFromSixtyToTwelveHundred) {
    const struct {
        float pull, force;
    } cases[] = {{0.15f, 60}, {1.225f, 630}, {2.3f, 1200}, {2.31f, 1200}, {9, 1200}};
    for (const auto& c : cases)
        EXPECT_NEAR(Striker::ForceForPull(c.pull), c.force, 1e-3) << "pull " << c.pull;
    // A quarter of 0.2 is 0.05, which is raised to the shortest pull that shoots, 0.15; a quarter
    // of 4 is 1.0 and passes through unchanged.
    EXPECT_FLOAT_EQ(Striker::GetDragableDistanceForTravelDistance(0.2f), 0.15f);
    EXPECT_FLOAT_EQ(Striker::GetDragableDistanceForTravelDistance(4), 1.0f);
    EXPECT_EQ(Striker::StrikerPowerName("Dragon"), "Dragon");
    // The name lookup is case-sensitive, and a name it does not know falls back to "Common".
    EXPECT_EQ(Striker::StrikerPowerName("dragon"), "Common");
}

TEST(Striker, AShotLaunchesAtForceTimesStepOverMassAndAShortPullShootsNothing) {
    // The pull of 3.0 lies past the limit, so it must launch exactly as hard as 2.3. Each pull
    // gets a fresh world, so no drag, velocity or recorded sound carries over.
    for (const float pull : {0.15f, 1.0f, 2.3f, 3.0f}) {
        BoardWorld w;
        w.ClearMen();
        w.PlaceAndShoot(0, {0, 1}, pull);
        EXPECT_FALSE(w.slider().IsActive);
        EXPECT_FALSE(w.striker().collider()->isTrigger());
        w.Frames(1);
        // Velocity gained in one step is force times step over mass. Box2D then divides velocity
        // by (1 + step * drag) in each step, hence the square below for two steps.
        const float launch =
            Striker::ForceForPull(pull) * static_cast<float>(D::kFixedStepSeconds) / D::kStrikerMass;
        // One frame is two steps: the force acts in the first, the drag in both.
        const float expected =
            launch / std::pow(1 + static_cast<float>(D::kFixedStepSeconds) * D::kStrikerDrag, 2.f);
        EXPECT_NEAR(w.striker().body()->velocity().y, expected, expected * 1e-3f) << "pull " << pull;
        EXPECT_EQ(w.sounds->played.front(), (RecordedBoardSounds::Entry{BoardSound::StrikeMove, true}));
    }
    BoardWorld w;
    // Just under the 0.15 minimum: the release must leave the slider active and the striker
    // without any velocity, even after several frames have run.
    w.PlaceAndShoot(0, {0, 1}, 0.149f);
    EXPECT_FALSE(w.striker().IsMoving);
    EXPECT_TRUE(w.slider().IsActive) << "the player keeps aiming";
    EXPECT_TRUE(w.striker().strikerCircleControllerInner->IsShown());
    w.Frames(5);
    EXPECT_EQ(w.striker().body()->velocity(), (Vec2{0, 0}));
}

TEST(Striker, TheAimLineGrowsWithThePullUpToItsLimit) {
    BoardWorld w;
    Striker& s = w.striker();
    bool shown = false;
    // Show reports through its callback once the glide is over. Aiming starts only then, so the
    // striker's position is settled when the line is compared with it.
    s.Show([&](bool) { shown = true; });
    w.app.RunUntil([&] { return shown; }, 600, kFrame);
    const Vec2 dir = Vec2{1, 2}.Normalized();
    const struct {
        float pull;
        bool visible;
        float length;
    } cases[] = {
        {0.1f, false, 0}, {0.15f, true, 0.15f}, {1.0f, true, 1.0f}, {2.3f, true, 2.3f}, {5.0f, true, 2.3f}};
    // Below 0.15 the line is hidden, matching the pull that would not shoot. From there its length
    // equals the pull, up to 2.3, so a pull of 5 still draws 2.3.
    for (const auto& c : cases) {
        s.DragStriker(Vec3{dir, 0}, c.pull, false);
        const engine::LineRenderer& line = *s.pathPredictor->lineRenderer;
        EXPECT_EQ(line.enabled(), c.visible) << "pull " << c.pull;
        if (!c.visible) continue;
        EXPECT_EQ(line.start, s.transform().position().xy()) << "the line starts at the striker's centre";
        EXPECT_NEAR(Vec2::Distance(line.start, line.end), c.length, 1e-4) << "pull " << c.pull;
        // Both vectors have unit length, so a dot product of 1 means they point the same way; this
        // catches a line drawn towards the finger, which would give -1.
        EXPECT_NEAR(Vec2::Dot((line.end - line.start).Normalized(), dir), 1, 1e-5) << "along the shot";
    }
}

TEST(StrickerSlider, TheKnobStaysInItsRangeAndTheStrikerFollowsIt) {
    BoardWorld w;
    StrickerSlider& slider = w.slider();
    EXPECT_NEAR(slider.MinPositionX, -D::kBaselineHalfTravel, 1e-5);
    EXPECT_NEAR(slider.MaxPositionX, D::kBaselineHalfTravel, 1e-5);
    slider.Activate();
    // The pointers' y values of 3 and -9 must have no effect: only x moves the knob, and it is
    // clamped to the travel on either side.
    const struct {
        Vec2 pointer;
        float x;
    } cases[] = {{{0.5f, 3}, 0.5f}, {{-9, 0}, -D::kBaselineHalfTravel}, {{9, -9}, D::kBaselineHalfTravel}};
    for (const auto& c : cases) {
        slider.SetKnobPosition(c.pointer);
        EXPECT_NEAR(slider.SliderKnob->transform().position().x, c.x, 1e-5);
        EXPECT_FLOAT_EQ(slider.SliderKnob->transform().position().y, -D::kSliderY)
            << "the knob keeps to its line";
        // The striker copies the knob's x but keeps its own baseline y, so setting the knob is
        // enough to place it.
        EXPECT_NEAR(w.striker().transform().position().x, c.x, 1e-5);
        EXPECT_FLOAT_EQ(w.striker().transform().position().y, -D::kBaselineY);
    }
    // The computer's glide: 1.5 units per second along the knob's line.
    slider.ResetKnob();
    w.slider().StartCoroutine(slider.ISetNewKnobPosition(Vec3{0.6f, -D::kSliderY, 0}));
    // Twelve frames are 0.2 s, which at 1.5 units per second covers 0.3. The whole 0.6 takes 0.4
    // s, or 24 frames, so the 26 frames run in total leave two to spare, and the end is compared
    // exactly.
    w.Frames(12);
    EXPECT_NEAR(slider.SliderKnob->transform().position().x, 0.3f, 0.03f);
    w.Frames(14);
    EXPECT_EQ(slider.SliderKnob->transform().position().x, 0.6f);
}

// Wherever it starts (after a feint, say) and however long the frames, the glide ends exactly on
// its target, striker and knob: a shot replayed elsewhere glides from another start.
TEST(StrickerSlider, TheComputersGlideEndsExactlyOnItsTarget) {
    BoardWorld w;
    StrickerSlider& slider = w.slider();
    slider.Activate();
    // The fixed seed gives the same starts, targets and frame lengths on each run, so a failing
    // glide can be repeated.
    engine::Random draws(3);
    for (int i = 0; i < 40; ++i) {
        const float from = draws.Range(slider.MinPositionX, slider.MaxPositionX);
        const float to = draws.Range(slider.MinPositionX, slider.MaxPositionX);
        slider.SetKnobPosition({from, 0});
        bool done = false;
        // The lambda takes its data as parameters instead of captures: parameters live in the
        // coroutine's frame, while captures would go with the temporary closure before the glide
        // resumes.
        w.slider().StartCoroutine([](StrickerSlider& s, float x, bool& flag) -> engine::Routine {
            co_await s.ISetNewKnobPosition(Vec3{x, -D::kSliderY, 0});
            flag = true;
        }(slider, to, done));
        // Uneven frames rarely land on the target by themselves, so the glide has to finish by
        // setting the exact value. At least 7.2 s of game time is allowed before the test gives
        // up.
        for (int f = 0; f < 600 && !done; ++f) w.app.Frame(draws.Range(0.012f, 0.03f));
        ASSERT_TRUE(done);
        // Exact equality is intended here; a tolerance would hide the small leftover that makes a
        // replayed shot differ.
        EXPECT_EQ(slider.SliderKnob->transform().position().x, to) << from << " to " << to;
        EXPECT_EQ(w.striker().transform().position().x, to) << from << " to " << to;
    }
}

TEST(Striker, ManContactsAddDragOncePerCooldownAndRimContactsAddALittle) {
    BoardWorld w;
    Striker& s = w.striker();
    const float start = s.body()->linearDrag();
    engine::Collision2D man;
    man.tag = std::string(GameTags::CarromMen);
    // The handler is called directly, so the two contacts share one moment and no physics step can
    // change the drag between them.
    s.OnCollisionEnter2D(man);
    s.OnCollisionEnter2D(man);
    EXPECT_FLOAT_EQ(s.body()->linearDrag(), start + 3) << "the second contact within 0.2 s adds nothing";
    // The cooldown silences the second contact as well as ignoring its drag.
    EXPECT_EQ(w.sounds->played.size(), 1u);
    // Twelve frames would be exactly 0.2 s; the thirteenth puts the clock clearly past the
    // cooldown.
    w.Frames(13);
    EXPECT_FALSE(s.IsHitCarromMen);
    s.OnCollisionEnter2D(man);
    // Drag accumulates across contacts: it has not fallen back during the wait, so the second
    // counted contact brings the total to 6.
    EXPECT_FLOAT_EQ(s.body()->linearDrag(), start + 6);
    engine::Collision2D rim;
    rim.tag = std::string(GameTags::BoardEdge);
    // The rim contact adds its 0.5 straight after a man contact, so the man cooldown does not hold
    // it back.
    s.OnCollisionEnter2D(rim);
    EXPECT_FLOAT_EQ(s.body()->linearDrag(), start + 6.5f);
}

TEST(Striker, AStrikerSpeedingUpIsNotStoppedAndASlowingOneIs) {
    BoardWorld w;
    w.ClearMen();
    Striker& s = w.striker();
    int stops = 0;
    w.slider().OnStrikerMovementStop = [&] { ++stops; };
    s.ShowStricker();
    s.DisableTrigger();
    s.IsMoving = true;
    // Last frame's speed is set below the current 0.09, so the first frame sees a striker gaining
    // speed. By the second frame drag has slowed it, and the same low speed now counts as
    // stopping.
    s.previousVelocity = 0.05f;
    s.body()->SetVelocity({0.09f, 0});
    w.Frames(1);
    EXPECT_TRUE(s.IsMoving);
    EXPECT_FLOAT_EQ(s.body()->linearDrag(), D::kStrikerDrag) << "faster than last frame: no heavy drag";
    w.Frames(1);
    EXPECT_FLOAT_EQ(s.body()->linearDrag(), 10) << "slow and slowing";
    w.app.RunUntil([&] { return !s.IsMoving; }, 120, kFrame);
    // The stop must be reported exactly once, since the listener would otherwise handle the end of
    // one shot twice.
    EXPECT_EQ(stops, 1);
    EXPECT_LE(s.body()->velocity().Length(), Striker::StopThresholdStriker);
}

TEST(Striker, ShowAndHideGlideBetweenTheBaselineAndTheParkingPoint) {
    BoardWorld w;
    Striker& s = w.striker();
    EXPECT_FALSE(s.sprite()->enabled()) << "parked hidden at start";
    bool hidden = false, shown = false;
    s.Hide([&](bool) { hidden = true; });
    ASSERT_TRUE(w.app.RunUntil([&] { return hidden; }, 300, kFrame));
    EXPECT_EQ(s.transform().position(), s.outSideScreenPosition);
    EXPECT_FALSE(s.collider()->enabled());
    s.Show([&](bool) { shown = true; });
    // As a trigger the striker overlaps men without pushing them, so its glide back to the
    // baseline cannot disturb the layout.
    EXPECT_TRUE(s.collider()->isTrigger());
    ASSERT_TRUE(w.app.RunUntil([&] { return shown; }, 300, kFrame));
    EXPECT_TRUE(s.IsShown);
    EXPECT_EQ(s.transform().position(), s.DefaultPosition);
    EXPECT_TRUE(s.sprite()->enabled());
}

TEST(Striker, AStrikerLeftInAPocketIsPockedAndOnePlacedOnAManIsTouching) {
    BoardWorld w;
    Striker& s = w.striker();
    s.ShowStricker();
    s.IsMoving = true;
    s.transform().SetPosition(Vec3{D::kPocketCentre, -D::kPocketCentre, 0});
    // Eight frames are about 0.13 s, short of the 0.15 s wait; the four after them bring it to 0.2
    // s.
    w.Frames(8);
    EXPECT_FALSE(s.IsPocked) << "not before 0.15 s";
    w.Frames(4);
    EXPECT_TRUE(s.IsPocked);
    EXPECT_FALSE(s.IsMoving);
    EXPECT_FALSE(s.sprite()->enabled());
    EXPECT_TRUE(w.board->holes[1]->children().front()->activeSelf());

    // A shot striker come to rest in a pocket's mouth keeps the shot going until it has dropped.
    BoardWorld shot;
    Striker& r = shot.striker();
    shot.ClearMen();
    r.ShowStricker();
    // Leaving trigger mode is what marks this striker as one in play. The gliding case further
    // down is set up the same way but stays a trigger, and there the board counts as still.
    r.DisableTrigger();
    r.transform().SetPosition(Vec3{D::kPocketCentre, -D::kPocketCentre, 0});
    shot.Frames(1);
    // The striker is no longer moving, yet the board must not report stillness: the turn would
    // otherwise be judged before the striker drops.
    ASSERT_FALSE(r.IsMoving);
    EXPECT_FALSE(shot.board->IsEveryPieceStill());
    shot.Frames(11);
    EXPECT_TRUE(r.IsPocked);
    EXPECT_TRUE(shot.board->IsEveryPieceStill());
    // One gliding back to its line as a trigger passes over a pocket.
    BoardWorld gliding;
    gliding.ClearMen();
    gliding.striker().ShowStricker();
    gliding.striker().transform().SetPosition(Vec3{D::kPocketCentre, -D::kPocketCentre, 0});
    gliding.Frames(1);
    EXPECT_TRUE(gliding.board->IsEveryPieceStill());

    BoardWorld placed;
    Striker& p = placed.striker();
    p.ShowStricker();
    placed.man(5).transform().SetPosition(Vec3{0.1f, -D::kBaselineY, 1});
    placed.slider().Activate();
    // Overlaps are found by the physics step, so the flag can only be read after frames have run.
    placed.Frames(2);
    EXPECT_TRUE(p.IsTouchedWithCarromMen);
    p.MoveStriker({0, 1, 0}, 1.0f);
    placed.Frames(3);
    EXPECT_TRUE(p.IsTouchedWithCarromMen) << "kept for the judging";
}

TEST(Striker, APersonPlacesTheKnobAndPullsBackToShoot) {
    BoardWorld w;
    engine::GameObject& cam = w.app.world().CreateObject("Main Camera");
    // The camera turns board positions into the screen points that the pointer script needs, so it
    // has to exist before any gesture is queued.
    cam.AddComponent<engine::Camera>().orthographicSize = D::kCameraOrthographicSize;
    engine::Input& input = engine::Input::Install(w.app);
    engine::ScriptedInput& pointer = engine::ScriptedInput::Install(w.app, input);
    const engine::Camera& camera = *engine::Camera::Main(w.app);
    StrickerSlider& slider = w.slider();
    Striker& s = w.striker();
    // These callbacks stand in for the game's turn logic: the slider only reports gestures, and
    // the listener moves the knob, draws the aim or shoots.
    slider.OnKnobMoveStart = [&](Vec2 at) { slider.SetKnobPosition(at); };
    slider.OnKnobMoveStop = [&](Vec2 at) { slider.SetKnobPosition(at); };
    float lastPull = 0;
    Vec3 lastDirection{};
    slider.OnStrikerDrag = [&](Vec3 d, float pull) { s.DragStriker(d, pull, false); };
    slider.OnStrikerRelease = [&](Vec3 d, float pull) {
        lastDirection = d;
        lastPull = pull;
        s.MoveStriker(d, pull);
    };
    bool shown = false;
    s.Show([&](bool) { shown = true; });
    w.app.RunUntil([&] { return shown; }, 300, kFrame);
    slider.Activate();

    pointer.Drag(camera.WorldToScreen({0, -D::kSliderY}), camera.WorldToScreen({0.5f, -D::kSliderY}), 10)
        .Wait(2);
    w.app.RunUntil([&] { return pointer.Idle(); }, 100, kFrame);
    EXPECT_NEAR(s.transform().position().x, 0.5f, 0.02f);

    const Vec2 at = s.transform().position().xy();
    // The press and the pull are queued without a release, so the aim line can be examined while
    // the finger is still down.
    pointer.Press(camera.WorldToScreen(at)).Wait(1).Move(camera.WorldToScreen(at - Vec2{0, 1})).Wait(1);
    w.app.RunUntil([&] { return pointer.Idle(); }, 100, kFrame);
    EXPECT_TRUE(s.pathPredictor->IsShown());
    EXPECT_NEAR(Vec2::Distance(s.pathPredictor->lineRenderer->start, s.pathPredictor->lineRenderer->end),
                1.0f, 0.03f);
    // Releasing one unit below the striker gives a pull of about 1 and a direction of about (0,
    // 1), opposite to the finger's movement.
    pointer.Release(camera.WorldToScreen(at - Vec2{0, 1})).Wait(1);
    w.app.RunUntil([&] { return pointer.Idle(); }, 100, kFrame);
    EXPECT_NEAR(lastPull, 1.0f, 0.03f);
    EXPECT_NEAR(lastDirection.y, 1, 1e-3) << "shot away from the finger";
    EXPECT_TRUE(s.IsMoving);
    EXPECT_FALSE(s.pathPredictor->IsShown());
}

TEST(CustomSlider, TheBarMapsItsValueAndEmptiesInTheGivenTime) {
    BoardWorld w;
    engine::GameObject& area = w.app.world().CreateObject("FillArea");
    area.AddComponent<engine::SpriteRenderer>().size = Vec2{4, 0.2f};
    engine::GameObject& fill = w.app.world().CreateObject("Fill", &area);
    auto& bar = w.app.world().CreateObject("Bar").AddComponent<CustomSlider>();
    bar.fillAreaRect = &area;
    bar.fillRect = &fill;
    w.Frames(1);
    // The fill area is 4 wide and centred, so x is 4 * value - 2: 0.25 gives -1. A value of 1.5 is
    // held at 1 and gives 2.
    for (const auto& [value, x] : {std::pair{0.f, -2.f}, {0.25f, -1.f}, {1.f, 2.f}, {1.5f, 2.f}}) {
        bar.ResetProgress(value);
        EXPECT_FLOAT_EQ(fill.transform().localPosition.x, x) << "value " << value;
    }
    bar.ResetProgress(1);
    bar.StartSlider(2);
    // Sixty frames are half of the 2 s, so the fill is at the middle, 0. The next 61 go one frame
    // past the end, where it must rest exactly at -2.
    w.Frames(60);
    EXPECT_NEAR(fill.transform().localPosition.x, 0, 0.05f);
    w.Frames(61);
    EXPECT_FLOAT_EQ(fill.transform().localPosition.x, -2);
}

TEST(BoardDemo, APersonShootsAndTheTurnPassesOnceTheBoardIsStill) {
    engine::Application app(engine::ApplicationConfig{.seed = 2, .fixedDeltaTime = D::kFixedStepSeconds});
    engine::PhysicsWorld::Install(app);
    app.services().Register<engine::Resources>(TestResources());
    engine::Input& input = engine::Input::Install(app);
    engine::ScriptedInput& pointer = engine::ScriptedInput::Install(app, input);
    RegisterBoardDemoScene(app);
    app.scenes().LoadSceneAsync("BoardDemo");
    // Loading is asynchronous, so frames have to run before the scene's objects can be looked up.
    app.RunFrames(2, kFrame);
    auto* demo = app.world().FindObjectOfType<BoardDemo>();
    auto* board = app.world().FindObjectOfType<Board>();
    ASSERT_TRUE(demo && board);
    // The press is queued only once the first player's slider is active, after the opening glide
    // of the striker.
    ASSERT_TRUE(app.RunUntil([&] { return board->sliders[0]->IsActive; }, 300, kFrame));
    const engine::Camera& camera = *engine::Camera::Main(app);
    // The finger goes 2 units straight down from here, within the 2.3 limit, for a strong shot up
    // the board.
    const Vec2 at = board->strikers[0]->transform().position().xy();
    pointer.Press(camera.WorldToScreen(at))
        .Wait(1)
        .Move(camera.WorldToScreen(at - Vec2{0, 2}))
        .Wait(1)
        .Release(camera.WorldToScreen(at - Vec2{0, 2}));
    ASSERT_TRUE(app.RunUntil([&] { return board->strikers[0]->IsMoving; }, 10, kFrame));
    // The second slider becomes active only after the shot has settled and the strikers have
    // changed places, so up to 20 s of game time is allowed.
    ASSERT_TRUE(app.RunUntil([&] { return board->sliders[1]->IsActive; }, 60 * 20, kFrame));
    EXPECT_EQ(demo->currentPlayer(), 1);
    EXPECT_FALSE(board->strikers[0]->IsShown);
    EXPECT_TRUE(board->strikers[1]->IsShown);
}
