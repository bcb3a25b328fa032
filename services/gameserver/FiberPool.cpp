#include "services/gameserver/FiberPool.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <algorithm>
#include <exception>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace Carrom::GameServer {

namespace ctx = boost::context;
namespace net = boost::asio;

namespace {

// Room for SQLite, the JSON answers and a replayed match; only the pages a fiber touches are ever
// backed by memory, and a guard page below each stack turns an overflow into a fault.
constexpr std::size_t kStackBytes = 512 * 1024;
// Stacks kept for reuse: mapping and unmapping one per request cost two system calls, fresh page
// faults and a flush of every core's address cache.
constexpr std::size_t kStacksKept = 4096;

// Stacks for the fibers, reused: any thread takes and gives back.
class StackCache {
public:
    StackCache() : allocator_(kStackBytes) {}
    ~StackCache() {
        for (auto& stack : free_) allocator_.deallocate(stack);
    }
    StackCache(const StackCache&) = delete;
    StackCache& operator=(const StackCache&) = delete;

    ctx::stack_context Take() {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                const auto stack = free_.back();
                free_.pop_back();
                return stack;
            }
        }
        return allocator_.allocate();
    }

    void Give(ctx::stack_context& stack) noexcept {
        {
            std::lock_guard lock(mutex_);
            if (free_.size() < kStacksKept) {
                free_.push_back(stack);
                return;
            }
        }
        allocator_.deallocate(stack);
    }

private:
    ctx::protected_fixedsize_stack allocator_;
    std::mutex mutex_;
    std::vector<ctx::stack_context> free_;
};

// The address sanitizer follows a switch of stacks only when told: at the start of each switch the
// stack it goes to, at its end where it came from. Without the sanitizer these do nothing.
void StartSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#endif
}

void FinishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** bottomBefore,
                  [[maybe_unused]] std::size_t* sizeBefore) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_finish_switch_fiber(fakeStack, bottomBefore, sizeBefore);
#endif
}

}  // namespace

struct FiberPool::Impl {
    // Declared first, so destroyed last: the threads below give a fiber's stack back as it ends.
    StackCache stacks;
    net::thread_pool threads;
    net::thread_pool blocking;
    bool drained = false;

    Impl(int threadCount, int blockingCount)
        : threads(static_cast<std::size_t>(std::max(1, threadCount))),
          blocking(static_cast<std::size_t>(std::max(1, blockingCount))) {}
};

struct FiberPool::Task {
    FiberPool* pool = nullptr;
    std::function<void()> fn;
    ctx::fiber fiber;      // the fiber itself while it waits (or before it starts)
    ctx::fiber scheduler;  // while it runs: the thread's context it returns to when it waits or ends
    // The fiber's stack, and the stack of the thread it runs on now (for the address sanitizer).
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
    const void* threadBottom = nullptr;
    std::size_t threadSize = 0;

    // Runs the fiber on this thread until it waits or ends. After that the task may already run on
    // another thread, or be gone: nothing here touches it again.
    static void RunSlice(Task* task);
    void Post() {
        net::post(pool->impl_->threads, [task = this] { RunSlice(task); });
    }
};

namespace {

// The allocator a fiber keeps: a handle on the pool's cache, noting where the stack lies.
struct CachedStack {
    StackCache* cache;
    const void** bottom;
    std::size_t* size;
    ctx::stack_context allocate() {
        auto stack = cache->Take();
        *bottom = static_cast<const char*>(stack.sp) - stack.size;
        *size = stack.size;
        return stack;
    }
    void deallocate(ctx::stack_context& stack) noexcept { cache->Give(stack); }
};

// The task the calling thread runs now. Read through a call of its own each time: a compiler may
// otherwise keep the address of the thread's variable across a wait, after which the fiber may run
// on another thread.
thread_local void* runningTask = nullptr;

[[gnu::noinline]] void* RunningTask() {
    return runningTask;
}

[[gnu::noinline]] void SetRunningTask(void* task) {
    runningTask = task;
}

}  // namespace

