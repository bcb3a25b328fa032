/*
 * Turns the arguments into options, or into a text and an exit code when the program should not
 * run. Address and level are checked with the same functions the settings file uses, so both
 * accept the same forms.
 */
#include "services/gameserver/ServerCommandLine.h"

#include "engine/core/Log.h"
#include "services/gameserver/ServerSettings.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace Carrom::GameServer {

ServerCommandLine::Outcome ServerCommandLine::Parse(const std::vector<std::string>& args) {
    // CLI11 writes straight into these fields, so a field whose option is not given keeps its
    // default.
    ServerCommandLine line;
    CLI::App app{"carrom-server: the carrom game server. Runs until SIGINT or SIGTERM.", "carrom-server"};
    // A check returns an empty string to accept a value and the complaint to refuse it.
    app.add_option("--listen", line.listen,
                   "where to accept connections, ADDRESS:PORT (default 127.0.0.1:8765)")
        ->check([](const std::string& value) {
            std::string address;
            unsigned short port = 0;
            return SplitListenAddress(value, address, port) ? std::string() : "must be ADDRESS:PORT";
        });
    app.add_option("--data-dir", line.dataDir, "where the database and user pictures live")
        ->capture_default_str();
    app.add_option("--settings", line.settingsFile,
                   "a JSON settings file (listen, threads, limits, economy, TLS files, logLevel, ...)");
    app.add_option("--log-level", line.logLevel, "error, warning, info (one line per request) or debug")
        ->check([](const std::string& value) {
            return engine::ParseLogLevel(value) ? std::string() : "must be error, warning, info or debug";
        });
    // CLI11 wants the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CallForHelp derives from ParseError, so it must be caught first; otherwise --help would be
    // reported as an error with exit code 2.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, app.help(), 0};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, std::string("carrom-server: ") + e.what() + "\n" + app.help(), 2};
    }
    return {line, {}, 0};
}

}  // namespace Carrom::GameServer
