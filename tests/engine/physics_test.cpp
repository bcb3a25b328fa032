// Physics over Box2D: the drag formula, one-step forces, contacts and triggers delivered after the
// step, run-time collider switches, queries, and determinism. Every case runs with Box2D seeing the
// world as it is and four times larger: the answers are in world units either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Used both as the fixed step and as the frame length, so one frame is one physics step and the
// tests can count in steps.
constexpr double kStep = 1.0 / 120;

// Writes each callback down in the order it arrives. Contacts are logged by the other side's tag
// and triggers by the other object's name, so a disc called b shows up as hit:bTag or as enter:b.
struct Contacts : Component {
    std::vector<std::string> log;
    Collision2D last;
    bool destroySelfOnContact = false;
    void OnCollisionEnter2D(const Collision2D& c) override {
        log.push_back("hit:" + c.tag);
        // Copied before the object may be destroyed, so a test can read the contact after the
        // callback's reference is gone.
        last = c;
        if (destroySelfOnContact) gameObject().Destroy();
    }
    void OnTriggerEnter2D(Collider2D& o) override { log.push_back("enter:" + o.gameObject().name()); }
    void OnTriggerStay2D(Collider2D& o) override { log.push_back("stay:" + o.gameObject().name()); }
    void OnTriggerExit2D(Collider2D& o) override { log.push_back("exit:" + o.gameObject().name()); }
};

// Each case gets its own application and world. The order of the members matters: Install needs
// app to be built already. The length scale is set in the constructor, before any body exists.
struct Physics : ::testing::TestWithParam<float> {
    Application app{ApplicationConfig{.seed = 1, .fixedDeltaTime = kStep}};
    PhysicsWorld& physics = PhysicsWorld::Install(app);

    Physics() { physics.SetLengthScale(GetParam()); }

    // Sets the position before the body and the collider are added, so they start at the right
    // place. Without dynamic there is no Rigidbody2D, and mass is ignored.
    GameObject& Disc(const std::string& name, Vec2 at, float radius, float mass = 1, bool trigger = false,
                     bool dynamic = true) {
        GameObject& o = app.world().CreateObject(name);
        o.SetTag(name + "Tag");
        o.transform().SetPosition(at);
        if (dynamic) o.AddComponent<Rigidbody2D>().SetMass(mass);
        o.AddComponent<CircleCollider2D>(radius).SetTrigger(trigger);
        o.AddComponent<Contacts>();
        return o;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) app.Frame(kStep);
    }
};

}  // namespace

TEST_P(Physics, DragFollowsThePerStepFormula) {
    GameObject& o = Disc("m", {0, 0}, 0.2f);
    auto* rb = o.GetComponent<Rigidbody2D>();
    rb->SetLinearDrag(1.5f);
    rb->SetVelocity({3, 0});
    Steps(10);
    double v = 3;
    // Drag divides the speed once per step: ten divisions of 3 by 1.0125 leave about 2.65.
    // Multiplying by one minus the drag instead would give a slightly different number.
    for (int i = 0; i < 10; ++i) v = v / (1 + kStep * 1.5);
    EXPECT_NEAR(rb->velocity().x, v, 1e-5);
    EXPECT_NEAR(o.transform().position().x, rb->position().x, 1e-6) << "the transform follows the body";
}

TEST_P(Physics, AOneStepForceLaunchesAtForceTimesStepOverMass) {
    GameObject& o = Disc("s", {0, 0}, 0.2f, 0.015f);
    auto* rb = o.GetComponent<Rigidbody2D>();
    rb->AddForce({50, 0});
    Steps(1);
    // 50 for 1/120 s on a mass of 0.015 gives a speed of about 27.8.
    EXPECT_NEAR(rb->velocity().x, 50 * kStep / 0.015, 1e-4);
    Steps(3);
    EXPECT_NEAR(rb->velocity().x, 50 * kStep / 0.015, 1e-4) << "the force lasts one step only";
    rb->AddImpulse({0, 0.03f});
    // Read without a step in between: 0.03 / 0.015 is 2 right after the call, while the force
    // above needed a step to act.
    EXPECT_NEAR(rb->velocity().y, 2, 1e-5) << "an impulse is Δv = J/m at once";
}

