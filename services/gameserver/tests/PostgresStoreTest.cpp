// What only the PostgreSQL store has to show: writes of several processes serialise, a database
// that goes away and comes back costs failed requests but no server restart, and its connection
// string (which may hold a password) never shows in a message.
#include "services/gameserver/PostgresGameStore.h"
#include "services/gameserver/tests/ServerFixture.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace Carrom::GameServer::Testing {
namespace {

class PostgresStoreTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (!IsSkipped() && !databases.Postgres())
            GTEST_SKIP() << "PostgreSQL only: runs on the PostgreSQL run";
    }
};

TEST(PostgresStoreOpenTest, AnUnreachableDatabaseIsAClearErrorThatKeepsThePasswordOut) {
    std::string error;
    EXPECT_EQ(
        PostgresGameStore::Open(
            "host=/nonexistent/carrom port=1 password=hunter2 dbname=carrom connect_timeout=2", 2, error),
        nullptr);
    EXPECT_NE(error.find("the database is unreachable"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
}

// Two stores with pools of their own stand for two server processes. Each write reads a counter
// and writes it back one higher, the lost update that only serialised writes prevent.
TEST_F(PostgresStoreTest, WritesOfTwoProcessesOnOneRowSerialiseAndAreRetried) {
    std::string error;
    auto first = PostgresGameStore::Open(serverDatabase, 4, error);
    ASSERT_TRUE(first) << error;
    auto second = PostgresGameStore::Open(serverDatabase, 4, error);
    ASSERT_TRUE(second) << error;
    std::int64_t userId = 0;
    ASSERT_EQ(first->Write([&](GameStoreWriter& w) {
        UserRow user;
        user.nickName = "Counter";
        user.referralCode = "COUNTER";
        userId = w.InsertUser(user);
        return w.ChangeCoins(userId, 100, "TEST", "seed", kStartMs) == CoinChange::Applied;
    }),
              "");
    constexpr int kThreadsPerStore = 6;
    constexpr int kWritesPerThread = 20;
    std::vector<std::string> errors(2 * kThreadsPerStore);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * kThreadsPerStore; ++t)
        threads.emplace_back([&, t] {
            PostgresGameStore& store = t % 2 == 0 ? *first : *second;
            for (int i = 0; i < kWritesPerThread && errors[t].empty(); ++i)
                errors[t] = store.Write([&](GameStoreWriter& w) {
                    auto user = w.FindUser(userId);
                    if (!user) return false;
                    user->experience += 1;
                    w.UpdateUser(*user);
                    // Every tenth write of a thread spends a coin; the ledger must still add up.
                    if (i % 10 == 0)
                        w.ChangeCoins(userId, -1, "TEST",
                                      "spend:" + std::to_string(t) + ":" + std::to_string(i), kStartMs);
                    return true;
                });
        });
    for (auto& thread : threads) thread.join();
    for (const auto& e : errors) EXPECT_EQ(e, "");
    ASSERT_EQ(first->Read([&](GameStoreReader& r) {
        const auto user = r.FindUser(userId);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->experience, 2 * kThreadsPerStore * kWritesPerThread);
        EXPECT_EQ(user->coin, 100 - 2 * kThreadsPerStore * (kWritesPerThread / 10));
        std::int64_t sum = 0;
        for (const auto& row : r.Ledger(userId)) sum += row.delta;
        EXPECT_EQ(sum, user->coin);
    }),
              "");
    EXPECT_GT(first->Retries() + second->Retries(), 0u);
}

// The database stops under a running server and starts again: requests meanwhile fail with the
// storage message (the log says the database is unreachable), and afterwards succeed without a
// restart of the server. Runs on a cluster of its own, since the shared one serves other tests.
TEST_F(PostgresStoreTest, ADatabaseRestartFailsRequestsMeanwhileAndTheServerRecovers) {
    const std::string script = std::string(CARROM_SOURCE_DIR) + "/services/gameserver/scripts/pg-cluster.sh";
    const auto cluster =
        std::filesystem::temp_directory_path() / ("carrom-pg-restart-" + dataDir.filename().string());
    auto run = [&](const std::string& arguments) {
        return std::system((script + " " + arguments + " >/dev/null").c_str());
    };
    ASSERT_EQ(run("start " + cluster.string() + " --fast"), 0);
    struct Cleanup {
        std::function<void()> fn;
        ~Cleanup() { fn(); }
    } cleanup{[&] { run("stop " + cluster.string()); }};
    std::ifstream conninfo(cluster / "conninfo");
    std::string connection;
    std::getline(conninfo, connection);
    settings.postgresql = connection;

    const auto a = Guest("A");
    ASSERT_EQ(StatusOf(Client().Post("syncUserData", {{"access_token", a.token}})), "OK");

    ASSERT_EQ(run("stop " + cluster.string() + " --keep"), 0);
    const auto whileDown = Client().Post("syncUserData", {{"access_token", a.token}});
    EXPECT_EQ(StatusOf(whileDown), "FAIL");
    EXPECT_EQ(MessageOf(whileDown), kStorageFailureMessage);
    const auto purchaseWhileDown =
        Call("purchaseStriker", a, {{"striker_id", "2"}, {"payment_mode", "COIN"}});
    EXPECT_EQ(StatusOf(purchaseWhileDown), "FAIL");
    bool logged = false;
    for (const auto& line : LogLines())
        logged = logged || line.find("the database is unreachable") != std::string::npos;
    EXPECT_TRUE(logged);

    ASSERT_EQ(run("start " + cluster.string() + " --fast"), 0);
    const auto sync = Client().Post("syncUserData", {{"access_token", a.token}});
    ASSERT_EQ(StatusOf(sync), "OK") << sync.dump();
    EXPECT_EQ(StatusOf(Call("purchaseStriker", a, {{"striker_id", "2"}, {"payment_mode", "COIN"}})), "OK");
    std::int64_t sum = 0;
    for (const auto& row : Ledger(a)) sum += row.delta;
    EXPECT_EQ(sum, Balance(a));
    EXPECT_EQ(Ledger(a).size(), 2u);  // the sign-up coins and the purchase; the failed one left nothing
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