void FiberPool::Task::RunSlice(Task* task) {
    SetRunningTask(task);
    void* fakeStack = nullptr;
    StartSwitch(&fakeStack, task->stackBottom, task->stackSize);
    ctx::fiber fiber = std::move(task->fiber);
    std::move(fiber).resume();
    FinishSwitch(fakeStack, nullptr, nullptr);
    SetRunningTask(nullptr);
}

FiberPool::FiberPool(int threads, int blockingThreads)
    : impl_(std::make_unique<Impl>(threads, blockingThreads)) {}

FiberPool::~FiberPool() {
    Drain();
}

void FiberPool::Spawn(std::function<void()> fn) {
    auto* task = new Task;
    task->pool = this;
    task->fn = std::move(fn);
    live_.fetch_add(1);
    task->fiber =
        ctx::fiber(std::allocator_arg, CachedStack{&impl_->stacks, &task->stackBottom, &task->stackSize},
                   [task](ctx::fiber&& scheduler) {
                       FinishSwitch(nullptr, &task->threadBottom, &task->threadSize);
                       task->scheduler = std::move(scheduler);
                       task->fn();
                       FiberPool* pool = task->pool;
                       ctx::fiber back = std::move(task->scheduler);
                       const void* threadBottom = task->threadBottom;
                       const std::size_t threadSize = task->threadSize;
                       delete task;
                       {
                           // Notified under the lock: Drain cannot return (and the pool go) before it is
                           // released.
                           std::lock_guard lock(pool->drainMutex_);
                           if (pool->live_.fetch_sub(1) == 1) pool->drained_.notify_all();
                       }
                       StartSwitch(nullptr, threadBottom, threadSize);  // this fiber's stack is done with
                       return back;
                   });
    task->Post();
}

void FiberPool::Drain() {
    {
        std::unique_lock lock(drainMutex_);
        if (impl_->drained) return;
        drained_.wait(lock, [&] { return live_.load() == 0; });
        impl_->drained = true;
    }
    // The last fiber may still be switching back to its thread: joining waits for that.
    impl_->threads.join();
    impl_->blocking.join();
}

bool FiberPool::OnFiber() {
    return RunningTask() != nullptr;
}

void FiberPool::Await(const std::function<void(Resume)>& start) {
    auto* task = static_cast<Task*>(RunningTask());
    if (!task) {
        struct Waiter {
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
        } waiter;
        start([&waiter] {
            // Notified under the lock: the waiter cannot return (and take it away) before then.
            std::lock_guard lock(waiter.mutex);
            waiter.finished = true;
            waiter.done.notify_one();
        });
        std::unique_lock lock(waiter.mutex);
        waiter.done.wait(lock, [&] { return waiter.finished; });
        return;
    }
    // The wait begins only once this fiber has left its thread (on the thread's own stack): the
    // resume may come at once, from anywhere, and must find the fiber ready to go on.
    void* fakeStack = nullptr;
    StartSwitch(&fakeStack, task->threadBottom, task->threadSize);
    task->scheduler = std::move(task->scheduler).resume_with([task, &start](ctx::fiber&& self) {
        task->fiber = std::move(self);
        start([task] { task->Post(); });
        return ctx::fiber{};
    });
    // Going on, perhaps on another thread.
    FinishSwitch(fakeStack, &task->threadBottom, &task->threadSize);
}

void FiberPool::Blocking(const std::function<void()>& fn) {
    auto* task = static_cast<Task*>(RunningTask());
    if (!task) {
        fn();
        return;
    }
    auto& blocking = task->pool->impl_->blocking;
    std::exception_ptr fault;
    Await([&](Resume resume) {
        net::post(blocking, [&fn, &fault, resume = std::move(resume)] {
            try {
                fn();
            } catch (...) {
                fault = std::current_exception();
            }
            resume();
        });
    });
    if (fault) std::rethrow_exception(fault);
}

}  // namespace Carrom::GameServer
