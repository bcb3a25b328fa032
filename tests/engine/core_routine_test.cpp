// Routines on the frame loop: game time and real time under time scales, owners going away,
// nesting and stopping.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/core/Application.h"

using namespace engine;

namespace {
// Carries no behaviour of its own: a routine needs a component as its owner, and StartCoroutine
// and StopCoroutine come with the base.
struct Host : Component {};

// Raises the count only once the wait is over, so a zero in *marks means the routine is still
// waiting or was ended. The pointer is kept across frames, so the int behind it must outlive the
// routine.
Routine WaitThenMark(double seconds, bool realtime, int* marks) {
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    ++*marks;
}
}  // namespace

struct TimeScaleCase {
    double timeScale;
    bool realtime;
    int framesUntilDone;  // -1: never within the run
};

class RoutineTimeScale : public ::testing::TestWithParam<TimeScaleCase> {};

// Counts frames until the mark appears. With a scale of 2, each 0.1 s frame gives 0.2 s of game
// time, so a scaled 1 s wait takes 5 frames while a real-time one still takes 10.
TEST_P(RoutineTimeScale, WaitsCountTheRightClock) {
    const auto c = GetParam();
    Application app;
    auto& host = app.world().CreateObject("h").AddComponent<Host>();
    app.time().timeScale = c.timeScale;
    int marks = 0;
    host.StartCoroutine(WaitThenMark(1.0, c.realtime, &marks));
    int frame = 0;
    // The cap ends the case where game time stands still; without it a scale of 0 would loop
    // forever.
    while (marks == 0 && frame < 200) {
        app.Frame(0.1);
        ++frame;
    }
    EXPECT_EQ(marks == 0 ? -1 : frame, c.framesUntilDone);
}

// Frames of 0.1 s real time; a 1 s wait ends on the frame where its clock reaches 1 s.
INSTANTIATE_TEST_SUITE_P(Clocks, RoutineTimeScale,
                         ::testing::Values(TimeScaleCase{1, false, 10}, TimeScaleCase{2, false, 5},
                                           TimeScaleCase{0, false, -1}, TimeScaleCase{0, true, 10},
                                           TimeScaleCase{2, true, 10}));

TEST(Routines, EndWithTheirOwnerDeactivatedOrDestroyedAndNeverResumeAfter) {
    Application app;
    GameObject& a = app.world().CreateObject("a");
    GameObject& b = app.world().CreateObject("b");
    auto& ha = a.AddComponent<Host>();
    auto& hb = b.AddComponent<Host>();
    int ticksA = 0, ticksB = 0;
    // The lambda captures nothing and gets the counter's address as an argument, because arguments
    // are copied into the coroutine's frame while captures stay in the lambda object.
    auto ticker = [](int* t) -> Routine {
        for (;;) {
            // Waiting before counting keeps the start itself out of the count: three frames give
            // exactly three ticks.
            co_await WaitForNextFrame{};
            ++*t;
        }
    };
    ha.StartCoroutine(ticker(&ticksA));
    hb.StartCoroutine(ticker(&ticksB));
    app.RunFrames(3);
    EXPECT_EQ(ticksA, 3);
    a.SetActive(false);
    b.Destroy();  // removed at the end of the next physics step, before any routine runs again
    app.RunFrames(3);
    EXPECT_EQ(ticksA, 3);
    EXPECT_EQ(ticksB, 3);
    // Tells ended from paused: a routine that was only suspended with its owner would tick again
    // in the next two frames.
    a.SetActive(true);
    app.RunFrames(2);
    EXPECT_EQ(ticksA, 3) << "reactivation does not bring routines back";
    EXPECT_EQ(app.routines().Count(), 0u);
}

TEST(Routines, NestedRoutinesRunInPlaceAndStopAsAWhole) {
    Application app;
    auto& host = app.world().CreateObject("h").AddComponent<Host>();
    std::vector<int> trace;
    auto child = [](std::vector<int>* t) -> Routine {
        t->push_back(2);
        co_await WaitForNextFrame{};
        t->push_back(3);
    };
    // The captured child is read through this lambda object when the body runs, so parent has to
    // stay alive as long as the routine does.
    auto parent = [child](std::vector<int>* t) -> Routine {
        t->push_back(1);
        co_await child(t);
        t->push_back(4);
        // False while the trace holds four entries, which leaves the parent parked here until the
        // test stops it.
        co_await WaitUntil{[t] { return t->size() > 100; }};
        t->push_back(99);
    };
    RoutineHandle h = host.StartCoroutine(parent(&trace));
    EXPECT_EQ(trace, (std::vector<int>{1, 2})) << "runs synchronously to the first wait";
    app.Frame(1.0 / 60);
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(app.routines().IsRunning(h));
    host.StopCoroutine(h);
    EXPECT_FALSE(app.routines().IsRunning(h));
    // Brings the trace to 204 entries, so the parent's condition would now hold. Only the stop
    // keeps 99 from being appended behind the zeros.
    for (int i = 0; i < 200; ++i) trace.push_back(0);
    app.RunFrames(2);
    EXPECT_EQ(trace.back(), 0) << "a stopped routine never resumes";
}

