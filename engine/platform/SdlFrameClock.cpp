#include "engine/platform/SdlFrameClock.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

SdlFrameClock::SdlFrameClock()
    : start_(SDL_GetPerformanceCounter()),
      ticksPerSecond_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double SdlFrameClock::NowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / ticksPerSecond_;
}

void SdlFrameClock::WaitUntil(double seconds) {
    // Whole milliseconds of sleep, never a spin: the last sleep may overshoot by up to a millisecond,
    // which the loop's fixed deadlines absorb, while spinning out the remainder would cost a core.
    for (double left = seconds - NowSeconds(); left > 0; left = seconds - NowSeconds())
        SDL_Delay(static_cast<Uint32>(std::max(1.0, std::floor(left * 1000))));
}

}  // namespace engine
