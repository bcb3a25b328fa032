#pragma once
#include <cstdint>

namespace engine {

// The clocks of one Application. Game time is scaled by timeScale; real time is not.
// All values are seconds. The Application writes them; everyone else reads.
struct Time {
    double time = 0;                    // game time since start (scaled)
    double deltaTime = 0;               // game time of this frame (scaled)
    double unscaledDeltaTime = 0;       // real time of this frame
    double realtimeSinceStartup = 0;    // real time since start
    double fixedDeltaTime = 1.0 / 120;  // game time of one physics step
    double fixedTime = 0;               // game time at the last fixed step
    double timeScale = 1;               // 0 pauses game time, 2 runs it twice as fast
    double maximumDeltaTime = 1.0 / 3;  // longest frame the game time advances by (hitches)
    int maxFixedStepsPerFrame = 16;     // keeps a slow frame from spiralling
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
