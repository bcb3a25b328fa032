#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Actions queued from any thread run on the main thread at the start of a later frame.
// Enqueue is thread-safe; Drain is called by the Application only.
class MainThreadQueue {
public:
    void Enqueue(std::function<void()> action);
    // Runs what was queued before the call; actions queued while draining wait for the next frame.
    void Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
