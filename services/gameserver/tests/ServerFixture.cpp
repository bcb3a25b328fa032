/*
 * Runs a real server inside the test process and gives tests short calls to act as players and to
 * look behind the HTTP answers. SetUp only prepares settings and the database; the server itself
 * opens on the first use of Server() or Client(), so a test can still change the fixture's members
 * before that. Player actions go through Call() and the HTTP client, while Balance() and Ledger()
 * read the server's store directly, which lets a test compare what was answered with what was
 * saved. TearDown closes the client and the server before it deletes the data directory.
 */
#include "services/gameserver/tests/ServerFixture.h"

#include <random>

namespace Carrom::GameServer::Testing {

void ServerFixture::SetUp() {
    std::random_device seed;
    // Two random numbers in the name keep test processes that run at the same time out of each
    // other's directories.
    dataDir = std::filesystem::temp_directory_path() /
              ("carrom-gameserver-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    // Port 0 lets the system pick a free port. Start() asks the server for the real one when it
    // builds the client.
    settings.listen = "127.0.0.1:0";
    settings.threads = 4;
    // A key of the settings, as a real server has (without one the server warns in its log).
    settings.adViewTicketSecret = "test-view-ticket-key-0123456789abcdef";
    // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does. It
    // then finds null pointers, and resetting those does nothing.
    if (!databases.SkipReason().empty()) GTEST_SKIP() << databases.SkipReason();
    if (databases.Postgres()) {
        std::string error;
        serverDatabase = databases.Create(dataDir, "server", error);
        ASSERT_FALSE(serverDatabase.empty()) << error;
        settings.store = "postgresql";
        settings.postgresql = serverDatabase;
        settings.postgresqlConnections = 8;
    } else {
        serverDatabase = (dataDir / GameServer::kDatabaseFile).string();
    }
}

void ServerFixture::TearDown() {
    // The server must be closed before its directory goes, as it may still hold files open there.
    // The error_code overload keeps a failed deletion from throwing out of TearDown.
    client_.reset();
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void ServerFixture::Start() {
    // Built anew from the fixture's members at each start, so a change made to settings, content
    // or replayer before Restart() takes effect in the new server.
    GameServerOptions options;
    options.settings = settings;
    options.dataDir = dataDir.string();
    options.content = content;
    options.clock = &clock;
    options.socialLogin = socialLogin;
    options.shotReplayer = replayer;
    // The tests step time with the clock and run the maintenance themselves.
    options.maintenanceThread = false;
    // The server may log from its worker threads while the test reads, hence the lock. The
    // callback captures this, so the server must not outlive the fixture.
    options.log = [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    };
    std::string error;
    server_ = GameServer::Open(std::move(options), error);
    ASSERT_TRUE(server_) << error;
    ASSERT_TRUE(server_->Listen(error)) << error;
    client_ = std::make_unique<TestClient>(server_->Port(), server_->Secure());
}

// The data directory, settings, clock and collected log lines carry over. The client has to be
// rebuilt because port 0 can yield a different port on the second start.
void ServerFixture::Restart() {
    client_.reset();
    server_.reset();
    Start();
}

GameServer& ServerFixture::Server() {
    if (!server_) Start();
    return *server_;
}

TestClient& ServerFixture::Client() {
    if (!server_) Start();
    return *client_;
}

Account ServerFixture::Guest(const std::string& name) {
    const auto answer =
        Client().Post("userLogin", {{"login_type", "GUEST"}, {"user_name", name}, {"device_id", "dev"}});
    EXPECT_EQ(StatusOf(answer), "OK") << answer.dump();
    return {answer["userLoginDetail"]["userId"].get<int>(),
            answer["userLoginDetail"]["accessToken"].get<std::string>()};
}

Account ServerFixture::Facebook(const std::string& socialId, const std::string& name) {
    const auto answer = Client().Post("userLogin", {{"login_type", "FB_LOGIN"},
                                                    {"social_login_id", socialId},
                                                    {"login_token", "fb-token-" + socialId},
                                                    {"user_name", name}});
    EXPECT_EQ(StatusOf(answer), "OK") << answer.dump();
    return {answer["userLoginDetail"]["userId"].get<int>(),
            answer["userLoginDetail"]["accessToken"].get<std::string>()};
}

nlohmann::json ServerFixture::Call(const std::string& action, const Account& account, Fields fields) {
    // These three assignments overwrite entries of the same name that the test passed in. To send
    // a wrong token, change the Account or post through Client().
    fields["user_id"] = std::to_string(account.id);
    fields["access_token"] = account.token;
    fields["device_id"] = "dev";
    return Client().Post(action, fields);
}

void ServerFixture::FinishAMatch(const Account& account) {
    // The counter makes each room name new within a test: account 7 gets "Bt-7-F1" for its first
    // match and, if that was the only one so far, "Bt-7-F2" for the next.
    const auto room = "Bt-" + std::to_string(account.id) + "-F" + std::to_string(++matchesFinished_);
    const auto match = Call("createMatchHistory", account,
                            {{"player_ids", std::to_string(account.id)},
                             {"room_id", room},
                             {"entry_fee", "50"},
                             {"player_count", "2"},
                             {"match_type", "ONLINE"},
                             {"game_style", "0"}});
    ASSERT_EQ(StatusOf(match), "OK") << match.dump();
    // Only one player id was sent for a match of two, so the entry at index 1 is the opponent the
    // server added. Its id is needed to name the winner below.
    const int bot = match["matchInfo"]["playerInfoList"][1]["userId"];
    const auto result = Call("updateMatchHistory", account,
                             {{"match_type", "ONLINE"},
                              {"match_id", match["matchInfo"]["matchId"].get<std::string>()},
                              {"winner", nlohmann::json{{"id", bot}, {"name", "bot"}}.dump()},
                              {"looser", nlohmann::json{{"id", account.id}, {"name", "me"}}.dump()}});
    ASSERT_EQ(StatusOf(result), "OK") << result.dump();
}

int ServerFixture::Balance(const Account& account) {
    // Stays -1 when the user is not found, which keeps a missing account apart from one with 0
    // coins.
    int coin = -1;
    const auto error = Server().Store().Read([&](GameStoreReader& reader) {
        if (auto user = reader.FindUser(account.id)) coin = static_cast<int>(user->coin);
    });
    EXPECT_EQ(error, "");
    return coin;
}

std::vector<LedgerRow> ServerFixture::Ledger(const Account& account) {
    std::vector<LedgerRow> rows;
    const auto error =
        Server().Store().Read([&](GameStoreReader& reader) { rows = reader.Ledger(account.id); });
    EXPECT_EQ(error, "");
    return rows;
}

std::vector<std::string> ServerFixture::LogLines() {
    // Returns a copy made under the lock, so the caller can walk through it while the server goes
    // on logging.
    std::lock_guard lock(logMutex_);
    return log_;
}

}  // namespace Carrom::GameServer::Testing
