// carrom: the game. With a display it opens the portrait window on the "Home" scene; --headless runs
// without one (and, with --screenshot, draws into an offscreen surface so the frame can be saved).
//
//   carrom [--headless] [--frames N] [--screenshot FILE.png] [--assets DIR] [--size WIDTHxHEIGHT]
//   carrom simulate ...       computer against computer, headless (see local/Simulator.h)
//   carrom --headless --demo  one such game, its shots printed as they happen
//          [--scene NAME] [--settings=FILE] [--data-dir=DIR] [--server URL | --server-url=URL] ...
//
// Without a configured server the game runs its own game server inside this process, on a loopback
// port, with its database under the data directory ("server"), and talks to it like to a remote one.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardDemo.h"
#include "board/BoardSounds.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/headless/HeadlessAudioDevice.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/platform/SdlEventSource.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "local/LocalPlay.h"
#include "local/Simulator.h"
#include "server/CallRestAPI.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/SdlClipboard.h"
#include "server/ServerSession.h"
#include "server/Settings.h"
#include "services/gameserver/GameServer.h"
#include "shell/AudioManager.h"
#include "shell/HomeScene.h"
#include "shell/SoundSwitches.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFixedPhysicsStep = 1.0 / 120;
constexpr double kHeadlessFrameStep = 1.0 / 60;
constexpr int kMaxFrames = 10'000'000;
constexpr int kMaxSide = 8192;

struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::optional<fs::path> screenshot;
    std::optional<fs::path> assets;
    std::string scene = "Home";
    bool demo = false;
    std::vector<std::string> settingsArgs;  // --key=value arguments for Settings::Load
    int width = 540, height = 960;
};

// The switches the sound service reads are the player's stored preferences.
class PreferenceSoundSwitches final : public Carrom::SoundSwitches {
public:
    explicit PreferenceSoundSwitches(Carrom::PreferenceManager& prefs) : prefs_(prefs) {}
    bool IsMusicOn() const override { return prefs_.IsMusicOnOff(); }
    bool IsSoundOn() const override { return prefs_.IsSoundOnOff(); }

private:
    Carrom::PreferenceManager& prefs_;
};

// The board's sounds go through the sound service, which applies the switches.
class ServiceBoardSounds final : public Carrom::BoardSounds {
public:
    explicit ServiceBoardSounds(engine::Application& app) : app_(app) {}
    void Play(Carrom::BoardSound sound) override {
        if (Carrom::AudioManager* audio = Carrom::AudioManager::Of(app_)) audio->Play(Key(sound));
    }
    void PlayOnShot(Carrom::BoardSound sound) override {
        if (Carrom::AudioManager* audio = Carrom::AudioManager::Of(app_)) audio->PlayOnShot(Key(sound));
    }

private:
    static Carrom::AudioKey Key(Carrom::BoardSound sound) { return static_cast<Carrom::AudioKey>(sound); }
    engine::Application& app_;
};

constexpr const char* kUsage =
    "usage: carrom [--headless] [--frames N] [--screenshot FILE.png] [--assets DIR] [--size WIDTHxHEIGHT]\n"
    "  --headless           run without a window (needs --frames)\n"
    "  --frames N           run N frames, then exit\n"
    "  --screenshot FILE    save the last frame as PNG (needs --frames)\n"
    "  --assets DIR         look for pictures and data in DIR first\n"
    "  --size WxH           window or frame size in pixels (default 540x960)\n"
    "  --scene NAME         start on another scene (Home, Local, BoardDemo)\n"
    "  --demo               with --headless: play one computer-against-computer game, printing its shots\n"
    "  simulate ...         (first argument) computer against computer; 'carrom simulate --help'\n"
    "  --server URL         the game server's base URL (ending in /carrom/v1/); without one the game\n"
    "                       serves itself from an embedded server on a loopback port\n"
    "  --settings=FILE      settings file (JSON); --server-url=, --probe-url=, --data-dir=, --cache-dir=,\n"
    "                       --ca-file= override single settings\n";

