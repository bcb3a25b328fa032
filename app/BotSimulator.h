#pragma once
// `carrom simulate` with a seat given as bot:LEVEL: games on the bot board of thirteen men, the bot
// of the bot match (at that skill, without departures or pauses) against the computer opponent at the
// other seat's level, through the real "OnlineWithBot" scene headless. The summary keeps the local
// simulator's keys and adds replays_agreed: games whose server-side replay (the bot's shots
// recomputed from the seed, the computer's taken from the log) came to the same result.
#include <filesystem>
#include <vector>

#include "app/Simulator.h"

namespace engine {
class Random;
}

namespace Carrom {

// A device's frame length: mostly near 1/60 s, one frame in twenty a hitch of 30 to 100 ms.
double DeviceFrameSeconds(engine::Random& frames);

// Returns the process exit code.
int RunBotSimulator(const CarromLocal::SimulatorOptions& options,
                    const std::vector<std::filesystem::path>& assetRoots);

}  // namespace Carrom
