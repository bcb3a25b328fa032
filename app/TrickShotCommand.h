#pragma once
// `carrom trickshot ...`: the level designer's tools over the shipped levels (or a file of levels).
//   --list --json              the levels as one JSON array of {id, requiredStar, maxTime, men}
//   --play ID --headless       replays the level's shipped solution on the real scene, one line per
//                              shot; with --json the last line is {level, cleared, stars, seconds, shots}
//   --solve [--level ID]       searches three-star solutions and prints the time each level took;
//                              --write FILE saves the solved levels with their solutions
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace Carrom {

struct TrickShotCommandOptions {
    bool selected = false;  // the subcommand was given
    bool list = false, solve = false, json = false, headless = false;
    std::optional<int> play;
    std::optional<int> level;
    std::string levelsFile;  // instead of the shipped levels
    std::string writeFile;
    int workers = -1;
    int budget = 6000;
};

void AddTrickShotCommand(CLI::App& app, TrickShotCommandOptions& options);
// The rules between its options; empty when they hold.
std::string CheckTrickShotCommand(const TrickShotCommandOptions& options);
// Runs it; returns the process exit code.
int RunTrickShotCommand(const TrickShotCommandOptions& options,
                        const std::vector<std::filesystem::path>& assetRoots);

}  // namespace Carrom
