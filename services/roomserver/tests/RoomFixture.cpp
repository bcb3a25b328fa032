/*
 * Builds a game server and a room service inside the test process, both on loopback ports chosen
 * by the system. `SetUp` starts only the game server and fills in `settings`; the room service
 * starts when `Rooms`, `RoomUrl` or `Player` first needs it, so a test must change `settings`
 * before that. `Player` then chains the rest: a guest login over HTTP, and a connection with the
 * id and token it returned.
 */
#include "services/roomserver/tests/RoomFixture.h"

#include "services/gameserver/tests/TestClient.h"

#include <random>

namespace Carrom::RoomServer::Testing {

void RoomFixture::SetUp() {
    std::random_device seed;
    // The random numbers give each test its own data directory, so tests running side by side
    // don't share a database.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("carrom-roomserver-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    GameServer::GameServerOptions options;
    options.settings.listen = "127.0.0.1:0";
    options.settings.threads = 2;
    options.dataDir = dataDir_.string();
    options.log = [](const std::string&) {};
    std::string error;
    game_ = GameServer::GameServer::Open(std::move(options), error);
    ASSERT_TRUE(game_) << error;
    ASSERT_TRUE(game_->Listen(error)) << error;
    settings.listen = "127.0.0.1:0";
    settings.gameServer = GameServerUrl();
    settings.threads = 2;
    settings.sweepIntervalMs = 60000;  // tests sweep by hand after moving the clock
}

void RoomFixture::TearDown() {
    // The room service goes first because it depends on the game server, and the directory last,
    // once the server that uses it is gone.
    rooms_.reset();
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

std::string RoomFixture::GameServerUrl() const {
    return "http://127.0.0.1:" + std::to_string(game_->Port()) + "/carrom/v1/";
}

void RoomFixture::StartRooms() {
    RoomServerOptions options;
    options.settings = settings;
    // The service gets a pointer to the fixture's clock, so moving `clock` in a test changes the
    // time it sees.
    options.clock = &clock;
    options.log = [this](const std::string& line) {
        // The service's threads may log while the test thread reads the lines, so both sides take
        // the lock.
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    };
    std::string error;
    rooms_ = RoomServer::Start(std::move(options), error);
    ASSERT_TRUE(rooms_) << error;
}

RoomServer& RoomFixture::Rooms() {
    if (!rooms_) StartRooms();
    return *rooms_;
}

std::string RoomFixture::RoomUrl() {
    return Rooms().Url();
}

Account RoomFixture::Guest(const std::string& name) {
    GameServer::Testing::TestClient client(game_->Port());
    const auto answer = client.Post(
        "userLogin", {{"login_type", "GUEST"}, {"user_name", name}, {"device_id", "dev-" + name}});
    EXPECT_EQ(answer["requestStatus"]["status"], "OK") << answer.dump();
    return {answer["userLoginDetail"]["userId"].get<std::int32_t>(),
            answer["userLoginDetail"]["accessToken"].get<std::string>()};
}

std::unique_ptr<TestPlayer> RoomFixture::Player(const std::string& name) {
    const Account account = Guest(name);
    auto player = std::make_unique<TestPlayer>(RoomUrl(), account.id, account.token, name + ",3");
    EXPECT_TRUE(player->Connect()) << name << " did not connect";
    return player;
}

std::vector<std::string> RoomFixture::LogLines() {
    // Returns a copy made under the lock, which the test can walk through while logging goes on.
    std::lock_guard lock(logMutex_);
    return log_;
}

}  // namespace Carrom::RoomServer::Testing