bool ParseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Refuses anything it does not understand, with a line saying what and why.
std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    Options o;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        auto value = [&](std::string_view& v) {
            if (i + 1 >= args.size()) {
                error = std::string(a) + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string_view v;
        if (a.starts_with("--") && a.find('=') != std::string_view::npos) {
            o.settingsArgs.emplace_back(a);  // checked by Settings::Load
        } else if (a == "--server") {
            if (!value(v)) return std::nullopt;
            o.settingsArgs.push_back("--server-url=" + std::string(v));  // checked by Settings::Load
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            o.scene = std::string(v);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, n) || n < 1 || n > kMaxFrames) {
                error = "--frames wants a whole number from 1 to " + std::to_string(kMaxFrames) + ", not '" +
                        std::string(v) + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            if (v.empty() || fs::path(v).extension() != ".png") {
                error = "--screenshot wants a file name ending in .png, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.screenshot = fs::path(v);
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            std::error_code ec;
            if (!fs::is_directory(fs::path(v), ec)) {
                error = "--assets: '" + std::string(v) + "' is not a folder";
                return std::nullopt;
            }
            o.assets = fs::path(v);
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string_view::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
                error = "--size wants WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxSide) + "), not '" +
                        std::string(v) + "'";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--help" || a == "-h") {
            error.clear();
            return std::nullopt;
        } else {
            error = "unknown argument '" + std::string(a) + "'";
            return std::nullopt;
        }
    }
    if (o.demo && !o.headless) {
        error = "--demo plays a computer-against-computer game headless: add --headless";
        return std::nullopt;
    }
    if (o.headless && !o.frames && !o.demo) {
        error = "--headless runs a fixed number of frames: add --frames N";
        return std::nullopt;
    }
    if (o.screenshot && !o.frames) {
        error = "--screenshot saves the last of a fixed number of frames: add --frames N";
        return std::nullopt;
    }
    return o;
}

std::vector<fs::path> AssetRoots(const Options& o) {
    std::vector<fs::path> roots;
    if (o.assets) roots.push_back(*o.assets);
    roots.emplace_back(CARROM_ASSET_DIR);
    roots.push_back(fs::path(CARROM_SOURCE_DIR) / "assets");
    return roots;
}

