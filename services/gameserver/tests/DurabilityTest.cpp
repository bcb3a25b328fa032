// What must survive a restart, and the ledger's guarantees held by the database itself.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "services/gameserver/SqliteGameStore.h"
#include "services/gameserver/tests/ServerFixture.h"

namespace Carrom::GameServer::Testing {
namespace {

class DurabilityTest : public ServerFixture {};

TEST_F(DurabilityTest, ARestartKeepsEveryBalanceLedgerRowAndSession) {
    const auto a = Guest("A");
    const auto b = Guest("B");
    Call("purchaseStriker", a, {{"striker_id", "2"}, {"payment_mode", "COIN"}});
    Call("addCoin", b,
         {{"coin", std::to_string(Server().Content().dailyCalendar[0].coin)},
          {"source", "DAILY"},
          {"current_day_id", "1"}});
    Call("createMatchHistory", b,
         {{"player_ids", std::to_string(b.id)},
          {"room_id", "Bt-x"},
          {"entry_fee", "50"},
          {"match_type", "ONLINE"},
          {"game_style", "0"}});
    const int balanceA = Balance(a);
    const int balanceB = Balance(b);
    const auto ledgerA = Ledger(a);
    const auto ledgerB = Ledger(b);
    std::vector<std::int64_t> bots;
    ASSERT_EQ(Server().Store().Read([&](GameStoreReader& r) { bots = r.BotUserIds(); }), "");

    Restart();

    EXPECT_EQ(Balance(a), balanceA);
    EXPECT_EQ(Balance(b), balanceB);
    auto same = [](const std::vector<LedgerRow>& x, const std::vector<LedgerRow>& y) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].id != y[i].id || x[i].delta != y[i].delta || x[i].balanceAfter != y[i].balanceAfter ||
                x[i].source != y[i].source || x[i].reference != y[i].reference)
                return false;
        return true;
    };
    EXPECT_TRUE(same(Ledger(a), ledgerA));
    EXPECT_TRUE(same(Ledger(b), ledgerB));
    std::vector<std::int64_t> botsAfter;
    ASSERT_EQ(Server().Store().Read([&](GameStoreReader& r) { botsAfter = r.BotUserIds(); }), "");
    EXPECT_EQ(botsAfter, bots);
    const auto sync = Client().Post("syncUserData", {{"access_token", a.token}});
    EXPECT_EQ(StatusOf(sync), "OK");
    EXPECT_EQ(sync["userDetail"]["coin"], balanceA);
    // The replayed claim still pays nothing after the restart.
    EXPECT_EQ(StatusOf(Call("addCoin", b,
                            {{"coin", std::to_string(Server().Content().dailyCalendar[0].coin)},
                             {"source", "DAILY"},
                             {"current_day_id", "1"}})),
              "FAIL");
}

// Writes that share one commit: each keeps or loses its own work, whatever its neighbours do.
TEST_F(DurabilityTest, WritesCommittedTogetherStayIndependent) {
    const auto a = Guest("A");
    constexpr int kWriters = 64;
    std::vector<std::string> errors(kWriters);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i)
        threads.emplace_back([&, i] {
            errors[i] = Server().Store().Write([&](GameStoreWriter& w) {
                w.ChangeCoins(a.id, 1, "TEST", "write:" + std::to_string(i), kStartMs);
                if (i % 4 == 1) return false;                        // refused by its rules
                if (i % 4 == 2) throw std::runtime_error("broken");  // failed
                if (i % 4 == 3) w.ChangeCoins(a.id, -1000000, "TEST", "overdraft", kStartMs);
                return true;
            });
        });
    for (auto& thread : threads) thread.join();
    int kept = 0;
    for (int i = 0; i < kWriters; ++i) {
        EXPECT_EQ(errors[i], i % 4 == 2 ? "broken" : "") << i;
        kept += i % 4 == 0 || i % 4 == 3;
    }
    EXPECT_EQ(Balance(a), 1000 + kept);
    const auto ledger = Ledger(a);
    EXPECT_EQ(ledger.size(), 1u + kept);
    for (const auto& row : ledger)
        EXPECT_TRUE(row.reference.rfind("write:", 0) == 0 || row.source == "SIGNUP");
}

