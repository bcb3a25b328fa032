// carrom: the game. With a display it opens the portrait window on the "Home" scene; --headless runs
// without one (and, with --screenshot, draws into an offscreen surface so the frame can be saved).
// `carrom --help` lists the options; `carrom simulate --help` the simulator's.
//
// Without a configured server the game runs its own game server inside this process, on a loopback
// port, with its database under the data directory ("server"), and talks to it like to a remote one.
#include <chrono>
#include <cstdio>
#include <random>
#include "bot/BotMatchEntry.h"

#include "ads/CrashReport.h"
#include "app/CarromCommandLine.h"
#include "app/GameComposition.h"
#include "app/Simulator.h"
#include "engine/core/Log.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/storage/PrivateFiles.h"
#include "online/RoomMatchEntry.h"
#include "server/PreferenceManager.h"

namespace {

constexpr double kHeadlessFrameStep = 1.0 / 60;

}  // namespace

int main(int argc, char** argv) {
    // Everything the game and its embedded servers create under its folders is the player's alone.
    engine::UsePrivateFileModes();
    // A player who starts the game from a terminal sees warnings and errors only.
    engine::SetLogThreshold(engine::LogLevel::Warning);
    Carrom::CarromOptions o;
    CLI::App cli("carrom", "carrom");
    Carrom::AddCarromOptions(cli, o);
    if (auto exit = engine::ParseCommandLine(cli, argc, argv)) return *exit;
    if (const std::string rule = Carrom::CheckCarromOptions(o); !rule.empty()) {
        std::fprintf(stderr, "carrom: %s\n", rule.c_str());
        return 2;
    }
    const auto assetRoots = Carrom::GameAssetRoots(o.assets);
    if (o.simulate) return CarromLocal::RunSimulator(o.simulator, assetRoots);
    if (o.trickShot.selected) return Carrom::RunTrickShotCommand(o.trickShot, assetRoots);
    if (o.demo) return CarromLocal::RunDemoGame(assetRoots, 1);

    const Carrom::Settings::Loaded loaded =
        Carrom::Settings::Load(o.settingsArgs, Carrom::Settings::ProcessEnvironment());
    if (!loaded.settings) {
        std::fprintf(stderr, "carrom: %s\n", loaded.error.c_str());
        return 2;
    }
    // The command line's --log-level, else the settings file's.
    if (cli.count("--log-level") == 0)
        engine::SetLogThreshold(*engine::ParseLogLevel(loaded.settings->logLevel));
    // A crash leaves its report in the data directory, offered for sending at the next start.
    Carrom::CrashReport::InstallHandler(loaded.settings->dataDir);
    Carrom::GameOptions options;
    // A player's game is not a replay: its random draws (guest names, room codes, the computer's
    // aim) differ from run to run and from copy to copy.
    options.seed = (static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
    options.display = !o.headless    ? Carrom::GameDisplay::Window
                      : o.screenshot ? Carrom::GameDisplay::Offscreen
                                     : Carrom::GameDisplay::Headless;
    if (o.link) options.startLink = Carrom::CarromLink::Parse(*o.link).link;
    options.showAd = o.showAd;
    options.width = o.width;
    options.height = o.height;
    options.assetRoots = assetRoots;
    options.settings = *loaded.settings;
    options.gameServerPort = Carrom::kEmbeddedGameServerPort;
    options.roomServerPort = Carrom::kEmbeddedRoomServerPort;
    std::string error;
    std::optional<Carrom::Game> game = Carrom::ComposeGame(std::move(options), error);
    if (!game) {
        std::fprintf(stderr, "carrom: %s%s\n", error.c_str(),
                     o.headless || error.find("embedded") != std::string::npos
                         ? ""
                         : " (no display? try --headless --frames N)");
        return 1;
    }
    engine::Application& app = *game->app;
    if (!app.scenes().Has(o.scene)) {
        std::fprintf(stderr, "carrom: there is no scene '%s'\n", o.scene.c_str());
        return 2;
    }
    // Straight into a room: no first-run login panel to wait on, the session registers a guest.
    if (!o.onlineRoom.empty())
        if (auto* prefs = app.Find<Carrom::PreferenceManager>()) prefs->IsNewUser(false);
    app.scenes().LoadSceneAsync(o.scene);
    if (!o.onlineRoom.empty())
        CarromOnline::RoomMatchEntry::Begin(
            app, o.onlineRoom,
            o.onlineFree ? Carrom::Constant::GameStyle::FREE : Carrom::Constant::GameStyle::BLACK_OR_WHITE);

    if (o.botMatch)
        CarromOnlineBot::BotMatchEntry::Begin(app, o.onlineFree
                                                       ? Carrom::Constant::GameStyle::FREE
                                                       : Carrom::Constant::GameStyle::BLACK_OR_WHITE);

    const int frames = o.frames.value_or(0);
    const double step = o.headless ? kHeadlessFrameStep : 0;
    bool saved = true;
    if (o.screenshot) {
        engine::RunWindowLoop(app, {.maxFrames = frames - 1, .fixedFrameSeconds = step});
        saved = false;
        engine::SaveNextFrame(*game->renderer, *o.screenshot, [&saved](bool ok) { saved = ok; });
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
        engine::WindowLoopStats stats;
        engine::RunWindowLoop(app, {.maxFrames = frames,
                                    .pacingHz = engine::DisplayRefreshHz(game->window->window()),
                                    .stats = &stats});
        if (o.frameStats)
            std::printf(
                "frames %d first_frame_ms %.1f first_frame_unix %.6f cpu_ms_per_frame %.2f busy_ms_per_frame "
                "%.2f\n",
                stats.frames, stats.firstFrameBusySeconds * 1e3, stats.firstFrameUnixSeconds,
                stats.CpuMillisecondsPerFrame(), stats.BusyMillisecondsPerFrame());
    }
    if (!saved) {
        std::fprintf(stderr, "carrom: could not save the screenshot to %s\n", o.screenshot->string().c_str());
        return 1;
    }
    return 0;
}
