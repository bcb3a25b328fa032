// Board speed goals: one physics step with the full nineteen-man opening in play (at most 20 µs, and at
// most 1.5 times Box2D's own step inside it: the frame_per_box2d counter; BM_Box2dStepFullOpening
// steps a bare copy of the same bodies), and a full-power break resolved headless until everything is
// still (at most 20 ms).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/BoardSetup.h"
#include "board/CarromMen.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/physics/Collider2D.h"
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

// A bare Box2D world holding copies of the board's bodies, fixtures and velocities as they are at one
// moment, with the engine's layer rules turned into Box2D's own collision filter: what the step costs
// without the engine around it (no listener, no filter callback, no transforms, no components).
class Box2dCopy {
public:
    explicit Box2dCopy(engine::PhysicsWorld& physics) : world_(b2Vec2{0, 0}) {
        // Layers that meet each other get filter bits; the board uses only a few of the 32.
        std::map<int, uint16_t> bits;
        auto bitOf = [&](int layer) {
            auto it = bits.find(layer);
            if (it == bits.end()) it = bits.emplace(layer, static_cast<uint16_t>(1u << bits.size())).first;
            return it->second;
        };
        for (b2Body* from : BodiesOf(physics.box2d())) {
            b2BodyDef def;
            def.type = from->GetType();
            def.position = from->GetPosition();
            def.angle = from->GetAngle();
            def.linearVelocity = from->GetLinearVelocity();
            def.angularVelocity = from->GetAngularVelocity();
            def.linearDamping = from->GetLinearDamping();
            def.angularDamping = from->GetAngularDamping();
            def.allowSleep = from->IsSleepingAllowed();
            def.awake = from->IsAwake();
            def.fixedRotation = from->IsFixedRotation();
            def.bullet = from->IsBullet();
            def.enabled = from->IsEnabled();
            b2Body* to = world_.CreateBody(&def);
            bodies_.push_back(to);
            std::vector<b2Fixture*> fixtures;
            for (b2Fixture* f = from->GetFixtureList(); f; f = f->GetNext())
                fixtures.insert(fixtures.begin(), f);
            for (b2Fixture* f : fixtures) {
                const engine::Collider2D* c =
                    physics.ColliderById(static_cast<uint32_t>(f->GetUserData().pointer));
                const int layer = c ? c->gameObject().layer() : 0;
                uint16_t mask = 0;
                for (int other = 0; other < 32; ++other)
                    if (physics.LayersCollide(layer, other)) mask |= bitOf(other);
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.restitutionThreshold = f->GetRestitutionThreshold();
                fd.density = f->GetDensity();
                fd.isSensor = f->IsSensor();
                fd.filter.categoryBits = bitOf(layer);
                fd.filter.maskBits = mask;
                to->CreateFixture(&fd);  // Box2D copies the shape
            }
            // The engine may set a mass other than the fixtures' density gives.
            b2MassData mass;
            from->GetMassData(&mass);
            to->SetMassData(&mass);
        }
    }
    // Box2D lists bodies newest first; oldest first is the order they were made in.
    static std::vector<b2Body*> BodiesOf(b2World& world) {
        std::vector<b2Body*> bodies;
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) bodies.insert(bodies.begin(), b);
        return bodies;
    }
    // What the board's rules changed on each body between two steps: the men's drag grows every step
    // and jumps on contact, and a slow piece is stopped. Replayed here, the copy moves as the board did.
    struct Edit {
        size_t body;
        float damping;
        bool setVelocity;
        b2Vec2 velocity;
    };
    void Step(const std::vector<Edit>& edits, float h, int velocityIterations, int positionIterations) {
        for (const Edit& e : edits) {
            b2Body* b = bodies_[e.body];
            b->SetLinearDamping(e.damping);
            if (e.setVelocity) b->SetLinearVelocity(e.velocity);
        }
        world_.Step(h, velocityIterations, positionIterations);
    }
    int BodyCount() const { return world_.GetBodyCount(); }
    // Largest distance between a body here and its counterpart in `other`, in Box2D units.
    float Distance(b2World& other) const {
        const std::vector<b2Body*> theirs = BodiesOf(other);
        float worst = 0;
        for (size_t i = 0; i < bodies_.size() && i < theirs.size(); ++i)
            worst = std::max(worst, (bodies_[i]->GetPosition() - theirs[i]->GetPosition()).Length());
        return worst;
    }