// One batch, lined up behind a write that holds the writer: the jobs that changed rows and then
// refused or failed leave none of those rows, and every other job keeps its own, in the order queued.
TEST_F(DurabilityTest, AJobThatFailsAfterItsWritesLeavesNoneOfThemInItsBatch) {
    if (databases.Postgres()) GTEST_SKIP() << "the SQLite store's batches";
    std::filesystem::create_directories(dataDir);
    std::string error;
    auto store = SqliteGameStore::Open((dataDir / "batch.db").string(), 2, error);
    ASSERT_TRUE(store) << error;
    std::int64_t user = 0;
    ASSERT_EQ(store->Write([&](GameStoreWriter& w) {
        UserRow row;
        row.nickName = "Batch";
        row.referralCode = "BATCH";
        user = w.InsertUser(row);
        return w.ChangeCoins(user, 1000, "SIGNUP", "", kStartMs) == CoinChange::Applied;
    }),
              "");
    enum class Does { Keeps, RefusesAfterWriting, ThrowsAfterWriting, FailsInTheStore, RefusesFirst };
    struct Job {
        Does does;
        int coins;
        bool kept;
    };
    const auto wait = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return done();
    };
    const std::vector<std::vector<Job>> rounds = {
        {{Does::Keeps, 1, true},
         {Does::RefusesAfterWriting, 10, false},
         {Does::Keeps, 2, true},
         {Does::ThrowsAfterWriting, 100, false},
         {Does::FailsInTheStore, 1000, false},
         {Does::RefusesFirst, 0, false},
         {Does::Keeps, 4, true}},
        // No job has anything to undo here.
        {{Does::RefusesFirst, 0, false}, {Does::Keeps, 8, true}, {Does::RefusesFirst, 0, false}},
    };
    std::int64_t expected = 1000;
    int expectedRows = 1;
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        const auto& jobs = rounds[round];
        std::atomic<bool> holding{false};
        std::thread gate([&] {
            EXPECT_EQ(store->Write([&](GameStoreWriter&) {
                holding = true;
                return wait([&] { return store->QueuedWrites() == jobs.size(); });
            }),
                      "");
        });
        ASSERT_TRUE(wait([&] { return holding.load(); }));
        std::vector<std::string> errors(jobs.size());
        std::vector<std::int64_t> seen(jobs.size(), -1);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            threads.emplace_back([&, i] {
                const Job job = jobs[i];
                const auto reference = "batch:" + std::to_string(round) + ":" + std::to_string(i);
                errors[i] = store->Write([&](GameStoreWriter& w) {
                    if (job.does == Does::RefusesFirst)
                        return w.ChangeCoins(user, -1000000, "TEST", reference, kStartMs) ==
                               CoinChange::Applied;
                    if (w.ChangeCoins(user, job.coins, "TEST", reference, kStartMs) != CoinChange::Applied)
                        return false;
                    seen[i] = w.FindUser(user)->coin;
                    if (job.does == Does::ThrowsAfterWriting) throw std::runtime_error("broken");
                    if (job.does == Does::FailsInTheStore) {
                        UserRow twin;
                        twin.nickName = "Twin";
                        twin.referralCode = "BATCH";  // taken: the insert fails
                        w.InsertUser(twin);
                    }
                    return job.does == Does::Keeps;
                });
            });
            // One at a time, so the batch runs them in this order.
            ASSERT_TRUE(wait([&] { return store->QueuedWrites() == i + 1; })) << round << " " << i;
        }
        for (auto& thread : threads) thread.join();
        gate.join();
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const auto& job = jobs[i];
            const bool fails = job.does == Does::ThrowsAfterWriting || job.does == Does::FailsInTheStore;
            EXPECT_EQ(errors[i].empty(), !fails) << round << " " << i << ": " << errors[i];
            if (job.does == Does::ThrowsAfterWriting) {
                EXPECT_EQ(errors[i], "broken");
            }
            // A job sees the kept work of the jobs before it and its own, nothing of the undone.
            if (job.does != Does::RefusesFirst) {
                EXPECT_EQ(seen[i], expected + job.coins) << round << " " << i;
            }
            if (job.kept) {
                expected += job.coins;
                ++expectedRows;
            }
        }
        ASSERT_EQ(store->Read([&](GameStoreReader& r) {
            EXPECT_EQ(r.FindUser(user)->coin, expected) << round;
            const auto ledger = r.Ledger(user);
            EXPECT_EQ(static_cast<int>(ledger.size()), expectedRows) << round;
            std::int64_t sum = 0;
            for (const auto& row : ledger) sum += row.delta;
            EXPECT_EQ(sum, expected) << round;
        }),
                  "");
    }
}

