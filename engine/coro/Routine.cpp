/*
 * Keeps a list of started coroutine chains and resumes the ones whose wait is over. Start links an
 * entry to its root coroutine and runs it to its first wait; there SetWait records the innermost
 * coroutine as the entry's leaf, along with what it waits for. ResumeFrame and ResumeFixedStep
 * check entries with Due and resume the leaf. Stopping sets a flag, and Sweep destroys flagged or
 * finished chains once depth_ is 0, so a coroutine that stops itself isn't destroyed while it
 * runs.
 */
#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/coro/RoutineScheduler.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A stopped chain (or one ended by an exception) never hands control back to its parent.
    if (p.parent && !(p.entry && p.entry->stopped)) {
        // The parent becomes the leaf again and is resumed by returning its handle, which
        // transfers control without deepening the stack.
        if (p.entry) p.entry->leaf = p.parent;
        return p.parent;
    }
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        LogError("routine ended by an unknown exception");
    }
    // The routine is at its final suspend now; the whole chain ends with it.
    if (entry) entry->stopped = true;
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    // Shares the parent's entry, so a wait set inside the child holds back the whole chain.
    cp.entry = parent.promise().entry;
    cp.parent = parent;
    if (cp.entry) cp.entry->leaf = child;
    return child;
}

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> condition) {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    const Time& t = e->scheduler->time();
    e->leaf = h;
    e->wait.kind = kind;
    e->wait.setAtFrame = t.frameCount;
    e->wait.setAtFixedStep = t.fixedStepCount;
    e->wait.condition = std::move(condition);
    // Stored as a clock value, not a countdown: a wait of 0.5 set at time 2 is due at 2.5.
    if (kind == WaitKind::GameSeconds) e->wait.until = t.time + seconds;
    if (kind == WaitKind::RealSeconds) e->wait.until = t.realtimeSinceStartup + seconds;
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
    // Destroy frames while the scheduler still exists: their destructors may stop other routines.
    ++depth_;
    for (auto& e : entries_) e->stopped = true;
    --depth_;
    while (!entries_.empty()) {
        // Moved out first, so a Stop from a frame's destructor walks entries_ and not the vector
        // being cleared. The loop repeats if a destructor starts another routine.
        auto batch = std::move(entries_);
        entries_.clear();
        batch.clear();
    }
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->scheduler = this;
    entry->root = std::move(routine);
    entry->leaf = entry->root.handle_;
    // SetWait finds the entry through the promise, so this link must exist before Resume.
    entry->root.handle_.promise().entry = entry.get();
    // Refers to the heap object, so it stays valid when a nested Start makes entries_ reallocate.
    RoutineEntry& e = *entry;
    entries_.push_back(std::move(entry));
    Resume(e);
    if (e.finished || e.stopped) {
        needsSweep_ = true;
        if (depth_ == 0) Sweep();
        // A routine that ended without waiting has nothing left to stop, so the caller gets an
        // empty handle.
        return {};
    }
    return {e.id};
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    // Cleared before resuming, because the coroutine records its next wait during the call.
    e.wait.kind = WaitKind::None;
    e.wait.condition = nullptr;
    e.running = true;
    ++depth_;
    e.leaf.resume();
    --depth_;
    e.running = false;
    if (e.finished || e.stopped) needsSweep_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : entries_) {
        if (e->id == handle.id) {
            e->stopped = true;
            needsSweep_ = true;
        }
    }
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll(const void* owner) {
    bool any = false;
    for (auto& e : entries_) {
        if (e->owner == owner && !e->stopped) {
            e->stopped = true;
            any = true;
        }
    }
    if (!any) return;
    needsSweep_ = true;
    if (depth_ == 0) Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == handle.id && !e->stopped && !e->finished; });
}

size_t RoutineScheduler::Count() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const auto& e) { return !e->stopped && !e->finished; });
}

size_t RoutineScheduler::CountFor(const void* owner) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return e->owner == owner && !e->stopped && !e->finished; });
}

// The clocks are sums of frame durations, so ten frames of 0.1 s add up to 0.9999999999999999:
// a wait that ends on an exact frame boundary must not slip to the next frame over rounding.
constexpr double kClockToleranceSeconds = 1e-9;

bool RoutineScheduler::Due(const RoutineEntry& e, bool fixedPhase) const {
    if (e.stopped || e.finished || e.running) return false;
    const WaitState& w = e.wait;
    if (fixedPhase) return w.kind == WaitKind::FixedStep && time_.fixedStepCount > w.setAtFixedStep;
    // A wait set in frame 7 isn't looked at before frame 8, so even 0 seconds or an already true
    // condition costs a frame.
    if (w.kind == WaitKind::FixedStep || time_.frameCount <= w.setAtFrame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return time_.time >= w.until - kClockToleranceSeconds;
        case WaitKind::RealSeconds:
            return time_.realtimeSinceStartup >= w.until - kClockToleranceSeconds;
        case WaitKind::Condition:
            return !w.condition || w.condition();
        case WaitKind::FixedStep:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeFrame() {
    // Routines started during this pass already ran to their first wait; they wait for the next frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (Due(e, false)) Resume(e);
    }
    Sweep();
}

void RoutineScheduler::ResumeFixedStep() {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (Due(e, true)) Resume(e);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (depth_ > 0 || !needsSweep_) return;
    // Cleared before the destructors run, so a Stop made by one of them sets it again and the last
    // line sweeps once more.
    needsSweep_ = false;
    // Frames are destroyed after removal from the list: a destructor may call back into Stop.
    std::vector<std::unique_ptr<RoutineEntry>> dead;
    // Stable, so the survivors keep their start order, which is the order they are resumed in.
    auto it = std::stable_partition(entries_.begin(), entries_.end(),
                                    [](const auto& e) { return !(e->stopped || e->finished); });
    std::move(it, entries_.end(), std::back_inserter(dead));
    entries_.erase(it, entries_.end());
    // Holds back a nested Sweep while dead is being cleared.
    ++depth_;
    dead.clear();
    --depth_;
    if (needsSweep_) Sweep();
}

}  // namespace engine