private:
    b2World world_;
    std::vector<b2Body*> bodies_;
};

}  // namespace

// Box2D alone stepping the same bodies over the same half second of the break as
// BM_PhysicsStepFullOpening: the board's state after the shot's first step, copied into a bare world,
// with the board's drag and stops replayed step by step. `drift` is how far (in board units) any piece
// of the copy ends from where the board's own ended: zero when both did the same work.
static void BM_Box2dStepFullOpening(benchmark::State& state) {
    constexpr int kSteps = 59;
    const float h = static_cast<float>(D::kFixedStepSeconds);
    // Two identical tables: one stays at the moment after the shot's first step and is copied from,
    // the other plays the span on to note what the board's rules change before each step.
    Table source, played;
    for (Table* t : {&source, &played}) {
        t->Break();
        t->app.Frame(D::kFixedStepSeconds);  // the shot's force turns into the striker's speed
    }
    engine::PhysicsWorld& physics = source.app.Get<engine::PhysicsWorld>();
    engine::PhysicsWorld& playedPhysics = played.app.Get<engine::PhysicsWorld>();

    std::vector<std::vector<Box2dCopy::Edit>> edits(kSteps);
    std::vector<b2Vec2> after;  // velocities as the previous step left them
    for (b2Body* b : Box2dCopy::BodiesOf(playedPhysics.box2d())) after.push_back(b->GetLinearVelocity());
    size_t step = 0;
    played.app.onPhase = [&](engine::FramePhase phase) {
        const std::vector<b2Body*> bodies = Box2dCopy::BodiesOf(playedPhysics.box2d());
        if (phase == engine::FramePhase::PhysicsStep && step < edits.size()) {
            for (size_t i = 0; i < bodies.size(); ++i) {
                const b2Vec2 v = bodies[i]->GetLinearVelocity();
                const bool stopped = v.x != after[i].x || v.y != after[i].y;
                edits[step].push_back({i, bodies[i]->GetLinearDamping(), stopped, v});
            }
        } else if (phase == engine::FramePhase::PhysicsCallbacks) {
            for (size_t i = 0; i < bodies.size(); ++i) after[i] = bodies[i]->GetLinearVelocity();
            ++step;
        }
    };
    for (int i = 0; i < kSteps; ++i) played.app.Frame(D::kFixedStepSeconds);
    played.app.onPhase = nullptr;

    Box2dCopy check(physics);
    for (const auto& e : edits) check.Step(e, h, physics.velocityIterations, physics.positionIterations);
    state.counters["drift"] = check.Distance(playedPhysics.box2d()) / physics.lengthScale();
    state.counters["bodies"] = check.BodyCount();

    auto copy = std::make_unique<Box2dCopy>(physics);
    step = 0;
    for (auto _ : state) {
        if (step == edits.size()) {
            state.PauseTiming();
            copy = std::make_unique<Box2dCopy>(physics);
            step = 0;
            state.ResumeTiming();
        }
        copy->Step(edits[step], h, physics.velocityIterations, physics.positionIterations);
        ++step;
    }
}
BENCHMARK(BM_Box2dStepFullOpening)->Unit(benchmark::kMicrosecond);

// One physics step (with the frame's component updates around it) in the busiest part of a break:
// the first half second after the striker reaches the pack.
// `frame_per_box2d` is the whole frame's time over the time Box2D's own step took inside it, both
// measured in this run (at most 1.5 is the goal).
static void BM_PhysicsStepFullOpening(benchmark::State& state) {
    Table t;
    const double h = D::kFixedStepSeconds;
    engine::PhysicsWorld& physics = t.app.Get<engine::PhysicsWorld>();
    int step = 0;
    t.Break();
    physics.SetStepTiming(true);
    const double box2dBefore = physics.box2dStepSeconds();
    double frameSeconds = 0;
    for (auto _ : state) {
        if (step == 60) {
            state.PauseTiming();
            t.Break();
            step = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        t.app.Frame(h);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++step;
    }
    const double box2d = physics.box2dStepSeconds() - box2dBefore;
    state.counters["men"] = static_cast<double>(t.board->carromMens.size());
    state.counters["frame_per_box2d"] = box2d > 0 ? frameSeconds / box2d : 0;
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