TEST_F(DurabilityTest, TheDatabaseRefusesLedgerEditsAndNegativeBalances) {
    const auto a = Guest();
    Server().Stop();
    for (const auto* sql : {"UPDATE coin_ledger SET delta = 1000000", "DELETE FROM coin_ledger",
                            "UPDATE balances SET coin = -1"})
        EXPECT_NE(databases.Exec(serverDatabase, sql), "") << sql;
    EXPECT_EQ(Balance(a), 1000);
}

TEST_F(DurabilityTest, MigrationsAreAppliedOnceAndANewerDatabaseIsRefused) {
    std::string error;
    const auto location = databases.Create(dataDir, "store", error);
    ASSERT_NE(location, "") << error;
    int version = 0;
    {
        auto opened = databases.Open(location, 1, error);
        ASSERT_TRUE(opened.store) << error;
        version = opened.schemaVersion;
    }
    {
        auto opened = databases.Open(location, 1, error);
        ASSERT_TRUE(opened.store) << error;
        EXPECT_EQ(opened.schemaVersion, version);
    }
    ASSERT_EQ(databases.Exec(location, "INSERT INTO schema_migrations(version, applied_ms) VALUES (999, 0)"),
              "");
    EXPECT_EQ(databases.Open(location, 1, error).store, nullptr);
    EXPECT_NE(error.find("newer than this server"), std::string::npos) << error;
}

// The balances left the users table for one of their own: every balance, and the ledger beside it,
// comes over exactly, and the migrated store moves coins as before.
TEST_F(DurabilityTest, ABalanceOfTheUsersTableOpensUnchangedInItsOwnTable) {
    std::string error;
    const auto location = databases.Create(dataDir, "before-balances", error);
    ASSERT_NE(location, "") << error;
    const int latest = databases.Open(location, 1, error).schemaVersion;
    ASSERT_GT(latest, 7) << error;
    const auto oldLocation = databases.Create(dataDir, "old-balances", error);
    ASSERT_NE(oldLocation, "") << error;
    {
        auto opened = databases.Open(oldLocation, 1, error, 7);
        ASSERT_TRUE(opened.store) << error;
        ASSERT_EQ(opened.schemaVersion, 7);
    }
    // Balances as the server of schema 7 kept them: zero, small, past 32 bits, each with its ledger.
    const std::vector<std::int64_t> balances = {0, 1, 1000, 1234567, 5000000000LL, 0, 987654321};
    std::string sql;
    for (std::size_t i = 0; i < balances.size(); ++i) {
        const auto code = "'OLD" + std::to_string(i) + "'";
        const auto user = "(SELECT id FROM users WHERE referral_code = " + code + ")";
        sql +=
            "INSERT INTO users(user_type, login_type, nick_name, referral_code, coin, created_ms, "
            "last_seen_ms) VALUES ('GUEST_USER', 'GUEST', 'Old', " +
            code + ", " + std::to_string(balances[i]) + ", 0, 0);";
        // The signup grant and a change on top of it, summing to the balance.
        const std::int64_t grant = balances[i] / 2 + 7;
        sql +=
            "INSERT INTO coin_ledger(user_id, delta, balance_after, source, reference, created_ms) VALUES (" +
            user + ", " + std::to_string(grant) + ", " + std::to_string(grant) + ", 'SIGNUP', '', 0);";
        sql +=
            "INSERT INTO coin_ledger(user_id, delta, balance_after, source, reference, created_ms) VALUES (" +
            user + ", " + std::to_string(balances[i] - grant) + ", " + std::to_string(balances[i]) +
            ", 'TEST', 'r" + std::to_string(i) + "', 0);";
    }
    ASSERT_EQ(databases.Exec(oldLocation, sql), "");

    auto opened = databases.Open(oldLocation, 2, error);
    ASSERT_TRUE(opened.store) << error;
    EXPECT_EQ(opened.schemaVersion, latest);
    std::vector<std::int64_t> ids;
    ASSERT_EQ(opened.store->Read([&](GameStoreReader& r) {
        for (std::size_t i = 0; i < balances.size(); ++i) {
            const auto user = r.FindUserByReferralCode("OLD" + std::to_string(i));
            ASSERT_TRUE(user) << i;
            EXPECT_EQ(user->coin, balances[i]) << i;
            std::int64_t sum = 0;
            for (const auto& row : r.Ledger(user->id)) sum += row.delta;
            EXPECT_EQ(sum, user->coin) << i;
            ids.push_back(user->id);
        }
    }),
              "");
    EXPECT_EQ(databases.QueryNumber(oldLocation, "SELECT COUNT(*) FROM balances"),
              static_cast<long long>(balances.size()));
    EXPECT_EQ(databases.QueryNumber(oldLocation, "SELECT SUM(coin) FROM users"), -1);  // the column is gone

    // A migrated balance moves, refuses an overdraft, and a new user starts at zero beside it.
    std::int64_t newcomer = 0;
    ASSERT_EQ(opened.store->Write([&](GameStoreWriter& w) {
        EXPECT_EQ(w.ChangeCoins(ids[1], -1, "TEST", "spend", kStartMs), CoinChange::Applied);
        EXPECT_EQ(w.ChangeCoins(ids[2], -1001, "TEST", "overdraft", kStartMs), CoinChange::Insufficient);
        EXPECT_EQ(w.ChangeCoins(ids[2], 1, "TEST", "r2", kStartMs), CoinChange::Duplicate);
        UserRow user;
        user.nickName = "New";
        user.referralCode = "NEWONE";
        newcomer = w.InsertUser(user);
        return true;
    }),
              "");
    ASSERT_EQ(opened.store->Read([&](GameStoreReader& r) {
        EXPECT_EQ(r.FindUser(ids[1])->coin, 0);
        EXPECT_EQ(r.FindUser(ids[2])->coin, 1000);
        EXPECT_EQ(r.FindUser(newcomer)->coin, 0);
    }),
              "");
}

