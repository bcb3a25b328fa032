#pragma once
// Routines: C++20 coroutines advanced by the frame loop.
//
//   Routine Blink(SpriteRenderer& s) {
//       for (;;) { s.SetVisible(!s.visible()); co_await WaitForSeconds{0.5}; }
//   }
//   component.StartCoroutine(Blink(sprite));
//
// A routine runs synchronously up to its first wait when started. Every wait suspends until at least
// the next frame's routine phase (WaitForFixedStep: the next physics step). A routine may co_await
// another Routine, which runs in place and hands control back when it ends. Routines are owned by the
// scheduler entry made when they were started: stopping the entry, or the owner going inactive or being
// destroyed, destroys the whole chain without resuming it. Exceptions never leave a routine: one that
// throws is logged and ends.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineEntry;

enum class WaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, Condition, FixedStep };

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        Handle parent;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a child of the awaiting one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && noexcept { return {handle_}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine. Copyable; a stale handle is harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// What a routine waits for. Set by the awaitables below through the running entry.
struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // GameSeconds / RealSeconds: the clock value to reach
    uint64_t setAtFrame = 0;          // resumes only in a later frame
    uint64_t setAtFixedStep = 0;      // FixedStep: resumes only in a later physics step
    std::function<bool()> condition;  // Condition
};

namespace detail {
// Records the wait on the entry of the routine being suspended.
void SetWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> condition);
}  // namespace detail

// Waits one frame.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::NextFrame, 0, {}); }
    void await_resume() const noexcept {}
};

// Waits the given seconds of game time (scaled; never ends while the time scale is 0).
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::GameSeconds, seconds, {}); }
    void await_resume() const noexcept {}
};

// Waits the given seconds of real time (ignores the time scale).
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::RealSeconds, seconds, {}); }
    void await_resume() const noexcept {}
};

// g++ 12 destroys a lambda closure created inside a co_await expression twice (and an aggregate's
// temporary members too), so a condition that captures a shared_ptr or a string by value would
// free it early. Conditions therefore come in as a named lambda (an lvalue), or as a temporary
// only when destroying it twice is harmless, i.e. it captures references, pointers and numbers:
//     co_await WaitUntil{[&] { return done; }};            // fine
//     auto loaded = [op] { return op->isDone; };           // op is a shared_ptr
//     co_await WaitUntil{loaded};                          // fine
template <class F>
concept SafeWaitCondition = std::is_invocable_r_v<bool, F&> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);

// Waits until the condition holds, checking once per frame from the next frame on.
class WaitUntil {
public:
    template <class F>
    requires SafeWaitCondition<F>
    explicit WaitUntil(F&& condition) : condition_(std::forward<F>(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::SetWait(h, WaitKind::Condition, 0, std::move(condition_));
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition_;
};

// Waits while the condition holds.
template <class F>
requires SafeWaitCondition<F> WaitUntil WaitWhile(F&& condition) {
    auto negated = [c = std::function<bool()>(std::forward<F>(condition))] { return !c(); };
    return WaitUntil{negated};
}

// Waits for the next physics step; resumes right after its contact and trigger callbacks.
struct WaitForFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::FixedStep, 0, {}); }
    void await_resume() const noexcept {}
};

}  // namespace engine
