#pragma once
// Computer-against-computer games headless through the real "Local" scene: the simulator behind
// `carrom simulate` (and `carrom-sim`), and the one-game demo of `carrom --headless --demo`.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CarromLocal {

// `args` are the simulator's own arguments (after "simulate"); prints a line per game and a summary
// to stdout, refusals to stderr. Returns the process exit code (2 for bad arguments).
int RunSimulator(const std::vector<std::string>& args, const std::vector<std::filesystem::path>& assetRoots);

// Plays one MEDIUM-against-MEDIUM game and prints every judged shot as a JSON line as it happens, then
// a closing line. Returns 0 when the game ended.
int RunDemoGame(const std::vector<std::filesystem::path>& assetRoots, uint64_t seed);

}  // namespace CarromLocal
