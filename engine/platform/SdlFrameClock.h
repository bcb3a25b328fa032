#pragma once
#include <cstdint>

#include "engine/platform/FrameClock.h"

namespace engine {

// SDL's performance counter, waited on with SDL_Delay (which sleeps, so a paced loop idles the CPU).
// Needs no SDL subsystem.
class SdlFrameClock final : public FrameClock {
public:
    SdlFrameClock();
    double NowSeconds() override;
    void WaitUntil(double seconds) override;

private:
    uint64_t start_;
    double ticksPerSecond_;
};

}  // namespace engine
