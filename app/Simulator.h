#pragma once
// Computer-against-computer games headless through the real "Local" scene: the simulator behind
// `carrom simulate` (and `carrom-sim`), and the one-game demo of `carrom --headless --demo`.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Constant.h"

namespace CLI {
class App;
}

namespace CarromLocal {

struct SimulatorOptions {
    int games = 1;
    Carrom::Constant::GameDifficulty p1 = Carrom::Constant::GameDifficulty::VERY_HARD;
    Carrom::Constant::GameDifficulty p2 = Carrom::Constant::GameDifficulty::VERY_HARD;
    Carrom::Constant::GameStyle style = Carrom::Constant::GameStyle::BLACK_OR_WHITE;
    uint64_t seed = 1;
    bool json = false;
    bool ladder = false;
    std::string logFile;
    // One JSON line per computer turn: the level's pick, what every other level would have picked
    // on the same board, and what the shot pocketed.
    std::string choicesFile;
    int maxShots = 2000;
    // The Master level's planning time per turn.
    int masterBudgetMs = 300;
    // Online matches between two copies of the game through the real services (embedded unless
    // their URLs are given).
    bool online = false;
    std::string serverUrl, roomServerUrl;
    double streamLatencySeconds = 0;
    // A seat given as bot:LEVEL is played by the bot of the bot match at that skill, on the bot board.
    bool p1Bot = false, p2Bot = false;
    // Bot seats: the bot thinks, feints and chats as on a device, and frames come at uneven lengths
    // (drawn from the seed), while the server's replay runs as the server does; how often the two
    // agree under a device's timing.
    bool deviceTiming = false;
};

// The simulator's options (--games, --p1, --p2, --difficulty, --style, --seed, --json, --ladder, --log,
// --choices, --max-shots, --master-budget-ms) on `app`, filling `options`.
void AddSimulatorOptions(CLI::App& app, SimulatorOptions& options);

// Prints a line per game and a summary to stdout. Returns the process exit code.
int RunSimulator(const SimulatorOptions& options, const std::vector<std::filesystem::path>& assetRoots);

// Plays one MEDIUM-against-MEDIUM game and prints every judged shot as a JSON line as it happens, then
// a closing line. Returns 0 when the game ended.
int RunDemoGame(const std::vector<std::filesystem::path>& assetRoots, uint64_t seed);

}  // namespace CarromLocal
