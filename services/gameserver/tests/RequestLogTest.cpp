// The buffered request log: whole lines, nothing lost while it keeps up, a bounded backlog when not.
#include "services/gameserver/RequestLog.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <sstream>
#include <vector>

namespace Carrom::GameServer {
namespace {

// Collects what the log hands out, as lines.
struct Collected {
    // Guards text: the log calls the sink on a thread other than the one that reads Lines().
    std::mutex mutex;
    std::string text;
    int writes = 0;

    // The sink captures this, so a Collected has to outlive the log that uses it; both tests
    // declare it first.
    RequestLog::Sink Sink() {
        return [this](std::string_view lines) {
            std::lock_guard lock(mutex);
            text.append(lines);
            ++writes;
        };
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST(RequestLogTest, LinesFromManyThreadsArriveWholeAndInOrderPerThread) {
    Collected out;
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    {
        // The inner scope ends the log's life before the last checks, so that what its destructor
        // writes can be counted.
        RequestLog log(out.Sink(), "[info] ");
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kLines; ++i)
                    log.Append("thread " + std::to_string(t) + " line " + std::to_string(i));
            });
        for (auto& thread : threads) thread.join();
        log.Flush();
        EXPECT_EQ(out.Lines().size(), static_cast<std::size_t>(kThreads * kLines));
        // Batches, not a write per line.
        EXPECT_LT(out.writes, kThreads * kLines / 10);
        log.Append("after the flush");
    }
    // The destructor writes what was still waiting.
    const auto lines = out.Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines + 1));
    EXPECT_EQ(lines.back(), "[info] after the flush");
    // Threads may interleave freely, but each thread's own lines must count 0, 1, 2 and so on;
    // next holds the number due from each.
    std::map<int, int> next;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        int thread = -1;
        int line = -1;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "[info] thread %d line %d", &thread, &line), 2) << lines[i];
        EXPECT_EQ(line, next[thread]++) << "thread " << thread;
    }
}

TEST(RequestLogTest, AStuckSinkCostsDroppedLinesThatAreCountedNotAStalledServer) {
    std::promise<void> entered;
    std::promise<void> release;
    auto released = release.get_future().share();
    Collected out;
    bool first = true;
    RequestLog log(
        [&](std::string_view lines) {
            // Only the first call blocks. A second set_value on the same promise would throw.
            if (first) {
                first = false;
                entered.set_value();
                released.wait();
            }
            out.Sink()(lines);
        },
        "", 90);
    log.Append("stuck");
    // Waits until "stuck" has left the backlog for the sink; otherwise its bytes would count
    // towards the 90.
    entered.get_future().wait();
    // The sink is stuck: 90 bytes of backlog hold ten 9-byte lines, the other five are dropped.
    for (int i = 0; i < 15; ++i) log.Append("line " + std::to_string(100 + i));
    // The sink has to be let go before Flush, which would otherwise wait for a write that cannot
    // end.
    release.set_value();
    log.Flush();
    const auto lines = out.Lines();
    // Twelve lines: "stuck", the ten that fitted (100 to 109) and one notice for the five dropped
    // (110 to 114).
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "stuck");
    EXPECT_EQ(lines[1], "line 100");
    EXPECT_EQ(lines[10], "line 109");
    EXPECT_EQ(lines[11], "5 log lines dropped: the log output could not keep up");
}

}  // namespace
}  // namespace Carrom::GameServer
