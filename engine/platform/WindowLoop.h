#pragma once
// Running the frame loop against the real clock, and saving what a frame drew.
#include <filesystem>
#include <functional>

struct SDL_Window;

namespace engine {

class Application;
class FrameClock;
class SdlRenderer;

// What a run of the loop cost, for the frame-cost and start-up figures. The first frame (textures,
// fonts, the scene's first build) is counted apart from the steady ones after it.
struct WindowLoopStats {
    int frames = 0;
    double firstFrameBusySeconds = 0;  // real time of the first frame, from the loop's start
    double firstFrameUnixSeconds = 0;  // the system clock when the first frame had been presented
    int steadyFrames = 0;              // frames after the first
    double steadyCpuSeconds = 0;       // process CPU time over them: every thread, the rasteriser's too
    double steadyBusySeconds = 0;      // real time spent in them, pacing waits left out
    double waitedSeconds = 0;          // real time the pacing waited, over the whole run

    double CpuMillisecondsPerFrame() const {
        return steadyFrames ? steadyCpuSeconds * 1e3 / steadyFrames : 0;
    }
    double BusyMillisecondsPerFrame() const {
        return steadyFrames ? steadyBusySeconds * 1e3 / steadyFrames : 0;
    }
};

struct WindowLoopOptions {
    int maxFrames = 0;  // 0: until the app is asked to quit
    // A fixed frame step instead of the clock (headless screenshots); such a run is not paced.
    double fixedFrameSeconds = 0;  // 0: measure real time between frames
    // The loop starts a frame no sooner than 1/pacingHz after the one before, waiting on the clock
    // when a frame (its present included) returns sooner: where vsync paces the presents this never
    // waits, and where it does not (software renderers, remote displays, some drivers) the loop would
    // otherwise spin a core. 0: 60 Hz; negative: unpaced. DisplayRefreshHz gives the display's rate.
    double pacingHz = 0;
    FrameClock* clock = nullptr;       // null: SDL's performance counter and SDL_Delay
    WindowLoopStats* stats = nullptr;  // filled in when given
};

// Calls app.Frame(real seconds since the previous frame) until the app quits or maxFrames ran, paced
// as the options say. Returns the number of frames run.
int RunWindowLoop(Application& app, const WindowLoopOptions& options = {});

// The refresh rate of the display showing `window`, or 60 when it is unknown (offscreen, no mode).
double DisplayRefreshHz(SDL_Window* window);

// Saves the next frame the renderer draws as a PNG; `done` hears whether it worked.
void SaveNextFrame(SdlRenderer& renderer, std::filesystem::path file, std::function<void(bool)> done = {});

}  // namespace engine
