// The game as the program composes it, twice in one process: each copy has its own embedded server,
// preferences and session, and both sign a guest in on their own. Nothing is shared between them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/GameComposition.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "server/PreferenceManager.h"
#include "services/gameserver/GameServer.h"

namespace Carrom {
namespace {

namespace fs = std::filesystem;

std::optional<Game> Compose(const fs::path& dataDir, std::string& error) {
    Settings settings;
    settings.dataDir = dataDir;
    settings.cacheDir = dataDir / "cache";
    GameOptions options;
    options.settings = settings;
    return ComposeGame(std::move(options), error);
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

    for (Game* g : {&*a, &*b}) g->app->scenes().LoadSceneAsync("Home");
    PreferenceManager& prefsA = PreferenceManager::Of(*a->app);
    PreferenceManager& prefsB = PreferenceManager::Of(*b->app);
    for (int frame = 0; frame < 3000 && !(prefsA.IsLogin() && prefsB.IsLogin()); ++frame)
        for (Game* g : {&*a, &*b}) {
            g->app->Frame(1.0 / 60);
            if (auto* http = g->app->Find<engine::CurlHttpClient>())
                http->WaitForActivity(std::chrono::milliseconds(2));
        }
    EXPECT_TRUE(prefsA.IsLogin());
    EXPECT_TRUE(prefsB.IsLogin());
    EXPECT_NE(prefsA.AccessToken(), prefsB.AccessToken());
    EXPECT_TRUE(fs::exists(root / "a" / "server"));
    EXPECT_TRUE(fs::exists(root / "b" / "server"));
    a.reset();
    b.reset();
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
