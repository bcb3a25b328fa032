#pragma once
// The real-time clock the window loop reads and waits on. The SDL one is the performance counter and
// SDL_Delay; a test hands in one whose waits only move its own time forward, so it can check the pacing
// without sleeping.

namespace engine {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since some fixed point; never goes back.
    virtual double NowSeconds() = 0;
    // Returns no earlier than `seconds` on this clock (it may return later: sleeps overshoot).
    virtual void WaitUntil(double seconds) = 0;
};

}  // namespace engine