// Two games started at once on one data folder, or server processes started together on one
// PostgreSQL database, open the same new database together.
TEST_F(DurabilityTest, StoresOpeningOneNewDatabaseTogetherBothSucceed) {
    for (int round = 0; round < 8; ++round) {
        std::string error;
        const auto location = databases.Create(dataDir, "together" + std::to_string(round), error);
        ASSERT_NE(location, "") << error;
        std::string errors[4];
        TestDatabases::Opened stores[4];
        std::vector<std::thread> openers;
        for (int i = 0; i < 4; ++i)
            openers.emplace_back([&, i] { stores[i] = databases.Open(location, 1, errors[i]); });
        for (auto& t : openers) t.join();
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(stores[i].store) << "round " << round << ": " << errors[i];
            EXPECT_EQ(stores[i].schemaVersion, stores[0].schemaVersion);
        }
    }
}

// The checkpoint restarts the log, and later commits overwrite its old frames: a kill right after
// them must still find every answered coin change, in a ledger equal to the balance.
TEST_F(DurabilityTest, AKillAfterTheLogRestartedLosesNoAnsweredWrite) {
    std::filesystem::create_directories(dataDir);
    const auto path = (dataDir / "killed.db").string();
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes and checkpoints, says how many writes were answered, and waits for the kill.
        ::close(report[0]);
        std::int32_t answered = -1;
        std::string error;
        auto store = SqliteGameStore::Open(path, 2, error);
        std::int64_t userId = 0;
        if (store && store
                         ->Write([&](GameStoreWriter& w) {
                             UserRow user;
                             user.nickName = "Killed";
                             user.referralCode = "KILLED";
                             userId = w.InsertUser(user);
                             return true;
                         })
                         .empty()) {
            answered = 0;
            for (int round = 0; round < 4 && answered >= 0; ++round) {
                for (int i = 0; i < 200; ++i) {
                    const auto written = store->Write([&](GameStoreWriter& w) {
                        return w.ChangeCoins(userId, 1 + i % 3, "TEST",
                                             "kill:" + std::to_string(round) + ":" + std::to_string(i),
                                             kStartMs) == CoinChange::Applied;
                    });
                    if (!written.empty()) {
                        answered = -1;
                        break;
                    }
                    ++answered;
                }
                // The last round's writes land in the restarted log.
                if (answered >= 0 && round < 3 && !store->Checkpoint().empty()) answered = -1;
            }
        }
        (void)!::write(report[1], &answered, sizeof answered);
        for (;;) ::pause();
    }
    ::close(report[1]);
    std::int32_t answered = -1;
    const auto got = ::read(report[0], &answered, sizeof answered);
    ::close(report[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof answered));
    ASSERT_EQ(answered, 800);

    std::string error;
    auto store = SqliteGameStore::Open(path, 1, error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->Read([&](GameStoreReader& r) {
        const auto user = r.FindUserByReferralCode("KILLED");
        ASSERT_TRUE(user);
        const auto ledger = r.Ledger(user->id);
        EXPECT_EQ(ledger.size(), 800u);
        std::int64_t sum = 0;
        for (const auto& row : ledger) sum += row.delta;
        EXPECT_EQ(sum, user->coin);
        EXPECT_EQ(user->coin, 4 * (67 * 1 + 67 * 2 + 66 * 3));
    }),
              "");
}