TEST_P(Physics, ContactBeginNamesTheOtherTagOnBothSides) {
    GameObject& a = Disc("a", {0, 0}, 0.2f);
    GameObject& b = Disc("b", {1, 0}, 0.2f);
    a.GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
    // The gap to close is 0.6 at speed 5, about 15 steps, so 30 leave time for the hit and for a
    // wrong second one to show up in the logs.
    Steps(30);
    EXPECT_EQ(a.GetComponent<Contacts>()->log, std::vector<std::string>{"hit:bTag"});
    EXPECT_EQ(b.GetComponent<Contacts>()->log, std::vector<std::string>{"hit:aTag"});
    EXPECT_GT(b.GetComponent<Rigidbody2D>()->velocity().x, 0);
    // The discs meet with a's centre near 0.6: the point lies between them, a is 5 faster.
    const Collision2D& toA = a.GetComponent<Contacts>()->last;
    EXPECT_NEAR(toA.point.x, 0.8f, 0.05f);
    // Seen from a, the value is b's velocity minus its own, 0 - 5, and the normal points from a
    // towards b.
    EXPECT_NEAR(toA.relativeVelocity.x, -5, 1e-4);
    EXPECT_NEAR(toA.normal.x, 1, 1e-4);
}

TEST_P(Physics, DestroyingInsideAContactCallbackIsDeferredAndSafe) {
    GameObject& a = Disc("a", {0, 0}, 0.2f);
    Disc("b", {1, 0}, 0.2f);
    GameObject& c = Disc("c", {1.5f, 0}, 0.2f);
    a.GetComponent<Contacts>()->destroySelfOnContact = true;
    a.GetComponent<Rigidbody2D>()->SetVelocity({8, 0});
    // Saved while a still exists: after the steps the reference no longer names a live object, and
    // the id is the way to ask for it.
    const uint64_t id = a.id();
    Steps(60);
    EXPECT_EQ(app.world().ById(id), nullptr);
    // b is 0.1 short of c, so c is hit only if b really took the push, even though a destroyed
    // itself on that same contact.
    EXPECT_FALSE(c.GetComponent<Contacts>()->log.empty()) << "the struck man passes the hit on";
}

// The radii add up to 0.5, so man overlaps the pocket from x = -0.5 to 0.5, about steps 30 to 90
// of 240. Man and ghost also cross each other at the centre and log that, so the checks look at
// the ends of each log and not at all of it.
TEST_P(Physics, TriggerEnterStayExitAlsoBetweenTwoTriggers) {
    Disc("pocket", {0, 0}, 0.3f, 1, /*trigger=*/true, /*dynamic=*/false);
    GameObject& man = Disc("man", {-1, 0}, 0.2f);
    GameObject& ghost = Disc("ghost", {0, -1}, 0.2f, 1, /*trigger=*/true);
    man.GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
    ghost.GetComponent<Rigidbody2D>()->SetVelocity({0, 2});
    Steps(240);
    const auto& m = man.GetComponent<Contacts>()->log;
    // Guards the fixed index below, which would read past the end of a shorter log.
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m.front(), "enter:pocket");
    EXPECT_EQ(m[1], "stay:pocket");
    EXPECT_EQ(m.back(), "exit:pocket");
    const auto& g = ghost.GetComponent<Contacts>()->log;
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g.front(), "enter:pocket");
    EXPECT_EQ(g.back(), "exit:pocket");
}

