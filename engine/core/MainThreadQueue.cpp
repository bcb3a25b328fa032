/*
 * Guards the queue with one mutex, and runs or destroys actions only after releasing it.
 */
#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Enqueue(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    if (!closed_) queue_.push_back(std::move(action));
}

void MainThreadQueue::Close() {
    // Declared before the lock, so it is destroyed after unlocking; a captured object's destructor
    // may then call Enqueue without deadlock.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& action : batch) action();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine
