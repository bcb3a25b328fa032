/*
 * Builds a complete game from GameOptions: servers first, then the application with its screen,
 * input and renderer, then preferences, network and sound, and finally the scenes. ComposeGame
 * works on its own copy of the settings, and the embedded game server and room service write their
 * addresses into it, so the later steps read the same fields whether a server was configured or
 * started here. Without settings there is no server, session or sound, and without a preferences
 * folder no home scene. A failed game server or window ends the composition; a failed room service
 * only turns online play off.
 */
#include "app/GameComposition.h"

#include "app/GameShotReplayer.h"
#include "bot/PlayManager.h"

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>

#include "account/AccountScreens.h"
#include "account/DesktopSocialLogin.h"
#include "ads/AdPreview.h"
#include "ads/DesktopNotifier.h"
#include "ads/HouseAdProvider.h"
#ifdef CARROM_HAVE_LIBNOTIFY
#include "ads/LibnotifyNotifier.h"
#endif
#include "ads/InstallAds.h"
#include "ads/LinkHandler.h"
#include "board/BoardDemo.h"
#include "board/BoardDimensions.h"
#include "board/BoardSounds.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/DeferredAudioDevice.h"
#include "engine/audio/headless/HeadlessAudioDevice.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlEventSource.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "local/LocalPlay.h"
#include "local/LocalScene.h"
#include "online/OnlineMatchFinder.h"
#include "online/OnlineMenus.h"
#include "online/PlayManager.h"
#include "online/room/RoomClient.h"
#include "rewards/RewardScreens.h"
#include "server/CallRestAPI.h"
#include "server/LibsecretStore.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/SdlClipboard.h"
#include "server/ServerSession.h"
#include "services/gameserver/GameServer.h"
#include "services/roomserver/EmbeddedRoomServer.h"
#include "shell/AudioManager.h"
#include "shell/HomeScene.h"
#include "shell/SoundSwitches.h"
#include "trickshot/TrickShotPlay.h"

namespace Carrom {

namespace fs = std::filesystem;

namespace {

// The switches the sound service reads are the player's stored preferences.
class PreferenceSoundSwitches final : public SoundSwitches {
public:
    // Nothing is cached: each question goes to the preferences, so a changed switch counts from
    // the next question on. The preferences must outlive this object.
    explicit PreferenceSoundSwitches(PreferenceManager& prefs) : prefs_(prefs) {}
    bool IsMusicOn() const override { return prefs_.IsMusicOnOff(); }
    bool IsSoundOn() const override { return prefs_.IsSoundOnOff(); }

private:
    PreferenceManager& prefs_;
};

// The match's sounds go through the sound service, which applies the switches.
class ServiceBoardSounds final : public BoardSounds {
public:
    explicit ServiceBoardSounds(engine::Application& app) : app_(app) {}
    void Play(BoardSound sound) override {
        // Looked up on each call because this object is registered before the AudioManager exists.
        // While there is none, the sound is dropped.
        if (AudioManager* audio = AudioManager::Of(app_)) audio->Play(Key(sound));
    }
    void PlayOnShot(BoardSound sound) override {
        if (AudioManager* audio = AudioManager::Of(app_)) audio->PlayOnShot(Key(sound));
    }

private:
    // The cast relies on each BoardSound having the same number as its AudioKey, so the two enums
    // must be changed together.
    static AudioKey Key(BoardSound sound) { return static_cast<AudioKey>(sound); }
    engine::Application& app_;
};

// Whether a game server answers at 127.0.0.1:port (its rules page), within a second.
bool ProbeGameServer(unsigned short port) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    // The handlers run only inside run_for below, on this thread, which is what makes it sound for
    // them to hold references to these locals.
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    // Set once, so the one second covers connecting, writing and reading together.
    stream.expires_after(std::chrono::seconds(1));
    bool answered = false;
    http::request<http::empty_body> request{http::verb::get, "/carrom/v1/?action=rules", 11};
    // HTTP/1.1, the 11 above, requires a Host header.
    request.set(http::field::host, "127.0.0.1");
    http::response<http::string_body> response;
    beast::flat_buffer buffer;
    const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
    // Each step starts the next only on success, so a failure anywhere leaves `answered` false.
    stream.async_connect(endpoint, [&](beast::error_code ec) {
        if (ec) return;
        http::async_write(stream, request, [&](beast::error_code ec, std::size_t) {
            if (ec) return;
            http::async_read(stream, buffer, response, [&](beast::error_code ec, std::size_t) {
                // Status 200 is not enough, since any web server could hold the port; the page
                // must also contain "Carrom rules". Changing that wording on the rules page would
                // make this probe miss a running game server.
                answered = !ec && response.result() == http::status::ok &&
                           response.body().find("Carrom rules") != std::string::npos;
            });
        });
    });
    // Longer than the stream's one second, so that a timeout can still reach its handler, yet it
    // limits how long a start can be held up.
    io.run_for(std::chrono::milliseconds(1500));
    return answered;
}

// The game server inside this process, for a game with no server configured. On a fixed port held
// by another copy's server, that server is used instead (and nothing runs here); held by something
// else, any free port.
std::unique_ptr<GameServer::GameServer> OpenEmbeddedServer(Settings& settings, unsigned short port,
                                                           int startingCoins, std::string& error) {
    // Called up to twice, and builds the options afresh each time because Open takes them by move.
    const auto open = [&](unsigned short at) {
        GameServer::GameServerOptions options;
        // Zero or less leaves the server's own default in place.
        if (startingCoins > 0) options.settings.startingCoins = startingCoins;
        // Bound to loopback, so other machines cannot reach it. Port 0 lets the system choose a
        // free port.
        options.settings.listen = "127.0.0.1:" + std::to_string(at);
        // The embedded server checks social logins with the provider the game signs in with.
        if (!settings.socialGraphUrl.empty()) {
            options.settings.socialLoginVerification = "VERIFIED";
            options.settings.socialGraphUrl = settings.socialGraphUrl;
        }
        // The desktop's ads are our own, served by this server.
        options.settings.adData = HouseAdProvider::HouseAdData();
        options.settings.adsSettings = HouseAdProvider::HouseAdsSetting();
        options.settings.threads = 2;
        // One player: a small handler pool is plenty.
        options.settings.handlerThreads = 2;
        // The folder does not depend on the port, so a server on a substitute port uses the same
        // data.
        options.dataDir = (settings.dataDir / "server").string();
        // Claimed trick-shot levels are replayed on the game's own scene before anything is paid.
        options.shotReplayer =
            std::make_shared<GameShotReplayer>(GameServer::MakeDefaultGameContent().trickShots);
        // The level is tested before the text is joined, so nothing is built for lines that would
        // not be logged.
        options.log = [](const std::string& line) {
            if (engine::LogEnabled(engine::LogLevel::Debug))
                engine::Log(engine::LogLevel::Debug, "game server: " + line);
        };
        auto server = GameServer::GameServer::Open(std::move(options), error);
        // A server that opened but cannot listen is dropped, so a non-null result is always one
        // that is listening.
        if (server && !server->Listen(error)) server.reset();
        return server;
    };
    auto server = open(port);
    // With port 0 the system has already had a free choice, so there is nothing else to try.
    if (!server && port != 0) {
        if (ProbeGameServer(port)) {
            engine::LogInfo("game server: using the one another copy of the game runs on port " +
                            std::to_string(port));
            // Here null goes together with a filled-in address. The caller must judge success by
            // the settings, not by the returned pointer.
            settings.serverBaseUrl = "http://127.0.0.1:" + std::to_string(port) + "/carrom/v1/";
            error.clear();
            return nullptr;
        }
        // `error` still holds the first attempt's reason and has to be logged before the second
        // attempt can replace it.
        engine::LogWarning("game server: port " + std::to_string(port) + " is taken (" + error +
                           "); using a free one");
        server = open(0);
    }
    if (!server) return nullptr;
    settings.serverBaseUrl = "http://127.0.0.1:" + std::to_string(server->Port()) + "/carrom/v1/";
    return server;
}

}  // namespace

// Defaulted here, where the members' types are complete, because destroying a unique_ptr needs the
// whole type.
Game::Game() = default;
Game::~Game() = default;
Game::Game(Game&&) noexcept = default;

std::vector<fs::path> GameAssetRoots(const std::optional<fs::path>& first) {
    std::vector<fs::path> roots;
    // The order counts: the folder given by the player goes in front of the built-in ones.
    if (first) roots.push_back(*first);
    roots.emplace_back(CARROM_ASSET_DIR);
    roots.push_back(fs::path(CARROM_SOURCE_DIR) / "assets");
    return roots;
}

