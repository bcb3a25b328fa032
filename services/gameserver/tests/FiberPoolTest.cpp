// The handlers' fibers: a wait gives the thread away, a resume that comes at once or from anywhere
// finds the fiber ready, and the store's writes from fibers still meet in one batch.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "services/gameserver/FiberPool.h"
#include "services/gameserver/SqliteGameStore.h"

namespace Carrom::GameServer::Testing {
namespace {

// Spins until done() or 20 s have passed; a hang becomes a failure.
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return done();
}

// Resumes handed over by waiting fibers, for the test to call.
struct Resumes {
    std::mutex mutex;
    std::vector<FiberPool::Resume> waiting;

    void Add(FiberPool::Resume resume) {
        std::lock_guard lock(mutex);
        waiting.push_back(std::move(resume));
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return waiting.size();
    }
    std::vector<FiberPool::Resume> Take() {
        std::lock_guard lock(mutex);
        return std::move(waiting);
    }
};

TEST(FiberPoolTest, HundredsOfFibersWaitAtOnceOnTwoThreads) {
    FiberPool pool(2, 1);
    Resumes resumes;
    std::atomic<int> finished{0};
    std::mutex threadsMutex;
    std::set<std::thread::id> threads;
    constexpr int kFibers = 300;
    for (int i = 0; i < kFibers; ++i)
        pool.Spawn([&] {
            FiberPool::Await([&](FiberPool::Resume resume) { resumes.Add(std::move(resume)); });
            {
                std::lock_guard lock(threadsMutex);
                threads.insert(std::this_thread::get_id());
            }
            ++finished;
        });
    // Every fiber waits at the same time, although only two threads run them.
    ASSERT_TRUE(WaitFor([&] { return resumes.Count() == kFibers; }));
    EXPECT_EQ(finished.load(), 0);
    EXPECT_EQ(pool.Live(), std::size_t{kFibers});
    for (auto& resume : resumes.Take()) resume();
    pool.Drain();
    EXPECT_EQ(finished.load(), kFibers);
    EXPECT_EQ(pool.Live(), 0u);
    EXPECT_LE(threads.size(), 2u);
}

TEST(FiberPoolTest, AResumeThatComesAtOnceOrFromAnotherThreadFindsTheFiberReady) {
    FiberPool pool(4, 1);
    std::atomic<int> steps{0};
    constexpr int kFibers = 64;
    constexpr int kWaits = 200;
    for (int i = 0; i < kFibers; ++i)
        pool.Spawn([&, i] {
            for (int n = 0; n < kWaits; ++n) {
                int local = n;  // on the fiber's stack, which must survive every wait
                if ((i + n) % 2 == 0) {
                    FiberPool::Await([](FiberPool::Resume resume) { resume(); });
                } else {
                    FiberPool::Await(
                        [](FiberPool::Resume resume) { std::thread(std::move(resume)).detach(); });
                }
                EXPECT_EQ(local, n);
                ++steps;
            }
        });
    pool.Drain();
    EXPECT_EQ(steps.load(), kFibers * kWaits);
}

TEST(FiberPoolTest, OffAFiberAwaitBlocksTheThreadUntilResumed) {
    EXPECT_FALSE(FiberPool::OnFiber());
    std::atomic<bool> resumed{false};
    std::thread resumer;
    FiberPool::Await([&](FiberPool::Resume resume) {
        resumer = std::thread([&resumed, resume = std::move(resume)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            resumed = true;
            resume();
        });
    });
    EXPECT_TRUE(resumed.load());
    resumer.join();
    bool ran = false;
    FiberPool::Blocking([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(FiberPoolTest, ABlockingCallLeavesThePoolsOnlyThreadToTheOtherFibers) {
    FiberPool pool(1, 2);
    std::atomic<bool> otherRan{false};
    std::atomic<bool> sawOther{false};
    std::atomic<bool> onFiber{false};
    pool.Spawn([&] {
        onFiber = FiberPool::OnFiber();
        FiberPool::Blocking([&] { sawOther = WaitFor([&] { return otherRan.load(); }); });
    });
    pool.Spawn([&] { otherRan = true; });
    pool.Drain();
    EXPECT_TRUE(onFiber.load());
    EXPECT_TRUE(sawOther.load());
}

TEST(FiberPoolTest, DrainWaitsForTheFibersStillWaiting) {
    FiberPool pool(2, 1);
    Resumes resumes;
    std::atomic<bool> finished{false};
    pool.Spawn([&] {
        FiberPool::Await([&](FiberPool::Resume resume) { resumes.Add(std::move(resume)); });
        finished = true;
    });
    ASSERT_TRUE(WaitFor([&] { return resumes.Count() == 1; }));
    std::atomic<bool> drained{false};
    std::thread drainer([&] {
        pool.Drain();
        drained = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(drained.load());
    for (auto& resume : resumes.Take()) resume();
    drainer.join();
    EXPECT_TRUE(finished.load());
    pool.Drain();  // again: nothing left to do
}

// The reason for the fibers: writes of many handlers on a few threads wait for the writer together,
// so they commit in one batch, and each gets its own answer.
TEST(FiberPoolTest, WritesFromFibersOnTwoThreadsShareOneBatch) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("carrom-fibers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    {
        std::string error;
        auto store = SqliteGameStore::Open((dir / "fibers.db").string(), 2, error);
        ASSERT_TRUE(store) << error;
        std::int64_t user = 0;
        ASSERT_EQ(store->Write([&](GameStoreWriter& w) {
            UserRow row;
            row.nickName = "Fibers";
            row.referralCode = "FIBERS";
            user = w.InsertUser(row);
            return true;
        }),
                  "");
        constexpr int kWrites = 100;
        // A write from a plain thread holds the writer until every fiber's write is queued behind it.
        std::atomic<bool> holding{false};
        std::atomic<bool> linedUp{false};
        std::thread gate([&] {
            EXPECT_EQ(store->Write([&](GameStoreWriter&) {
                holding = true;
                linedUp = WaitFor([&] { return store->QueuedWrites() == kWrites; });
                return true;
            }),
                      "");
        });
        ASSERT_TRUE(WaitFor([&] { return holding.load(); }));
        std::vector<std::string> errors(kWrites, "not run");
        {
            FiberPool pool(2, 1);
            for (int i = 0; i < kWrites; ++i)
                pool.Spawn([&, i] {
                    errors[i] = store->Write([&](GameStoreWriter& w) {
                        return w.ChangeCoins(user, i + 1, "TEST", "fiber:" + std::to_string(i), 0) ==
                               CoinChange::Applied;
                    });
                });
            pool.Drain();
        }
        gate.join();
        EXPECT_TRUE(linedUp.load()) << "the fibers' writes did not wait at once";
        for (int i = 0; i < kWrites; ++i) EXPECT_EQ(errors[i], "") << i;
        std::int64_t coins = -1;
        ASSERT_EQ(store->Read([&](GameStoreReader& r) { coins = r.FindUser(user)->coin; }), "");
        EXPECT_EQ(coins, kWrites * (kWrites + 1) / 2);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
