// carrom-server: the game server as a program.
//
//   carrom-server [--listen ADDRESS:PORT] [--data-dir DIR] [--settings FILE] [--log-level LEVEL]
//
// Runs until SIGINT or SIGTERM. Exit codes: 0 after a clean stop, 1 when it cannot start, 2 on bad
// arguments.
#include "engine/core/Log.h"
#include "services/gameserver/GameServer.h"
#include "services/gameserver/ServerCommandLine.h"
#ifdef CARROM_SERVER_REPLAYS_SHOTS
#include "app/GameShotReplayer.h"
#endif

#include <sqlite3.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each connection holds a descriptor: the soft limit (often 1024) would cap the server long before
// its memory does, while the hard limit is what the operator allows.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    const auto before = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        std::fprintf(stderr, "carrom-server: descriptor limit stays at %llu\n",
                     static_cast<unsigned long long>(before));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Carrom::GameServer;
    const auto parsed = ServerCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const ServerCommandLine& line = *parsed.options;

    GameServerOptions options;
    options.settings.listen = "127.0.0.1:8765";
    if (!line.settingsFile.empty()) {
        std::string error;
        auto settings = LoadServerSettings(line.settingsFile, error);
        if (!settings) {
            std::fprintf(stderr, "carrom-server: %s\n", error.c_str());
            return 1;
        }
        options.settings = std::move(*settings);
    }
    if (!line.listen.empty()) options.settings.listen = line.listen;
    if (!line.logLevel.empty()) options.settings.logLevel = line.logLevel;
    options.dataDir = line.dataDir;
#ifdef CARROM_SERVER_REPLAYS_SHOTS
    // Claimed results are replayed on the game's own headless scenes before anything is paid.
    options.shotReplayer =
        std::make_shared<Carrom::GameShotReplayer>(Carrom::GameServer::MakeDefaultGameContent().trickShots);
#endif
    engine::SetLogThreshold(
        engine::ParseLogLevel(options.settings.logLevel).value_or(engine::LogLevel::Info));
    RaiseDescriptorLimit();

    // Block the stop signals before any thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // SQLite's defaults suit a program with one connection. This one is a server with a connection
    // per worker: by default every allocation inside SQLite takes one process-wide mutex to keep
    // memory statistics nobody reads, and every call takes a mutex of its connection although each
    // connection is used by one thread at a time (the store's contract). Both showed as the server's
    // main cost under load. This must run before the first database opens, so it belongs to the
    // program, not to the library that the game also embeds.
    if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK ||
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD) != SQLITE_OK)
        std::fprintf(stderr, "carrom-server: SQLite keeps its default threading (configured too late)\n");

    std::string error;
    auto server = GameServer::Open(std::move(options), error);
    if (!server || !server->Listen(error)) {
        std::fprintf(stderr, "carrom-server: %s\n", error.c_str());
        return 1;
    }
    // The PostgreSQL connection string is not repeated: it may hold a password.
    std::fprintf(stderr, "carrom-server: serving %s on port %u, data in %s, accounts in %s\n",
                 server->Secure() ? "HTTPS" : "HTTP", static_cast<unsigned>(server->Port()),
                 line.dataDir.c_str(), server->Settings().store == "postgresql" ? "PostgreSQL" : "SQLite");

    int received = 0;
    sigwait(&stopSignals, &received);
    std::fprintf(stderr, "carrom-server: %s, stopping\n", received == SIGINT ? "interrupted" : "terminated");
    server->Stop();
    return 0;
}
