/*
 * Puts the trickshot subcommand on the command line, checks how its options combine, and lists,
 * replays or solves levels. The options struct carries everything between the steps: parsing fills
 * it, CheckTrickShotCommand judges it, and RunTrickShotCommand reads it to load the levels and
 * pick one mode. The check has to come before the run, because the run takes anything that is
 * neither a list nor a play as a solve. Results go to stdout and complaints to stderr, and each
 * mode's return value becomes the process exit code.
 */
#include "app/TrickShotCommand.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "trickshot/ShippedLevels.h"
#include "trickshot/TrickShotReplay.h"
#include "trickshot/TrickShotRules.h"
#include "trickshot/TrickShotSolver.h"

namespace Carrom {

using CarromTrickShot::ShippedLevel;

// The parser keeps references into `o` and writes through them while parsing, so `o` must outlive
// the parse.
void AddTrickShotCommand(CLI::App& app, TrickShotCommandOptions& o) {
    CLI::App* sub = app.add_subcommand("trickshot", "trick-shot levels: list, replay and solve them");
    // Runs only when the subcommand was on the command line; an ordinary start of the game leaves
    // `selected` false.
    sub->callback([&o] { o.selected = true; });
    sub->add_flag("--list", o.list, "print the levels");
    sub->add_option("--play", o.play, "replay this level's shipped solution")->check(CLI::Range(1, 1000000));
    sub->add_flag("--headless", o.headless, "with --play: without a window (the only way it runs)");
    sub->add_flag("--solve", o.solve, "search three-star solutions");
    sub->add_option("--level", o.level, "with --solve: this level only")->check(CLI::Range(1, 1000000));
    sub->add_flag("--json", o.json, "machine-readable output");
    sub->add_option("--levels", o.levelsFile, "a level file instead of the shipped one")
        ->check(CLI::ExistingFile);
    sub->add_option("--write", o.writeFile,
                    "with --solve: write the solved levels with their solutions here");
    sub->add_option("--workers", o.workers, "with --solve: threads besides the main one (-1: by the machine)")
        ->check(CLI::Range(-1, 64));
    sub->add_option("--budget", o.budget, "with --solve: shots simulated per level at most")
        ->check(CLI::Range(100, 10000000));
}

// Returns the first broken rule as a message. Without the subcommand there is nothing to check, so
// the result is empty.
std::string CheckTrickShotCommand(const TrickShotCommandOptions& o) {
    if (!o.selected) return {};
    // Counts the modes asked for: none gives 0 and --list with --solve gives 2, and both are
    // refused. `play` counts by being present, whatever its id.
    const int modes = (o.list ? 1 : 0) + (o.play ? 1 : 0) + (o.solve ? 1 : 0);
    if (modes != 1) return "trickshot: give exactly one of --list, --play ID and --solve";
    if (o.play && !o.headless) return "trickshot --play replays without a window: add --headless";
    if (o.level && !o.solve) return "trickshot: --level goes with --solve";
    if (!o.writeFile.empty() && !o.solve) return "trickshot: --write goes with --solve";
    return {};
}

namespace {

// An empty file gives an empty string; nullopt means that the file could not be opened.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the text from --levels if given, else from the first asset root that has the shipped file.
// Returns nullopt after printing why when there is no text to parse.
std::optional<std::vector<ShippedLevel>> LoadLevels(const TrickShotCommandOptions& o,
                                                    const std::vector<std::filesystem::path>& roots) {
    std::optional<std::string> text;
    std::string from = o.levelsFile;
    if (!o.levelsFile.empty()) {
        text = ReadText(o.levelsFile);
    } else {
        for (const auto& root : roots)
            if (std::filesystem::exists(root / "TrickShotData.json")) {
                from = (root / "TrickShotData.json").string();
                text = ReadText(from);
                // The first root holding the file decides: if it exists there but cannot be read,
                // later roots are not tried.
                break;
            }
    }
    if (!text) {
        // `from` is still empty when no root had the file, and the message then leaves the path
        // out.
        std::fprintf(stderr, "carrom trickshot: cannot read the levels%s%s\n", from.empty() ? "" : " from ",
                     from.c_str());
        return std::nullopt;
    }
    std::string error;
    auto levels = CarromTrickShot::ParseShippedLevels(*text, error);
    // A parse error is printed whatever came back; only the returned optional decides whether the
    // command goes on.
    if (!error.empty()) std::fprintf(stderr, "carrom trickshot: %s: %s\n", from.c_str(), error.c_str());
    return levels;
}

int List(const std::vector<ShippedLevel>& levels, bool json) {
    // Made an array from the start, so that an empty list prints as [] and not as null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& l : levels) {
        if (json) {
            out.push_back({{"id", l.level.id},
                           {"requiredStar", l.level.requiredStar},
                           {"maxTime", l.level.maxTime},
                           {"men", l.level.trickShotMens.size()}});
            continue;
        }
        std::printf("level %d: %zu men, %d s, needs %d stars, %d coins%s\n", l.level.id,
                    l.level.trickShotMens.size(), l.level.maxTime, l.level.requiredStar, l.level.winCoin,
                    l.solution ? "" : ", no solution");
    }
    if (json) std::printf("%s\n", out.dump().c_str());
    return 0;
}

// Replays the first level with this id. The exit code is 0 only for a clear with three stars, so a
// solution that clears with two counts as a failure.
int Play(const std::vector<ShippedLevel>& levels, int id, bool json) {
    for (const auto& l : levels) {
        if (l.level.id != id) continue;
        if (!l.solution) {
            std::fprintf(stderr, "carrom trickshot: level %d has no solution\n", id);
            return 1;
        }
        std::string error;
        const auto report = CarromTrickShot::ReplayLevel(l.level, *l.solution, error);
        if (!report) {
            std::fprintf(stderr, "carrom trickshot: level %d: %s\n", id, error.c_str());
            return 1;
        }
        for (const auto& line : report->shotLines) std::printf("%s\n", line.c_str());
        const auto& r = report->result;
        if (json)
            std::printf("%s\n", nlohmann::json{{"level", id},
                                               {"cleared", r.cleared},
                                               {"stars", r.stars},
                                               {"seconds", r.seconds},
                                               {"shots", r.shots}}
                                    .dump()
                                    .c_str());
        else
            std::printf("level %d: %s with %d stars after %.2f s, %d shots\n", id,
                        r.cleared ? "cleared" : "not cleared", r.stars, r.seconds, r.shots);
        return r.cleared && r.stars == 3 ? 0 : 1;
    }
    std::fprintf(stderr, "carrom trickshot: no level %d\n", id);
    return 1;
}

// Searches each level in turn, timing each search, then prints totals and optionally saves what
// was solved. Takes its own copy of the levels.
int Solve(std::vector<ShippedLevel> levels, const TrickShotCommandOptions& o) {
    CarromTrickShot::SolverOptions options;
    options.workers = o.workers;
    options.simulationBudget = o.budget;
    std::vector<ShippedLevel> solved;
    int tried = 0, found = 0;
    double totalMs = 0, maxMs = 0;
    for (auto& l : levels) {
        // Filtered before `tried` goes up, so with --level the totals and the exit code concern
        // that level alone.
        if (o.level && l.level.id != *o.level) continue;
        ++tried;
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        const auto solution = CarromTrickShot::SolveLevel(l.level, options, error);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Failed searches count towards the times too: three levels at 100, 200 and 600 ms give an
        // average of 300 and a maximum of 600, solved or not.
        totalMs += ms;
        maxMs = std::max(maxMs, ms);
        if (!solution) {
            std::printf("level %d: not solved in %.0f ms: %s\n", l.level.id, ms, error.c_str());
            continue;
        }
        ++found;
        std::printf("level %d: %zu men, %zu shots, %d stars at %.2f s of %d, %d simulated, %.0f ms\n",
                    l.level.id, l.level.trickShotMens.size(), solution->shots.size(), solution->stars,
                    solution->seconds, l.level.maxTime, solution->simulated, ms);
        // A search can take long, and stdout is buffered when it is not a terminal; flushing shows
        // each solved level as it is found.
        std::fflush(stdout);
        GameServer::ShotLog log;
        log.shots = solution->shots;
        // Pairs the level with the newly found shots; a solution it was loaded with is not carried
        // over.
        solved.push_back({l.level, log});
    }
    // With no level tried the average is given as 0 instead of dividing zero by zero.
    std::printf("solved %d of %d levels; %.0f ms per level on average, %.0f ms at most\n", found, tried,
                tried ? totalMs / tried : 0.0, maxMs);
    if (o.json)
        std::printf("%s\n", nlohmann::json{{"levels", tried},
                                           {"solved", found},
                                           {"msPerLevel", tried ? totalMs / tried : 0.0},
                                           {"maxMs", maxMs}}
                                .dump()
                                .c_str());
    // Only solved levels are written, even when others failed, so the file can hold fewer levels
    // than were loaded. A failed write returns 1 even if every search succeeded.
    if (!o.writeFile.empty()) {
        std::ofstream out(o.writeFile, std::ios::binary);
        out << CarromTrickShot::ShippedLevelsText(solved);
        if (!out) {
            std::fprintf(stderr, "carrom trickshot: cannot write %s\n", o.writeFile.c_str());
            return 1;
        }
    }
    return found == tried ? 0 : 1;
}

}  // namespace

int RunTrickShotCommand(const TrickShotCommandOptions& o, const std::vector<std::filesystem::path>& roots) {
    auto levels = LoadLevels(o, roots);
    if (!levels) return 1;
    if (o.list) return List(*levels, o.json);
    if (o.play) return Play(*levels, *o.play, o.json);
    // Reached when neither --list nor --play was given; the levels are moved since nothing here
    // needs them afterwards.
    return Solve(std::move(*levels), o);
}

}  // namespace Carrom
