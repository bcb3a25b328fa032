#pragma once
#include <memory>
#include <vector>

#include "engine/coro/Routine.h"

namespace engine {

struct Time;

struct RoutineEntry {
    uint64_t id = 0;
    const void* owner = nullptr;  // the component that started it; used by StopAll(owner)
    Routine root;
    Routine::Handle leaf;  // innermost running routine of the chain
    WaitState wait;
    bool running = false;
    bool finished = false;
    bool stopped = false;
    RoutineScheduler* scheduler = nullptr;
};

// Runs the routines of one Application. Not thread-safe: main thread only.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts `routine` for `owner` and runs it to its first wait. Returns an empty handle if it ended there.
    RoutineHandle Start(const void* owner, Routine routine);
    // Stops one routine; it is never resumed again. Safe from inside that routine.
    void Stop(RoutineHandle handle);
    // Stops every routine started for `owner`.
    void StopAll(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;
    size_t CountFor(const void* owner) const;

    // Frame loop hooks (Application only).
    void ResumeFrame();      // next frame, seconds and conditions
    void ResumeFixedStep();  // waits for the physics step

    const Time& time() const { return time_; }

private:
    void Resume(RoutineEntry& e);
    void Sweep();
    bool Due(const RoutineEntry& e, bool fixedPhase) const;

    const Time& time_;
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;  // > 0 while resuming: destruction of stopped entries waits for Sweep
    bool needsSweep_ = false;
};

}  // namespace engine
