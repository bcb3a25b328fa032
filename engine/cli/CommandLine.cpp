/*
 * Turns CLI11's exceptions into a plain outcome of exit code and text. The word-list overload does
 * the parsing and prints nothing; the argc/argv overload calls it, prints the text and passes on
 * the exit code.
 */
#include "engine/cli/CommandLine.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

CommandLineOutcome ParseCommandLine(CLI::App& app, const std::vector<std::string>& args) {
    CommandLineOutcome out;
    // CLI11 reads a word list from its back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out.exitCode = 0;
        out.text = app.help();
    } catch (const CLI::CallForAllHelp&) {
        out.exitCode = 0;
        out.text = app.help("", CLI::AppFormatMode::All);
    } catch (const CLI::ParseError& e) {
        // Must stay the last handler: both help exceptions derive from ParseError and would
        // otherwise end as refusals with code 2.
        out.exitCode = 2;
        out.text = app.get_name() + ": " + e.what() + "\nRun with --help for the options.\n";
    }
    return out;
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, int first) {
    std::vector<std::string> args;
    for (int i = first; i < argc; ++i) args.emplace_back(argv[i]);
    const CommandLineOutcome out = ParseCommandLine(app, args);
    if (!out.exitCode) return std::nullopt;
    std::fputs(out.text.c_str(), *out.exitCode == 0 ? stdout : stderr);
    return out.exitCode;
}

CLI::Option* AddLogLevelOption(CLI::App& app) {
    // CLI11 runs the check before the callback, so the level is dereferenced only for one of the
    // four listed words.
    return app
        .add_option_function<std::string>(
            "--log-level", [](const std::string& word) { SetLogThreshold(*ParseLogLevel(word)); },
            "lowest level of log lines written: debug, info, warning or error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
}

}  // namespace engine
