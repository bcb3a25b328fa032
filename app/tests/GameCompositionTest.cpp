// The game as the program composes it, twice in one process: each copy has its own embedded server,
// preferences and session, and both sign a guest in on their own. Nothing is shared between them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/GameComposition.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "server/PreferenceManager.h"
#include "services/gameserver/GameServer.h"
#include "services/roomserver/EmbeddedRoomServer.h"

#include <boost/asio.hpp>

namespace Carrom {
namespace {

namespace fs = std::filesystem;

std::optional<Game> Compose(const fs::path& dataDir, std::string& error, unsigned short gamePort = 0,
                            unsigned short roomPort = 0) {
    Settings settings;
    settings.dataDir = dataDir;
    settings.cacheDir = dataDir / "cache";
    GameOptions options;
    options.settings = settings;
    options.gameServerPort = gamePort;
    options.roomServerPort = roomPort;
    return ComposeGame(std::move(options), error);
}

// A loopback port nobody listens on right now.
unsigned short FreePort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// Signs both games in, a frame of each in turn.
void SignIn(Game& a, Game& b) {
    PreferenceManager& prefsA = PreferenceManager::Of(*a.app);
    PreferenceManager& prefsB = PreferenceManager::Of(*b.app);
    // Returning devices: the HOME tab opens and the session's sync registers a guest (a new device
    // would wait on the first-run login panel for a choice).
    for (Game* g : {&a, &b}) {
        PreferenceManager::Of(*g->app).IsNewUser(false);
        g->app->scenes().LoadSceneAsync("Home");
    }
    for (int frame = 0; frame < 3000 && !(prefsA.IsLogin() && prefsB.IsLogin()); ++frame)
        for (Game* g : {&a, &b}) {
            g->app->Frame(1.0 / 60);
            if (auto* http = g->app->Find<engine::CurlHttpClient>())
                http->WaitForActivity(std::chrono::milliseconds(2));
        }
}

TEST(GameComposition, TwoGamesInOneProcessKeepApart) {
    const fs::path root = fs::temp_directory_path() / ("carrom-compose-" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::string error;
    std::optional<Game> a = Compose(root / "a", error);
    ASSERT_TRUE(a) << error;
    std::optional<Game> b = Compose(root / "b", error);
    ASSERT_TRUE(b) << error;
    ASSERT_TRUE(a->embeddedServer && b->embeddedServer);
    EXPECT_NE(a->embeddedServer->Port(), b->embeddedServer->Port());

    EXPECT_NE(a->app->Get<Settings>().roomServerUrl, b->app->Get<Settings>().roomServerUrl);
    SignIn(*a, *b);
    PreferenceManager& prefsA = PreferenceManager::Of(*a->app);
    PreferenceManager& prefsB = PreferenceManager::Of(*b->app);
    EXPECT_TRUE(prefsA.IsLogin());
    EXPECT_TRUE(prefsB.IsLogin());
    EXPECT_NE(prefsA.AccessToken(), prefsB.AccessToken());
    EXPECT_TRUE(fs::exists(root / "a" / "server"));
    EXPECT_TRUE(fs::exists(root / "b" / "server"));
    a.reset();
    b.reset();
    fs::remove_all(root);
}

// Two copies on fixed ports meet with no set-up: the second finds both ports held by the first's
// servers and uses them, so both players are accounts of one server and share one room service.
TEST(GameComposition, ASecondCopyOnTheSamePortsUsesTheFirstsServers) {
    const fs::path root = fs::temp_directory_path() / ("carrom-meet-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const unsigned short gamePort = FreePort(), roomPort = FreePort();
    std::string error;
    std::optional<Game> first = Compose(root / "first", error, gamePort, roomPort);
    ASSERT_TRUE(first) << error;
    std::optional<Game> second = Compose(root / "second", error, gamePort, roomPort);
    ASSERT_TRUE(second) << error;
    ASSERT_TRUE(first->embeddedServer);
    EXPECT_FALSE(second->embeddedServer) << "the second copy runs no game server of its own";
    ASSERT_TRUE(first->embeddedRooms && second->embeddedRooms);
    EXPECT_TRUE(first->embeddedRooms->Owned());
    EXPECT_FALSE(second->embeddedRooms->Owned());
    const Settings& s1 = first->app->Get<Settings>();
    const Settings& s2 = second->app->Get<Settings>();
    EXPECT_EQ(s1.serverBaseUrl, s2.serverBaseUrl);
    EXPECT_EQ(s1.roomServerUrl, s2.roomServerUrl);
    SignIn(*first, *second);
    PreferenceManager& p1 = PreferenceManager::Of(*first->app);
    PreferenceManager& p2 = PreferenceManager::Of(*second->app);
    ASSERT_TRUE(p1.IsLogin() && p2.IsLogin());
    EXPECT_NE(p1.UserId(), p2.UserId()) << "two accounts of the one server";
    second.reset();
    first.reset();
    fs::remove_all(root);
}

TEST(GameComposition, TheSimulatorsGameIsTheBoardAlone) {
    GameOptions options;
    options.scenes = false;
    std::string error;
    std::optional<Game> game = ComposeGame(std::move(options), error);
    ASSERT_TRUE(game) << error;
    EXPECT_FALSE(game->embeddedServer);
    EXPECT_EQ(game->app->Find<PreferenceManager>(), nullptr);
    EXPECT_FALSE(game->app->scenes().Has("Home"));
}

}  // namespace
}  // namespace Carrom
