#pragma once
// A fixed set of worker threads for parallel loops. Run(count, job) calls job(i) once for every i
// in [0, count) spread over the workers and the calling thread, and returns when all are done; a job
// writes its answer into slot i, so what a loop computes never depends on which thread ran it.
//
// Run may be called from one thread at a time. Jobs must not throw and must not call Run.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Carrom {

class ThreadPool {
public:
    // `threads` workers besides the caller (0: the caller runs every job).
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int Workers() const { return static_cast<int>(workers_.size()); }
    void Run(size_t count, const std::function<void(size_t)>& job);

private:
    void WorkerLoop();
    void Drain();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(size_t)>* job_ = nullptr;
    size_t count_ = 0, next_ = 0, finished_ = 0;
    unsigned generation_ = 0;
    bool stopping_ = false;
};

}  // namespace Carrom
