#pragma once
// carrom-server's command line, through CLI11: `--name value` and `--name=value` alike, unknown
// options and bad values refused, `--help` generated.
//
//   carrom-server [--listen ADDRESS:PORT] [--data-dir DIR] [--settings FILE] [--log-level LEVEL]
#include <optional>
#include <string>
#include <vector>

namespace Carrom::GameServer {

struct ServerCommandLine {
    std::string listen;  // "" keeps the settings' address
    std::string dataDir = "carrom-data";
    std::string settingsFile;
    std::string logLevel;  // "" keeps the settings' level

    struct Outcome;
    // args without the program name.
    static Outcome Parse(const std::vector<std::string>& args);
};

// What parsing asks of the program: run with the options, or print `text` and exit with `exitCode`
// (0 after --help, 2 on a bad command line).
struct ServerCommandLine::Outcome {
    std::optional<ServerCommandLine> options;
    std::string text;
    int exitCode = 0;
};

}  // namespace Carrom::GameServer
