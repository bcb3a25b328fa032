// One engine frame with 200 objects, 20 bodies and 50 running routines (goal: at most 50 µs).
#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {
struct Spinner : Component {
    float angle = 0;
    void Update() override { transform().localRotation = angle += 0.5f; }
};

Routine Pulse(Transform* t) {
    for (int i = 0;; ++i) {
        // The wait comes before the write, so each pass of this endless loop gives up control
        // once; without it the routine would never return to the frame.
        co_await WaitForNextFrame{};
        // The scale cycles through ten values, from 1.00 at i = 0 to 1.09 at i = 9.
        t->localScale.x = 1.0f + 0.01f * static_cast<float>(i % 10);
    }
}

struct Pulser : Component {
    void Start() override { StartCoroutine(Pulse(&transform())); }
};
}  // namespace

static void BM_EngineFrame(benchmark::State& state) {
    Application app(ApplicationConfig{.seed = 3, .fixedDeltaTime = 1.0 / 60});
    PhysicsWorld::Install(app);
    GameObject& rim = app.world().CreateObject("rim");
    // The closed square reaches 4 units from the centre and bodies start within 3.5, so a circle
    // of radius 0.15 begins at least 0.35 clear of it.
    rim.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}, true)
        .SetMaterial({0, 0.8f, 0.05f});
    for (int i = 0; i < 200; ++i) {
        GameObject& o = app.world().CreateObject("object");
        o.transform().SetPosition(Vec2{app.random().Range(-3.5f, 3.5f), app.random().Range(-3.5f, 3.5f)});
        o.AddComponent<Spinner>();
        if (i < 20) {
            auto& rb = o.AddComponent<Rigidbody2D>();
            rb.SetLinearDrag(0.2f);
            rb.SetSleepingAllowed(false);  // keep every body moving for the whole run
            o.AddComponent<CircleCollider2D>(0.15f).SetMaterial({0, 0.9f, 0.05f});
            rb.SetVelocity({app.random().Range(-6.f, 6.f), app.random().Range(-6.f, 6.f)});
        }
        // Routines go to objects 100 to 149, which carry no body, so the two loads stay on
        // separate objects.
        if (i >= 100 && i < 150) o.AddComponent<Pulser>();
    }
    // One untimed frame keeps first-frame work, such as starting components, out of the
    // measurement.
    app.Frame(1.0 / 60);
    for (auto _ : state) {
        app.Frame(1.0 / 60);
        benchmark::DoNotOptimize(app.time().frameCount);
    }
    state.counters["routines"] = static_cast<double>(app.routines().Count());
    state.counters["objects"] = static_cast<double>(app.world().ObjectCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