TEST_P(Physics, SwitchingSolidAndTriggerAndDisablingAtRunTime) {
    // Pocket and man overlap from the start, 0.1 apart with radii adding up to 0.5, and nothing
    // moves. Later exits and enters can therefore come only from the switches.
    GameObject& pocket = Disc("pocket", {0, 0}, 0.3f, 1, true, false);
    GameObject& man = Disc("man", {0.1f, 0}, 0.2f);
    Steps(2);
    // A reference to the live log, so clearing it leaves just the events of the next switch to
    // look at.
    auto& log = man.GetComponent<Contacts>()->log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "enter:pocket");
    log.clear();
    pocket.GetComponent<CircleCollider2D>()->SetEnabled(false);
    Steps(1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "exit:pocket");
    log.clear();
    pocket.GetComponent<CircleCollider2D>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(log.front(), "enter:pocket");

    // A solid man that becomes a trigger passes through the next one.
    GameObject& a = Disc("a", {-3, 2}, 0.2f);
    GameObject& b = Disc("b", {-2, 2}, 0.2f);
    // Set before a moves. In one second at speed 4 it goes from -3 to 1, straight through b at -2;
    // a solid disc would have pushed b and lost speed.
    a.GetComponent<CircleCollider2D>()->SetTrigger(true);
    a.GetComponent<Rigidbody2D>()->SetVelocity({4, 0});
    Steps(120);
    EXPECT_NEAR(b.GetComponent<Rigidbody2D>()->velocity().x, 0, 1e-6);
    EXPECT_GT(a.transform().position().x, -1.5f);
}

// The swept circle and a man touch when their centres are within 0.3 + 0.15 = 0.45, which decides
// who is counted. The layer mask then drops discs on other layers, even those lying on the path.
TEST_P(Physics, PointQueryFindsTriggersAndCircleSweepCountsExactlyWhatItCrosses) {
    const int men = physics.NameToLayer("CarromMen");
    std::vector<GameObject*> row;
    for (int i = 0; i < 5; ++i) {
        GameObject& m = Disc("m" + std::to_string(i), {static_cast<float>(i), 0.f}, 0.15f);
        m.SetLayer(men);
        m.GetComponent<CircleCollider2D>()->Refresh();
        row.push_back(&m);
    }
    Disc("off", {2, 0.6f}, 0.15f).SetLayer(men);  // 0.6 from the line: a 0.3 sweep misses it (0.45 < 0.6)
    Disc("graze", {3.5f, 0.44f}, 0.15f).SetLayer(men);  // 0.44 < 0.45: touched
    Disc("other", {1.5f, 0}, 0.15f);                    // Default layer: not counted
    Disc("hole", {-2, -2}, 0.3f, 1, true, false);
    GameObject& wall = app.world().CreateObject("wall");
    wall.SetLayer(men);
    wall.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{4.2f, -1}, {4.2f, 1}}, false);
    app.Frame(kStep);

    auto atHole = physics.OverlapPointAll({-2.1f, -2});
    ASSERT_EQ(atHole.size(), 1u);
    EXPECT_EQ(atHole[0]->gameObject().name(), "hole");
    // With the last argument false triggers are left out, and the hole is the only thing at that
    // point.
    EXPECT_TRUE(physics.OverlapPointAll({-2.1f, -2}, LayerMask::All(), false).empty());
    // A ray of no length and no direction still reports the shape its start lies in, here a
    // trigger.
    EXPECT_TRUE(physics.Raycast({-2.1f, -2}, {}, 0));

    auto hits = physics.CircleCastAll({-1, 0}, 0.3f, {1, 0}, 5.0f, physics.GetMask({"CarromMen"}));
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.collider->gameObject().name());
    // The order is by distance along the sweep. The grazed disc is met at about 4.41, after m3 at
    // 3.55 and before m4 at 4.55, although it was created after the whole row; the wall comes last
    // at 4.9.
    EXPECT_EQ(names, (std::vector<std::string>{"m0", "m1", "m2", "m3", "graze", "m4", "wall"}));
    EXPECT_NEAR(hits[0].distance, 1 - 0.45f, 1e-4);
    // The point lies on the surface of the disc that was hit, m0's left edge at -0.15, and not at
    // the centre of the swept circle.
    EXPECT_NEAR(hits[0].point.x, -0.15f, 1e-4);
    // Box2D gives edges a skin of 0.01 of its own units.
    EXPECT_NEAR(hits.back().distance, 4.9f, 0.02f) << "the sweep stops a radius short of the wall";
    EXPECT_NEAR(hits.back().point.x, 4.2f, 0.02f);

    // Starts inside m2, which is reported at fraction 0. The disc at height 0.6 stays out of
    // reach, since the sweep ends at 0.1 and the radii add only 0.25.
    auto fromInside = physics.CircleCastAll({2, 0}, 0.1f, {0, 1}, 0.1f, physics.GetMask({"CarromMen"}));
    ASSERT_EQ(fromInside.size(), 1u);
    EXPECT_EQ(fromInside[0].fraction, 0);
}