// The writer commits a batch while the waker syncs the one before, and answers only after its sync:
// a kill that lands among commits, syncs and log restarts in flight must still find every answered
// coin change, in a ledger equal to the balance.
TEST_F(DurabilityTest, AKillAmongWritesInFlightLosesNoAnsweredWrite) {
    if (databases.Postgres()) GTEST_SKIP() << "the SQLite store's log";
    std::filesystem::create_directories(dataDir);
    const auto path = (dataDir / "in-flight.db").string();
    struct Answered {
        std::int32_t writer;
        std::int32_t index;  // -1: that writer's write failed
    };
    constexpr int kWriters = 16;
    constexpr int kEnough = 3000;  // answered writes before the kill
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes from many threads and restarts the log meanwhile, reporting each answered
        // write at once, until the kill.
        ::close(report[0]);
        std::string error;
        auto store = SqliteGameStore::Open(path, 2, error);
        std::int64_t userId = 0;
        if (!store || !store
                           ->Write([&](GameStoreWriter& w) {
                               UserRow user;
                               user.nickName = "InFlight";
                               user.referralCode = "INFLIGHT";
                               userId = w.InsertUser(user);
                               return true;
                           })
                           .empty())
            ::_exit(1);
        std::vector<std::thread> writers;
        for (int t = 0; t < kWriters; ++t)
            writers.emplace_back([&, t] {
                for (std::int32_t i = 0; i < 100000; ++i) {
                    const auto written = store->Write([&](GameStoreWriter& w) {
                        return w.ChangeCoins(userId, 1 + i % 3, "TEST",
                                             "fly:" + std::to_string(t) + ":" + std::to_string(i),
                                             kStartMs) == CoinChange::Applied;
                    });
                    const Answered answered{t, written.empty() ? i : -1};
                    (void)!::write(report[1], &answered, sizeof answered);
                    if (!written.empty()) return;
                }
            });
        for (;;) (void)store->Checkpoint();
    }
    ::close(report[1]);
    std::vector<Answered> answered;
    auto readOne = [&] {
        Answered one{};
        if (::read(report[0], &one, sizeof one) != static_cast<ssize_t>(sizeof one)) return false;
        answered.push_back(one);
        return true;
    };
    while (answered.size() < kEnough && readOne()) {
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    while (readOne()) {  // the reports written before the kill
    }
    ::close(report[0]);
    ASSERT_GE(answered.size(), static_cast<std::size_t>(kEnough));

    std::string error;
    auto store = SqliteGameStore::Open(path, 1, error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->Read([&](GameStoreReader& r) {
        const auto user = r.FindUserByReferralCode("INFLIGHT");
        ASSERT_TRUE(user);
        std::set<std::string> references;
        std::int64_t sum = 0;
        for (const auto& row : r.Ledger(user->id)) {
            references.insert(row.reference);
            sum += row.delta;
        }
        EXPECT_EQ(sum, user->coin);
        for (const auto& one : answered) {
            ASSERT_GE(one.index, 0) << "writer " << one.writer << " failed";
            EXPECT_TRUE(
                references.count("fly:" + std::to_string(one.writer) + ":" + std::to_string(one.index)))
                << one.writer << ":" << one.index;
        }
    }),
              "");
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