// The game server inside this process, for a game with no server configured.
std::unique_ptr<Carrom::GameServer::GameServer> OpenEmbeddedServer(Carrom::Settings& settings,
                                                                   std::string& error) {
    Carrom::GameServer::GameServerOptions options;
    options.settings.listen = "127.0.0.1:0";
    options.settings.threads = 2;
    options.dataDir = (settings.dataDir / "server").string();
    options.log = [](const std::string& line) {
        engine::Log(engine::LogLevel::Debug, "game server: " + line);
    };
    auto server = Carrom::GameServer::GameServer::Open(std::move(options), error);
    if (!server || !server->Listen(error)) return nullptr;
    settings.serverBaseUrl = "http://127.0.0.1:" + std::to_string(server->Port()) + "/carrom/v1/";
    return server;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "simulate")
        return CarromLocal::RunSimulator(std::vector<std::string>(argv + 2, argv + argc),
                                         AssetRoots(Options{}));
    std::string error;
    const std::optional<Options> parsed = Parse(argc, argv, error);
    if (!parsed) {
        if (!error.empty()) std::fprintf(stderr, "carrom: %s\n", error.c_str());
        std::fputs(kUsage, error.empty() ? stdout : stderr);
        return error.empty() ? 0 : 2;
    }
    const Options& o = *parsed;
    if (o.demo) return CarromLocal::RunDemoGame(AssetRoots(o), 1);

    // Declared before the Application so that it outlives every request the game still has open.
    std::unique_ptr<Carrom::GameServer::GameServer> embeddedServer;
    engine::Application app({.seed = 1, .fixedDeltaTime = kFixedPhysicsStep, .headless = o.headless});
    engine::Screen& screen =
        app.services().Register<engine::Screen>(std::make_shared<engine::Screen>(o.width, o.height));
    engine::Resources::Install(app, AssetRoots(o));
    engine::Input& input = engine::Input::Install(app);
    engine::EventSystem::Install(app);

    const Carrom::Settings::Loaded loaded =
        Carrom::Settings::Load(o.settingsArgs, Carrom::Settings::ProcessEnvironment());
    if (!loaded.settings) {
        std::fprintf(stderr, "carrom: %s\n", loaded.error.c_str());
        return 2;
    }
    Carrom::Settings settings = *loaded.settings;
    if (!settings.HasServer()) {
        embeddedServer = OpenEmbeddedServer(settings, error);
        if (!embeddedServer) {
            std::fprintf(stderr, "carrom: could not start the embedded game server: %s\n", error.c_str());
            return 1;
        }
    }
    app.services().Register(std::make_shared<Carrom::Settings>(settings));
    Carrom::CallRestAPI::Install(app, settings);
    auto& resources = app.Get<engine::Resources>();
    Carrom::PreferenceManager::Install(
        app, settings.dataDir, [&resources](std::string_view name) { return resources.LoadText(name); });
    app.services().Register<Carrom::SoundSwitches>(
        std::make_shared<PreferenceSoundSwitches>(Carrom::PreferenceManager::Of(app)));
    if (o.headless)
        engine::InstallAudioDevice(app, std::make_shared<engine::HeadlessAudioDevice>(app.time()));
    else
        engine::InstallAudioDevice(app, engine::CreateAudioDevice(app.time()));
    app.services().Register<Carrom::BoardSounds>(std::make_shared<ServiceBoardSounds>(app));

    // Headless without a screenshot needs no SDL at all; otherwise a window or an offscreen surface.
    std::unique_ptr<engine::SdlWindow> window;
    std::shared_ptr<engine::SdlRenderer> sdlRenderer;
    if (o.headless && !o.screenshot) {
        engine::RenderSystem::Install(app, std::make_shared<engine::HeadlessRenderer>());
    } else {
        window = o.headless ? engine::SdlWindow::Offscreen(o.width, o.height, error)
                            : engine::SdlWindow::Open(
                                  {.title = "Carrom", .width = o.width, .height = o.height}, error);
        if (!window) {
            std::fprintf(stderr, "carrom: %s%s\n", error.c_str(),
                         o.headless ? "" : " (no display? try --headless --frames N)");
            return 1;
        }
        const engine::Vec2 size = window->OutputSize();
        if (size.x >= 1 && size.y >= 1) screen.Resize(static_cast<int>(size.x), static_cast<int>(size.y));
        sdlRenderer = std::make_shared<engine::SdlRenderer>(window->renderer());
        engine::RenderSystem::Install(app, sdlRenderer);
        if (!o.headless) engine::SdlEventSource::Install(app, input, *window);
    }

    // The system's clipboard and opener with a window; headless keeps both in memory.
    quorvane::NativeUtilityOptions native;
    native.dataDir = settings.dataDir;
    if (window) {
        native.clipboard = std::make_shared<quorvane::SdlClipboard>();
        native.opener = std::make_shared<quorvane::SpawnOpener>();
    }
    quorvane::NativeUtility::Install(app, native);
    Carrom::InstallServerSession(app);

    // The sound service outlives every scene; the music starts with the game.
    auto& audio = app.world().CreateObject("AudioManager").AddComponent<Carrom::AudioManager>();
    audio.LoadClips(resources);
    audio.Play(Carrom::AudioKey::Background);

    Carrom::HomeScene& home = Carrom::HomeScene::Install(app);
    Carrom::RegisterBoardDemoScene(app);
    CarromLocal::InstallLocalPlay(app, home);
    if (!app.scenes().Has(o.scene)) {
        std::fprintf(stderr, "carrom: there is no scene '%s'\n", o.scene.c_str());
        return 2;
    }
    app.scenes().LoadSceneAsync(o.scene);

    const int frames = o.frames.value_or(0);
    const double step = o.headless ? kHeadlessFrameStep : 0;
    bool saved = true;
    if (o.screenshot) {
        engine::RunWindowLoop(app, {.maxFrames = frames - 1, .fixedFrameSeconds = step});
        saved = false;
        engine::SaveNextFrame(*sdlRenderer, *o.screenshot, [&saved](bool ok) { saved = ok; });
        engine::RunWindowLoop(app, {.maxFrames = 1, .fixedFrameSeconds = step});
    } else if (o.headless) {
        // Each frame gives the transfers a moment, so the start-up calls and the guest login finish
        // within the frames asked for, as they would in a window.
        engine::CurlHttpClient* http = app.Find<engine::CurlHttpClient>();
        for (int i = 0; i < frames; ++i) {
            app.Frame(kHeadlessFrameStep);
            if (http) http->WaitForActivity(std::chrono::milliseconds(4));
        }
    } else {
        engine::RunWindowLoop(app, {.maxFrames = frames});
    }
    if (!saved) {
        std::fprintf(stderr, "carrom: could not save the screenshot to %s\n", o.screenshot->string().c_str());
        return 1;
    }
    return 0;
}