TEST_P(Physics, RimKeepsAFastBulletInside) {
    GameObject& rim = app.world().CreateObject("rim");
    rim.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true)
        .SetMaterial({0, 0.9f, 0.05f});
    GameObject& s = Disc("s", {0, 0}, 0.08f, 0.015f);
    s.GetComponent<CircleCollider2D>()->SetMaterial({0, 0.9f, 0.05f});
    auto* rb = s.GetComponent<Rigidbody2D>();
    rb->SetBullet(true);
    // At 150 a second one step covers 1.25 units, more than the distance from the centre to the
    // rim. Testing only where the disc ends up would let it jump over the edge.
    rb->SetVelocity({150, 37});
    for (int i = 0; i < 600; ++i) {
        app.Frame(kStep);
        const Vec2 p = rb->position();
        // Looked at after every step, because a disc that escaped and came back would pass a check
        // made only at the end.
        ASSERT_LE(std::abs(p.x), 1.0f) << "step " << i;
        ASSERT_LE(std::abs(p.y), 1.0f) << "step " << i;
    }
}

// Made again, every body goes on as it stood: its pose, a force given for the coming step, asleep or
// not; and pairs that were touching raise no second enter.
TEST_P(Physics, ARebuiltWorldKeepsEveryBodyAsItStandsAndRaisesNoSecondEnter) {
    GameObject& a = Disc("a", {0, 0}, 0.2f);
    // The centres are 0.39 apart and the radii add up to 0.4, so the pair touches from the first
    // step. Man likewise starts inside the pocket, so both begin events are out before the
    // rebuild.
    GameObject& b = Disc("b", {0.39f, 0}, 0.2f);
    Disc("pocket", {0, 2}, 0.3f, 1, /*trigger=*/true, /*dynamic=*/false);
    GameObject& man = Disc("man", {0, 2.1f}, 0.1f, 0.015f);
    GameObject& asleep = Disc("asleep", {-2, -2}, 0.1f);
    Steps(2);
    ASSERT_EQ(a.GetComponent<Contacts>()->log, std::vector<std::string>{"hit:bTag"});
    ASSERT_EQ(man.GetComponent<Contacts>()->log.front(), "enter:pocket");
    for (GameObject* o : {&a, &b, &man}) o->GetComponent<Contacts>()->log.clear();
    asleep.GetComponent<Rigidbody2D>()->Sleep();
    auto* rb = man.GetComponent<Rigidbody2D>();
    // Given but not yet spent: no step runs between this call and the rebuild, so the force has to
    // be carried across.
    rb->AddForce({50, 0});
    const Vec2 at = b.GetComponent<Rigidbody2D>()->position();

    ASSERT_TRUE(physics.Rebuild());
    EXPECT_EQ(b.GetComponent<Rigidbody2D>()->position(), at);
    EXPECT_FALSE(asleep.GetComponent<Rigidbody2D>()->IsAwake());
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 50 * kStep / 0.015, 1e-4) << "the force given before is spent now";
    EXPECT_TRUE(a.GetComponent<Contacts>()->log.empty());
    EXPECT_TRUE(b.GetComponent<Contacts>()->log.empty());
    // A stay without an enter shows that the new world knows this overlap had already begun.
    EXPECT_EQ(man.GetComponent<Contacts>()->log, std::vector<std::string>{"stay:pocket"});
    EXPECT_FALSE(asleep.GetComponent<Rigidbody2D>()->IsAwake());
    // A contact that begins after the rebuild is news again.
    a.GetComponent<Rigidbody2D>()->SetPosition({-1, 0});
    // A step with the discs apart lets the old contact end; otherwise the later touch might still
    // count as the same one.
    Steps(1);
    a.GetComponent<Rigidbody2D>()->SetVelocity({6, 0});
    Steps(30);
    EXPECT_EQ(a.GetComponent<Contacts>()->log, std::vector<std::string>{"hit:bTag"});
}

