#pragma once
// Handlers on fibers: a few threads run many handlers, and a handler that waits (for the store's
// writer, for another server) gives its thread to the next one instead of holding it.
//
// Why: a write waits for its batch to commit and reach the disk, tens of milliseconds under load,
// and the writer batches well only when hundreds of writes wait at once. With a thread per waiting
// handler that meant about a thousand threads, and the server spent a fifth of its time switching
// between them. On fibers the same waits cost a switch of stacks in user space.
//
// A fiber runs on one of the pool's threads at a time but may go on on another after a wait, so
// code that runs on one must hold no lock and no thread-bound state across Await. Everything that
// waits outside the pool goes through Await or Blocking; on a thread that is not running a fiber
// both simply block, so the same code serves tests, tools and the embedding game.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace Carrom::GameServer {

class FiberPool {
public:
    // Called once, from any thread, when the awaited thing is done; the fiber then goes on.
    using Resume = std::function<void()>;

    // threads: the pool's threads, at least 1. blockingThreads: threads for Blocking calls.
    FiberPool(int threads, int blockingThreads);
    ~FiberPool();  // Drain
    FiberPool(const FiberPool&) = delete;
    FiberPool& operator=(const FiberPool&) = delete;

    // Runs fn on a new fiber. fn must not throw (a throw ends the process, as on a thread).
    void Spawn(std::function<void()> fn);

    // Waits for every fiber to end, then stops the threads. No Spawn after it. Idempotent.
    void Drain();

    // Fibers started and not yet ended.
    std::size_t Live() const { return live_.load(); }

    // Suspends the calling fiber, then calls start(resume) on its thread: start begins the wait
    // (hands resume to whoever finishes it) and returns at once. The fiber goes on once resume has
    // been called. Off a fiber, start runs the same way and the calling thread blocks until resume.
    static void Await(const std::function<void(Resume)>& start);

    // Runs fn, which may block for long (a call to another server), on one of the pool's blocking
    // threads while the calling fiber waits; off a fiber, runs it in place. What fn throws is
    // thrown here.
    static void Blocking(const std::function<void()>& fn);

    // True on a fiber of some pool.
    static bool OnFiber();

private:
    struct Impl;
    struct Task;
    std::unique_ptr<Impl> impl_;
    std::atomic<std::size_t> live_{0};
    std::mutex drainMutex_;
    std::condition_variable drained_;
};

}  // namespace Carrom::GameServer
