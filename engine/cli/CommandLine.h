#pragma once
// The command-line grammar every program of ours speaks, over CLI11:
//   --name value and --name=value both; flags without a value; unknown options and bad values are
//   refused with a message and exit code 2; --help prints the generated usage and exits 0.
//
// A program declares its options on a CLI::App, then calls ParseCommandLine; a test does the same
// with a list of words and reads the outcome instead of exiting.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLineOutcome {
    // Set when the program should stop now: 0 after --help, 2 after a refusal.
    std::optional<int> exitCode;
    // What to print: the usage after --help (stdout), the refusal with a usage hint (stderr).
    std::string text;
    bool IsRefusal() const { return exitCode && *exitCode != 0; }
};

// Parses `args` (without the program name) into `app`'s options.
CommandLineOutcome ParseCommandLine(CLI::App& app, const std::vector<std::string>& args);
// The same for main's argc/argv from `first` on; prints the text and returns the exit code to stop
// with, or nullopt to go on.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, int first = 1);

// Adds `--log-level debug|info|warning|error`, setting the process's log threshold when given.
CLI::Option* AddLogLevelOption(CLI::App& app);

}  // namespace engine
