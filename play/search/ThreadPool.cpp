/*
 * Runs parallel loops by handing out indices one at a time under a single mutex, so the caller and
 * the workers share uneven jobs without a fixed split.
 */
#include "play/search/ThreadPool.h"

namespace Carrom {

ThreadPool::ThreadPool(int threads) {
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so a worker between testing its wait condition and sleeping cannot
        // miss the notify.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void ThreadPool::Run(size_t count, const std::function<void(size_t)>& job) {
    if (count == 0) return;
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        count_ = count;
        next_ = 0;
        finished_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    Drain();
    std::unique_lock lock(mutex_);
    // Indices run out before the last jobs return, so this waits for finished jobs, which also
    // keeps `job` alive while workers use it.
    done_.wait(lock, [this] { return finished_ == count_; });
    job_ = nullptr;
}

// Takes jobs of the current loop until none is left.
void ThreadPool::Drain() {
    for (;;) {
        size_t i;
        const std::function<void(size_t)>* job;
        {
            std::lock_guard lock(mutex_);
            if (!job_ || next_ >= count_) return;
            i = next_++;
            job = job_;
        }
        (*job)(i);
        std::lock_guard lock(mutex_);
        if (++finished_ == count_) done_.notify_all();
    }
}

void ThreadPool::WorkerLoop() {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The generation test keeps a worker that has drained this loop asleep while others
            // finish it.
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && job_); });
            if (stopping_) return;
            seen = generation_;
        }
        Drain();
    }
}

}  // namespace Carrom
