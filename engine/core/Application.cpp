/*
 * Runs the game one frame at a time, in a fixed order of phases. Frame advances the clock, drains
 * main-thread work and pending scenes, starts new objects, catches up on fixed steps, then runs
 * updates, routines, destruction and rendering. The world, the routines and the registered systems
 * share one Time, whose deltaTime holds the fixed step inside the catch-up loop and the frame's
 * delta after it.
 */
#include "engine/core/Application.h"

#include <algorithm>

namespace engine {

Application::Application(ApplicationConfig config)
    : config_(config),
      random_(config.seed),
      routines_(time_),
      world_(*this),
      scenes_(*this),
      templates_(*this) {
    time_.fixedDeltaTime = config.fixedDeltaTime;
}

Application::~Application() = default;

void Application::AddSystem(FrameSystem& system) {
    // Only the pointer is kept, so the system must outlive its registration; systems run in the
    // order they were added.
    systems_.push_back(&system);
}

void Application::RemoveSystem(FrameSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void Application::EnterPhase(FramePhase p) {
    phase_ = p;
    if (onPhase) onPhase(p);
}

void Application::Frame(double realDeltaSeconds) {
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;
    time_.frameCount++;
    time_.unscaledDeltaTime = realDeltaSeconds;
    time_.realtimeSinceStartup += realDeltaSeconds;
    // Game time is capped and scaled, real time is not: with a maximum of 0.1 and a scale of 0.5,
    // a 1 s hitch adds 0.05 s to the game and 1 s to realtimeSinceStartup.
    const double frameDelta =
        std::min(realDeltaSeconds, time_.maximumDeltaTime) * std::max(0.0, time_.timeScale);

    EnterPhase(FramePhase::BeginFrame);
    mainThread_.Drain();
    scenes_.ProcessPending();
    // Walked by index because a hook may add a system, and growing the vector would invalidate
    // iterators.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(*this);

    EnterPhase(FramePhase::Start);
    world_.StartPending();

    fixedAccumulator_ += frameDelta;
    const double h = time_.fixedDeltaTime;
    int steps = 0;
    // The small tolerance keeps 1/60 frames over 1/120 steps from dropping a step to rounding.
    while (fixedAccumulator_ >= h - 1e-9 && steps < time_.maxFixedStepsPerFrame) {
        fixedAccumulator_ -= h;
        ++steps;
        time_.inFixedStep = true;
        time_.fixedStepCount++;
        time_.fixedTime += h;
        const double savedDelta = time_.deltaTime;
        time_.deltaTime = h;
        EnterPhase(FramePhase::FixedUpdate);
        world_.Dispatch(FramePhase::FixedUpdate);
        EnterPhase(FramePhase::PhysicsStep);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(*this, h);
        EnterPhase(FramePhase::PhysicsCallbacks);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsCallbacks(*this);
        EnterPhase(FramePhase::FixedRoutines);
        routines_.ResumeFixedStep();
        world_.Flush();
        time_.deltaTime = savedDelta;
        time_.inFixedStep = false;
    }
    // After hitting the step limit, at most one step of backlog is kept, so a slow frame does not
    // burden the following ones: with h = 0.02 and 0.05 left over, 0.03 is dropped.
    if (steps == time_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, h);

    time_.deltaTime = frameDelta;
    time_.time += frameDelta;
    EnterPhase(FramePhase::Update);
    world_.Dispatch(FramePhase::Update);
    EnterPhase(FramePhase::Routines);
    routines_.ResumeFrame();
    EnterPhase(FramePhase::LateUpdate);
    world_.Dispatch(FramePhase::LateUpdate);
    EnterPhase(FramePhase::DestroyFlush);
    world_.Flush();
    EnterPhase(FramePhase::Render);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render(*this);
}

void Application::RunFrames(int frames, double frameSeconds) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(frameSeconds);
}

bool Application::RunUntil(const std::function<bool()>& done, int maxFrames, double frameSeconds) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame(frameSeconds);
    }
    // The condition is tested before each frame and once after the last, so even maxFrames = 0
    // gives a real answer.
    return done();
}

void Application::SetPaused(bool paused) {
    world_.SetPaused(paused);
}

}  // namespace engine