INSTANTIATE_TEST_SUITE_P(LengthScales, Physics, ::testing::Values(1.f, 4.f));

// Two worlds come to the same resting pack by different paths: in one a trigger was dragged about
// over it and shapes were switched off and on in another order, which leaves Box2D's broad phase
// and the ids it hands out otherwise. Made again, both play the same break, bit for bit.
TEST(PhysicsDeterminism, RebuiltWorldsThatCameToTheSameBodiesPlayOnAlike) {
    // Plays one whole game and returns a hash of its final state. otherPath changes only how the
    // world gets to the resting pack, and rebuild says whether it is made again before the shot.
    auto run = [](bool otherPath, bool rebuild) {
        Application app(ApplicationConfig{.seed = 99, .fixedDeltaTime = kStep});
        PhysicsWorld& physics = PhysicsWorld::Install(app);
        GameObject& rim = app.world().CreateObject("rim");
        rim.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, true)
            .SetMaterial({0, 0.8f, 0.05f});
        std::vector<CircleCollider2D*> men;
        for (int i = 0; i < 19; ++i) {
            GameObject& m = app.world().CreateObject("m");
            // Rows of five, 0.25 apart with discs 0.24 wide, so neighbours have a gap of 0.01 and
            // the pack rests without contacts. Number 7, for example, sits in column 2 of row 1,
            // at (-0.1, -0.05).
            m.transform().SetPosition(Vec2{-0.6f + 0.25f * (i % 5), -0.3f + 0.25f * (i / 5)});
            m.AddComponent<Rigidbody2D>().SetLinearDrag(0.8f);
            men.push_back(&m.AddComponent<CircleCollider2D>(0.12f));
            men.back()->SetMaterial({0, 0.8f, 0.05f});
        }
        GameObject& probe = app.world().CreateObject("probe");
        probe.transform().SetPosition(Vec2{0, -1.8f});
        auto& shooter = probe.AddComponent<Rigidbody2D>();
        auto& shape = probe.AddComponent<CircleCollider2D>(0.15f);
        // As a trigger the probe can be dragged across the pack without pushing a man; a solid one
        // would leave the two runs with different positions.
        shape.SetTrigger(true);
        // A generator of its own, so the random path takes no draws from the application's.
        Random path(7);
        for (int i = 0; i < 240; ++i) {
            if (otherPath)
                probe.transform().SetPosition(Vec2{path.Range(-1.5f, 1.5f), path.Range(-1.5f, 1.5f)});
            app.Frame(kStep);
        }
        // Both runs put the probe on the same spot, so nothing of the path remains in the
        // positions.
        probe.transform().SetPosition(Vec2{0.05f, -1.8f});
        for (int i : {3, 11}) {
            if (otherPath) {
                // Here the two shapes are off at the same time, in the other branch one after the
                // other. Everything ends up enabled both ways; only the order in which shapes
                // leave and return differs.
                men[i]->SetEnabled(false);
                shape.SetEnabled(false);
                men[i]->SetEnabled(true);
                shape.SetEnabled(true);
            } else {
                men[i]->SetEnabled(false);
                men[i]->SetEnabled(true);
                shape.SetEnabled(false);
                shape.SetEnabled(true);
            }
        }
        app.Frame(kStep);
        // Made solid after the last preparing step and before the rebuild, so that the new world
        // holds it as a shape that can hit the pack.
        shape.SetTrigger(false);
        if (rebuild) EXPECT_TRUE(physics.Rebuild());
        shooter.SetVelocity({0.4f, 14});
        app.RunFrames(600, kStep);
        return physics.StateHash();
    };
    EXPECT_EQ(run(true, true), run(false, true));
    // The control for the check above: if the paths agreed even without a rebuild, equal hashes
    // would say nothing about what it does.
    EXPECT_NE(run(true, false), run(false, false))
        << "without the rebuild the two paths part, or this case shows nothing";
}
