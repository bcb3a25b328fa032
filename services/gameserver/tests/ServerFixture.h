#pragma once
// A real server on an ephemeral loopback port with a fresh database (a file in a temporary
// directory, or a database of its own on the PostgreSQL run), a clock the test moves, and the
// request log captured. Restart() stops the server and opens a new one on the same data. On the
// PostgreSQL run, a machine without PostgreSQL skips the test and says why.
#include "services/gameserver/GameServer.h"
#include "services/gameserver/tests/TestClient.h"
#include "services/gameserver/tests/TestDatabases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Carrom::GameServer::Testing {

// 2024-03-04 10:00:00 UTC, a Monday.
inline constexpr std::int64_t kStartMs = 1709546400000;

struct Account {
    int id = 0;
    std::string token;
};

using Fields = std::map<std::string, std::string>;

// Stands in for the deterministic replay until the play core serves it: a trick-shot level earns one
// star per shot (at most three); a bot match is the player's when the last shot was pulled more than
// half way. It remembers the last bot match it was asked about.
class StandInReplayer final : public ShotReplayer {
public:
    std::optional<int> ReplayTrickShot(int levelId, const ShotLog& log) override {
        if (levelId <= 0 || log.shots.empty()) return std::nullopt;
        return std::min<int>(3, static_cast<int>(log.shots.size()));
    }
    std::optional<BotMatchReplay> ReplayBotMatch(const BotMatchSetup& setup, const ShotLog& log) override {
        std::lock_guard lock(mutex_);
        lastSetup_ = setup;
        lastLog_ = log;
        if (log.shots.empty()) return std::nullopt;
        const bool won = log.shots.back().pull > 0.5;
        return BotMatchReplay{won, won ? 9 : 3, won ? 3 : 9};
    }
    std::optional<BotMatchSetup> LastSetup() {
        std::lock_guard lock(mutex_);
        return lastSetup_;
    }
    std::optional<ShotLog> LastLog() {
        std::lock_guard lock(mutex_);
        return lastLog_;
    }

private:
    std::mutex mutex_;
    std::optional<BotMatchSetup> lastSetup_;
    std::optional<ShotLog> lastLog_;
};

// A shot log of `count` shots in its wire form; the last shot pulled as far as `lastPull`.
inline std::string ShotLogText(int count, double lastPull = 0.9, std::vector<int> timeouts = {}) {
    nlohmann::json shots = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        shots.push_back({{"position", 0.5},
                         {"directionX", 0.1},
                         {"directionY", 0.99},
                         {"pull", i + 1 == count ? lastPull : 0.4},
                         {"seconds", 2.0 * i}});
    return nlohmann::json{{"shots", shots}, {"timeouts", timeouts}}.dump();
}

// The social network as the tests see it: a login token proves a social id when it reads
// "fb-token-<id>". Stands in for the provider, which the server asks and never trusts blindly.
class StandInSocialProvider final : public SocialLoginVerifier {
public:
    std::string Verify(const std::string&, const std::string& socialId, const std::string& token) override {
        return token == "fb-token-" + socialId ? "" : "The social network did not confirm this login.";
    }
};

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the server; tests that need other content or settings change them before the first call.
    void Start();
    void Restart();
    GameServer& Server();
    TestClient& Client();

    // A new guest account (optionally named) and its token.
    Account Guest(const std::string& name = "Player");
    Account Facebook(const std::string& socialId, const std::string& name = "Friend");
    // An action for the account: adds user_id, access_token and device_id to the fields.
    nlohmann::json Call(const std::string& action, const Account& account, Fields fields = {});
    // A bot match at the 50 table that the bot wins, from creation to the settled result.
    void FinishAMatch(const Account& account);
    int Balance(const Account& account);
    std::vector<LedgerRow> Ledger(const Account& account);
    std::vector<std::string> LogLines();

    std::filesystem::path dataDir;
    TestDatabases databases;
    std::string serverDatabase;  // the server's database, as databases' location
    ServerSettings settings;
    std::optional<GameContent> content;
    ManualServerClock clock{kStartMs};
    std::shared_ptr<SocialLoginVerifier> socialLogin = std::make_shared<StandInSocialProvider>();
    std::shared_ptr<ShotReplayer> replayer;  // none unless a test installs one

private:
    std::unique_ptr<GameServer> server_;
    std::unique_ptr<TestClient> client_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
    int matchesFinished_ = 0;
};

inline std::string StatusOf(const nlohmann::json& answer) {
    return answer["requestStatus"]["status"].get<std::string>();
}
inline std::string MessageOf(const nlohmann::json& answer) {
    return answer["requestStatus"]["message"].get<std::string>();
}

}  // namespace Carrom::GameServer::Testing
