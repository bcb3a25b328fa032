#pragma once
// How the game is put together: the one place that builds an Application with the game's services
// and scenes from options. The program, the screenshot tool, the simulator and the tests all compose
// the game through ComposeGame, so they run the same parts in the same order.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/CarromLink.h"
#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "server/Settings.h"

namespace engine {
class SdlRenderer;
class SdlWindow;
}  // namespace engine

namespace Carrom {

class HomeScene;
namespace GameServer {
class GameServer;
}
namespace RoomServer {
class EmbeddedRoomServer;
}

// The fixed loopback ports the program's embedded servers take.
inline constexpr unsigned short kEmbeddedGameServerPort = 8765;
inline constexpr unsigned short kEmbeddedRoomServerPort = 8766;

enum class GameDisplay {
    Headless,   // nothing drawn, no SDL
    Offscreen,  // drawn into a surface (screenshots), no window
    Window,     // the portrait window with mouse and touch input
};

struct GameOptions {
    uint64_t seed = 1;
    // The carrom:// link the program was started with.
    std::optional<CarromLink> startLink;
    // AdPreview's kind ("banner", "centre", "interstitial", "rewarded"), or "".
    std::string showAd;
    GameDisplay display = GameDisplay::Headless;
    int width = 540, height = 960;
    // Where pictures and data are looked up, in order (GameAssetRoots by default).
    std::vector<std::filesystem::path> assetRoots;
    // The player's side: the server client (and the embedded game server when no server is set),
    // the preferences in settings.dataDir, the session, the platform facade and the sound service.
    // Without settings the game is the board and its scenes alone (the simulator).
    std::optional<Settings> settings;
    // Preferences without a server (the screenshot tool); ignored when `settings` is given.
    std::optional<std::filesystem::path> preferencesDir;
    // The Home, Local and BoardDemo scenes (needs settings or preferencesDir).
    bool scenes = true;
    // Loopback ports of the embedded game server and room service when the settings name none; 0 takes
    // any free port. With fixed ports two copies of the game on one machine meet: a copy that finds a
    // port held by the other's server uses that server.
    unsigned short gameServerPort = 0;
    unsigned short roomServerPort = 0;
    // The embedded room service's message caps per connection and room per second; 0 keeps the
    // service's defaults (the simulator raises them: its matches run faster than real time).
    int roomMessageCap = 0;
    // The same for the bytes the service lets wait for a client that reads slowly; 0: the default.
    int roomPendingBytes = 0;
    // Coins a new account of the embedded game server starts with; 0 keeps the server's default.
    int embeddedStartingCoins = 0;
    // Decoded pictures shared with other games of this process (the simulator's games in a row).
    std::shared_ptr<engine::Resources::SharedPictures> sharedPictures;
};

// What ComposeGame built and owns. Members are destroyed in reverse order: the window before the
// Application, the embedded server after it, so no request outlives its server.
struct Game {
    std::unique_ptr<GameServer::GameServer> embeddedServer;  // null when none runs in this process
    std::unique_ptr<RoomServer::EmbeddedRoomServer> embeddedRooms;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<engine::SdlWindow> window;
    std::shared_ptr<engine::SdlRenderer> renderer;  // with a window or offscreen
    HomeScene* home = nullptr;

    Game();
    ~Game();
    Game(Game&&) noexcept;
};

// The generated assets of this build, then the committed ones; `first` before both when given.
std::vector<std::filesystem::path> GameAssetRoots(const std::optional<std::filesystem::path>& first = {});

// Builds the game; nullopt with `error` set when a part cannot start (a display, the embedded server).
std::optional<Game> ComposeGame(GameOptions options, std::string& error);

}  // namespace Carrom
