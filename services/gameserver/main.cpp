// carrom-server: the game server as a program.
//
//   carrom-server [--listen ADDRESS:PORT] [--data-dir DIR] [--settings FILE]
//
// Runs until SIGINT or SIGTERM. Exit codes: 0 after a clean stop, 1 when it cannot start, 2 on bad
// arguments.
#include "services/gameserver/GameServer.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: carrom-server [--listen ADDRESS:PORT] [--data-dir DIR] [--settings FILE]\n"
                 "  --listen    where to accept connections (default 127.0.0.1:8765)\n"
                 "  --data-dir  where the database and user pictures live (default ./carrom-data)\n"
                 "  --settings  a JSON settings file (matchingType, MatchingTimeRangeActiveForBot,\n"
                 "              certificateFile and privateKeyFile for HTTPS, threads, limits, ...)\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Carrom::GameServer;
    std::string listen;
    std::string dataDir = "carrom-data";
    std::string settingsFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--listen")
            ok = value(listen);
        else if (arg == "--data-dir")
            ok = value(dataDir);
        else if (arg == "--settings")
            ok = value(settingsFile);
        else if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else
            ok = false;
        if (!ok) {
            Usage(stderr);
            return 2;
        }
    }

    GameServerOptions options;
    options.settings.listen = "127.0.0.1:8765";
    if (!settingsFile.empty()) {
        std::string error;
        auto settings = LoadServerSettings(settingsFile, error);
        if (!settings) {
            std::fprintf(stderr, "carrom-server: %s\n", error.c_str());
            return 1;
        }
        options.settings = std::move(*settings);
    }
    if (!listen.empty()) options.settings.listen = listen;
    options.dataDir = dataDir;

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
    std::fprintf(stderr, "carrom-server: serving %s on port %u, data in %s\n",
                 server->Secure() ? "HTTPS" : "HTTP", static_cast<unsigned>(server->Port()), dataDir.c_str());

    int received = 0;
    sigwait(&stopSignals, &received);
    std::fprintf(stderr, "carrom-server: %s, stopping\n", received == SIGINT ? "interrupted" : "terminated");
    server->Stop();
    return 0;
}