std::optional<Game> ComposeGame(GameOptions o, std::string& error) {
    Game game;
    // After this move only `settings` may be used; `o.settings` still looks filled but its
    // contents have been moved away.
    std::optional<Settings> settings = std::move(o.settings);
    if (settings && !settings->HasServer()) {
        game.embeddedServer = OpenEmbeddedServer(*settings, o.gameServerPort, o.embeddedStartingCoins, error);
        // An empty `embeddedServer` is normal when another copy's server is in use, so the address
        // decides.
        if (!settings->HasServer()) {
            error = "could not start the embedded game server: " + error;
            return std::nullopt;
        }
    }
    // The room service of online play, inside this process unless one is configured. Without it the
    // game still plays everything but online.
    if (settings && settings->roomServerUrl.empty()) {
        RoomServer::EmbeddedRoomServerOptions rooms;
        rooms.port = o.roomServerPort;
        // Needs the game server's address, so the room service has to come after the block above.
        rooms.gameServer = settings->serverBaseUrl;
        // One cap sets both message limits; zero keeps the service's defaults, as it does for the
        // pending bytes.
        if (o.roomMessageCap > 0)
            rooms.maxMessagesPerSecond = rooms.maxRoomMessagesPerSecond = o.roomMessageCap;
        if (o.roomPendingBytes > 0) rooms.maxPendingBytes = o.roomPendingBytes;
        std::string roomError;
        // On failure `roomServerUrl` stays empty, and that is what later leaves out the room
        // client, the match finder and the online menus.
        game.embeddedRooms = RoomServer::EmbeddedRoomServer::StartOrJoin(std::move(rooms), roomError);
        if (game.embeddedRooms)
            settings->roomServerUrl = game.embeddedRooms->Url();
        else
            engine::LogWarning("room service: could not start one (" + roomError + "); online play is off");
    }
    const bool headless = o.display == GameDisplay::Headless;
    game.app = std::make_unique<engine::Application>(engine::ApplicationConfig{
        .seed = o.seed, .fixedDeltaTime = BoardDimensions::kFixedStepSeconds, .headless = headless});
    // The application lives on the heap, so this reference and the callbacks that capture it stay
    // valid when the Game is moved to the caller.
    engine::Application& app = *game.app;
    engine::Screen& screen =
        app.services().Register<engine::Screen>(std::make_shared<engine::Screen>(o.width, o.height));
    auto& resources = app.services().Register<engine::Resources>(std::make_shared<engine::Resources>(
        o.assetRoots.empty() ? GameAssetRoots() : o.assetRoots, o.sharedPictures));
    // The first frame's largest pictures decode while the window opens.
    if (o.display == GameDisplay::Window) resources.Prefetch({"Board/Board", "UI/Button"});
    engine::Input& input = engine::Input::Install(app);
    engine::EventSystem::Install(app);

    // Headless needs no SDL at all; otherwise a window or an offscreen surface.
    if (headless) {
        engine::RenderSystem::Install(app, std::make_shared<engine::HeadlessRenderer>());
    } else {
        game.window =
            o.display == GameDisplay::Offscreen
                ? engine::SdlWindow::Offscreen(o.width, o.height, error)
                : engine::SdlWindow::Open({.title = "Carrom", .width = o.width, .height = o.height}, error);
        // SdlWindow has been handed `error` for the reason. Leaving here also destroys the servers
        // already started, since they belong to `game`.
        if (!game.window) return std::nullopt;
        const engine::Vec2 size = game.window->OutputSize();
        // The window's output can differ from the size asked for, for example 1080x1920 pixels for
        // a 540x960 window on a dense display. A size below 1 is ignored and the requested one
        // kept.
        if (size.x >= 1 && size.y >= 1) screen.Resize(static_cast<int>(size.x), static_cast<int>(size.y));
        game.renderer = std::make_shared<engine::SdlRenderer>(game.window->renderer());
        engine::RenderSystem::Install(app, game.renderer);
        // Only a real window feeds events into the input; an offscreen surface gets none.
        if (o.display == GameDisplay::Window) engine::SdlEventSource::Install(app, input, *game.window);
    }

    // With settings their data folder is used and `preferencesDir` is ignored; it counts only for
    // a game without settings.
    const std::optional<fs::path> prefsDir =
        settings ? std::optional<fs::path>(settings->dataDir) : o.preferencesDir;
    if (settings) {
        // This stores a copy, so it must wait until both server addresses are filled in; later
        // changes to the local settings would not reach it.
        app.services().Register(std::make_shared<Settings>(*settings));
        CallRestAPI::Install(app, *settings);
    }
    if (prefsDir) {
        PreferenceManager::Install(app, *prefsDir,
                                   [&resources](std::string_view name) { return resources.LoadText(name); });
        // Registered under the interface, so that sound code can ask for the switches without
        // knowing the preferences. It has to follow Install, which makes Of(app) available.
        app.services().Register<SoundSwitches>(
            std::make_shared<PreferenceSoundSwitches>(PreferenceManager::Of(app)));
        // The player's desktop keeps the access token in its secret service; tests and tools keep it
        // in their own data directory's file.
        if (o.display == GameDisplay::Window)
            PreferenceManager::Of(app).UseSecretStore(std::make_shared<LibsecretStore>(*prefsDir));
    }
    if (settings) {
        // The headless device is given the application's clock instead of opening real sound
        // hardware.
        if (headless)
            engine::InstallAudioDevice(app, std::make_shared<engine::HeadlessAudioDevice>(app.time()));
        else  // opening a sound device can take a tenth of a second: after the first frame
            engine::DeferredAudioDevice::Install(app,
                                                 [&app] { return engine::CreateAudioDevice(app.time()); });
        app.services().Register<BoardSounds>(std::make_shared<ServiceBoardSounds>(app));

        // The system's clipboard and opener with a window; headless keeps both in memory.
        quorvane::NativeUtilityOptions native;
        native.dataDir = settings->dataDir;
        if (game.window) {
            native.clipboard = std::make_shared<quorvane::SdlClipboard>();
            native.opener = std::make_shared<quorvane::SpawnOpener>();
        }
        quorvane::NativeUtility& nativeUtility = quorvane::NativeUtility::Install(app, native);
        // Social login is installed only if an authorize address is configured; the other
        // addresses do not switch it on.
        if (!settings->socialAuthorizeUrl.empty()) {
            DesktopSocialLoginOptions social;
            social.authorizeUrl = settings->socialAuthorizeUrl;
            social.tokenUrl = settings->socialTokenUrl;
            social.graphUrl = settings->socialGraphUrl;
            social.clientId = settings->socialClientId;
            social.requestTimeoutSeconds = settings->requestTimeoutSeconds;
            social.openBrowser = [&nativeUtility](const std::string& address) {
                return nativeUtility.OpenURL(address);
            };
            DesktopSocialLogin::Install(app, std::move(social));
        }
        InstallServerSession(app);
        // Empty when no room service was configured and none could be started.
        if (!settings->roomServerUrl.empty()) {
            CarromOnline::RoomClient& rooms = CarromOnline::RoomClient::Install(
                app, {.url = settings->roomServerUrl, .appVersion = CARROM_VERSION_NAME});
            CarromOnline::OnlineMatchFinder::Install(app, rooms);
        }

        // The sound service outlives every scene; the music starts with the game.
        auto& audio = app.world().CreateObject("AudioManager").AddComponent<AudioManager>();
        // The clips are loaded before Play is called, so the background music has its clip from
        // the start.
        audio.LoadClips(resources);
        audio.Play(AudioKey::Background);
    }

    // A caller that sets `scenes` to false, as the bot simulator does, gets the bare application
    // and builds its own scene in it.
    if (o.scenes && prefsDir) {
        // `home` is a plain pointer to something installed in the application, so it must not be
        // used once `app` is gone.
        game.home = &HomeScene::Install(app);
        InstallAccountScreens(app, *game.home);
        // A provider that is already registered is kept; the house ads only fill the gap.
        if (!app.Find<AdProvider>())
            app.services().Register<AdProvider>(std::make_shared<HouseAdProvider>(app));
        InstallAds(app, *game.home, o.startLink);
        // An empty or unknown kind registers no hook at all.
        if (AdPreview::IsKind(o.showAd))
            app.scenes().sceneLoaded.push_back(
                [&app, kind = o.showAd, added = false](const std::string&) mutable {
                    ServerSession* session = ServerSession::Instance(app);
                    // A scene loaded before the session exists leaves the flag alone, so the next
                    // load tries again. Once the preview is added, the flag, kept inside the
                    // mutable lambda, stops further loads from adding another.
                    if (added || !session) return;
                    added = true;
                    session->gameObject().AddComponent<AdPreview>().kind = kind;
                });
        InstallRewardScreens(app, *game.home);
        RegisterBoardDemoScene(app);
        CarromLocal::InstallLocalPlay(app, *game.home);
        CarromTrickShot::InstallTrickShotPlay(app, *game.home);
        // The finder exists only if a room service address was known, so without one the online
        // scene and its menus are not offered.
        if (CarromOnline::OnlineMatchFinder::Instance(app)) {
            CarromOnline::RegisterOnlineScene(app);
            CarromOnline::InstallOnlineMenus(app, *game.home);
        }
        // Depends on the settings alone, so the bot scene is registered even when online play is
        // off.
        if (settings) CarromOnlineBot::RegisterBotScene(app);
    }
    return game;
}

}  // namespace Carrom
