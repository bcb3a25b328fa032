// carrom-roomd: the room service as a program.
//
//   carrom-roomd [--listen ADDRESS:PORT] [--game-server URL] [--settings FILE] [--log-level LEVEL]
//
// Runs until SIGINT or SIGTERM. Exit codes: 0 after a clean stop, 1 when it cannot start, 2 on bad
// arguments (CLI11's own codes for --help and parse errors).
#include "engine/cli/CommandLine.h"
#include "engine/core/Log.h"
#include "services/roomserver/RoomServer.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace Carrom::RoomServer;
    CLI::App cli{"the real-time room service of the carrom game (WebSocket)", "carrom-roomd"};
    std::string listen;
    std::string gameServer;
    std::string settingsFile;
    std::string logLevel = "info";
    cli.add_option("--listen", listen, "where to accept connections, ADDRESS:PORT (default 127.0.0.1:8766)");
    cli.add_option("--game-server", gameServer,
                   "the game server's base URL, where access tokens are checked "
                   "(default http://127.0.0.1:8765/carrom/v1/)");
    cli.add_option("--settings", settingsFile, "a JSON settings file (see RoomSettings.h)")
        ->check(CLI::ExistingFile);
    cli.add_option("--log-level", logLevel, "debug, info, warning or error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    if (auto exit = engine::ParseCommandLine(cli, argc, argv)) return *exit;
    engine::SetLogThreshold(*engine::ParseLogLevel(logLevel));

    RoomServerOptions options;
    if (!settingsFile.empty()) {
        std::string error;
        auto settings = LoadRoomSettings(settingsFile, error);
        if (!settings) {
            std::fprintf(stderr, "carrom-roomd: %s\n", error.c_str());
            return 2;
        }
        options.settings = std::move(*settings);
    }
    if (!listen.empty()) {
        std::string host;
        unsigned short port = 0;
        if (!SplitHostPort(listen, host, port)) {
            std::fprintf(stderr, "carrom-roomd: --listen wants ADDRESS:PORT, not %s\n", listen.c_str());
            return 2;
        }
        options.settings.listen = listen;
    }
    if (!gameServer.empty()) options.settings.gameServer = gameServer;

    // Block the stop signals before any thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto server = RoomServer::Start(std::move(options), error);
    if (!server) {
        std::fprintf(stderr, "carrom-roomd: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "carrom-roomd: serving %s\n", server->Url().c_str());

    int received = 0;
    sigwait(&stopSignals, &received);
    std::fprintf(stderr, "carrom-roomd: %s, stopping\n", received == SIGINT ? "interrupted" : "terminated");
    server->Stop();
    return 0;
}
