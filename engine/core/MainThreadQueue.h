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
    // Drops what waits and everything queued from now on (the Application is going away).
    void Close();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    bool closed_ = false;
};

}  // namespace engine
