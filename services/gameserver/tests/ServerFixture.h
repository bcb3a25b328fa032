#pragma once
// A real server on an ephemeral loopback port with a fresh database in a temporary directory, a
// clock the test moves, and the request log captured. Restart() stops the server and opens a new
// one on the same directory.
#include "services/gameserver/GameServer.h"
#include "services/gameserver/tests/TestClient.h"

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
    int Balance(const Account& account);
    std::vector<LedgerRow> Ledger(const Account& account);
    std::vector<std::string> LogLines();

    std::filesystem::path dataDir;
    ServerSettings settings;
    std::optional<GameContent> content;
    ManualServerClock clock{kStartMs};

private:
    std::unique_ptr<GameServer> server_;
    std::unique_ptr<TestClient> client_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

inline std::string StatusOf(const nlohmann::json& answer) {
    return answer["requestStatus"]["status"].get<std::string>();
}
inline std::string MessageOf(const nlohmann::json& answer) {
    return answer["requestStatus"]["message"].get<std::string>();
}

}  // namespace Carrom::GameServer::Testing
