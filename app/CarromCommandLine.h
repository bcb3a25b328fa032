#pragma once
// The `carrom` program's command line: the game's options, and `carrom simulate ...`.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Simulator.h"
#include "app/TrickShotCommand.h"
#include "engine/cli/CommandLine.h"

namespace Carrom {

struct CarromOptions {
    bool headless = false;
    std::optional<int> frames;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> assets;
    std::string scene = "Home";
    bool demo = false;
    // Play online in this room against whoever joins it under the same name (another copy).
    std::string onlineRoom;
    bool onlineFree = false;
    // Play a table match against a bot user the game server supplies.
    bool botMatch = false;
    // Print the window loop's figures when it ends (frames, first frame, CPU per frame).
    bool frameStats = false;
    int width = 540, height = 960;
    // The settings given on the command line, as Settings::Load takes them ("--data-dir=DIR", ...).
    std::vector<std::string> settingsArgs;
    // A carrom:// link to open (a challenge, a room code), as the desktop passes it; checked.
    std::optional<std::string> link;
    // Shows one house ad of this kind once the home scene's ads are ready (a developer's check).
    std::string showAd;
    // `carrom simulate ...`
    bool simulate = false;
    CarromLocal::SimulatorOptions simulator;
    // `carrom trickshot ...`
    TrickShotCommandOptions trickShot;
};

inline constexpr int kMaxFrames = 10'000'000;
inline constexpr int kMaxSide = 8192;

// Declares every option of `carrom` on `app`, filling `options`.
void AddCarromOptions(CLI::App& app, CarromOptions& options);
// The rules between options (--demo needs --headless, ...); empty when they hold.
std::string CheckCarromOptions(const CarromOptions& options);

}  // namespace Carrom