TEST(Routines, StopFromInsideAndExceptionsEndOnlyTheirRoutine) {
    Application app;
    auto& host = app.world().CreateObject("h").AddComponent<Host>();
    int after = 0;
    RoutineHandle self;
    // The handle goes in by address because it exists only after StartCoroutine returns. The first
    // wait makes sure it has been assigned before the body reads it.
    auto selfStop = [](Host* h, RoutineHandle* me, int* a) -> Routine {
        co_await WaitForNextFrame{};
        h->StopCoroutine(*me);
        co_await WaitForNextFrame{};
        ++*a;
    };
    self = host.StartCoroutine(selfStop(&host, &self, &after));
    auto thrower = []() -> Routine {
        co_await WaitForNextFrame{};
        throw std::runtime_error("bad data");
    };
    int parentResumed = 0;
    // Awaits a routine that throws, so the line after the await must stay unreached; the count
    // would show a resume.
    auto parentOfThrower = [thrower](int* p) -> Routine {
        co_await thrower();
        ++*p;
    };
    host.StartCoroutine(parentOfThrower(&parentResumed));
    int survivor = 0;
    // An unrelated routine on the same host, there to show that neither the stop nor the exception
    // takes its neighbours down.
    host.StartCoroutine(WaitThenMark(0.05, false, &survivor));
    app.RunFrames(5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(parentResumed, 0) << "a routine that threw does not hand control back as if it had finished";
    EXPECT_EQ(survivor, 1);
    EXPECT_EQ(app.routines().Count(), 0u);
}

// A condition that owns something must be named before the wait (see WaitUntil); the constraint
// turns the double-destroying form into a compile error and the named form keeps counts right.
TEST(Routines, ConditionsThatOwnStateAreHeldOnceAndReleased) {
    using Owning = decltype([p = std::make_shared<int>(0)] { return *p > 0; });
    // The bare type stands for a temporary and the reference for a named variable. A temporary
    // that captures nothing is still accepted, as the third check shows.
    static_assert(!std::is_constructible_v<WaitUntil, Owning>);
    static_assert(std::is_constructible_v<WaitUntil, Owning&>);
    static_assert(std::is_constructible_v<WaitUntil, decltype([] { return true; })>);

    Application app;
    auto& host = app.world().CreateObject("h").AddComponent<Host>();
    auto counter = std::make_shared<int>(0);
    // This lambda object dies at the end of the statement while the routine lives on, so the
    // shared pointer is passed as an argument and not captured.
    host.StartCoroutine([](std::shared_ptr<int> c) -> Routine {
        auto notYet = [c] { return *c < 3; };
        co_await WaitWhile(notYet);
        auto reached = [c] { return *c >= 3; };
        co_await WaitUntil{reached};  // already true: ends the next frame
    }(counter));
    EXPECT_EQ(counter.use_count(), 4) << "ours, the argument, the named lambda and the stored negation";
    // The third pass raises the counter to 3, which makes notYet false and lets the first wait
    // end. The two frames after the loop leave time for the second wait and the end of the
    // routine.
    for (int i = 0; i < 3; ++i) {
        ++*counter;
        app.Frame(1.0 / 60);
    }
    app.RunFrames(2);
    EXPECT_EQ(counter.use_count(), 1) << "the finished routine released everything it held";
}

TEST(MainThreadQueue, ActionsFromOtherThreadsRunInALaterFrame) {
    Application app;
    int ran = 0;
    std::thread t([&] { app.mainThread().Enqueue([&] { ++ran; }); });
    // Joining first means the action is already queued and the reads of ran below cannot race with
    // the other thread.
    t.join();
    EXPECT_EQ(ran, 0);
    app.Frame(1.0 / 60);
    EXPECT_EQ(ran, 1);
}

// Integer draws leave out the upper bound, float draws may reach it. Both generators must be
// called with the same ranges in the same order, or their sequences part.
TEST(Random, SameSeedSameDrawsAndTheBoundsHold) {
    Random a(42), b(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 5000; ++i) {
        const int x = a.Range(3, 7);
        EXPECT_EQ(x, b.Range(3, 7));
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 7);
        // With only four possible values, 5000 draws make missing either end practically
        // impossible, so the check below does not depend on luck.
        sawMin |= x == 3;
        sawMaxMinusOne |= x == 6;
        const float f = a.Range(-1.5f, 2.5f);
        EXPECT_EQ(f, b.Range(-1.5f, 2.5f));
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // Equal bounds give the lower one back, although for integers the range 5 to 5 excludes its
    // top and so holds no value.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(1.0f, 1.0f), 1.0f);
}
