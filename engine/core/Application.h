#pragma once
// The Application owns one running game: its clocks, objects, scenes, routines, services and
// singletons. Nothing in the engine is process-wide, so several Applications can run side by side in
// one process (two games playing each other in a test). All calls are main-thread only unless noted.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameOrder.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/coro/RoutineScheduler.h"

namespace engine {

class Application;

// A part of the frame loop that is not a component: input and window polling, physics, HTTP polling,
// rendering. Systems run in the order they were added.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void BeginFrame(Application&) {}
    virtual void PhysicsStep(Application&, double /*stepSeconds*/) {}
    virtual void PhysicsCallbacks(Application&) {}
    virtual void Render(Application&) {}
};

struct ApplicationConfig {
    uint64_t seed = 1;
    double fixedDeltaTime = 1.0 / 120;
    bool headless = true;
};

class Application {
public:
    explicit Application(ApplicationConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs one frame of `realDeltaSeconds` of real time (the order is in FrameOrder.h).
    void Frame(double realDeltaSeconds);
    // Runs `frames` frames of `frameSeconds` each: the headless loop.
    void RunFrames(int frames, double frameSeconds = 1.0 / 60);
    // Runs frames of `frameSeconds` until `done` holds or `maxFrames` ran; true when `done` held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames, double frameSeconds = 1.0 / 60);

    const ApplicationConfig& config() const { return config_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    ServiceRegistry& services() { return services_; }
    MainThreadQueue& mainThread() { return mainThread_; }  // Enqueue is thread-safe
    RoutineScheduler& routines() { return routines_; }
    World& world() { return world_; }
    SceneManager& scenes() { return scenes_; }
    Templates& templates() { return templates_; }
    FramePhase phase() const { return phase_; }

    template <class T>
    T* Find() const {
        return services_.Find<T>();
    }
    template <class T>
    T& Get() const {
        return services_.Get<T>();
    }

    // Systems are owned elsewhere (usually by the service registry) and must outlive their use.
    void AddSystem(FrameSystem& system);
    void RemoveSystem(FrameSystem& system);

    void SetPaused(bool paused);  // OnApplicationPause to every component
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // A phase observer for tests and profiling; called as each phase begins.
    std::function<void(FramePhase)> onPhase;

private:
    void EnterPhase(FramePhase p);

    ApplicationConfig config_;
    Time time_;
    Random random_;
    // Declared before the services, so it outlives them: a service's own thread (a network
    // client) may still hand work to the main thread while the service shuts down. What waits in
    // it is dropped where it always was, before the services go (queueCloser_).
    MainThreadQueue mainThread_;
    ServiceRegistry services_;
    struct QueueCloser {
        MainThreadQueue& queue;
        ~QueueCloser() { queue.Close(); }
    } queueCloser_{mainThread_};
    RoutineScheduler routines_;
    World world_;
    SceneManager scenes_;
    Templates templates_;
    std::vector<FrameSystem*> systems_;
    double fixedAccumulator_ = 0;
    FramePhase phase_ = FramePhase::BeginFrame;
    bool quitRequested_ = false;
};

}  // namespace engine
