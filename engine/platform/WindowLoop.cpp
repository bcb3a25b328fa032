#include "engine/platform/WindowLoop.h"

#include <SDL.h>

#include <chrono>
#include <ctime>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlFrameClock.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/resources/PictureCodec.h"

namespace engine {
namespace {

constexpr double kDefaultHz = 60;
// Rates outside this are a driver's nonsense, not a display.
constexpr double kMinHz = 15, kMaxHz = 500;

double ProcessCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double UnixSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

double DisplayRefreshHz(SDL_Window* window) {
    if (!window) return kDefaultHz;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) != 0 || mode.refresh_rate < kMinHz ||
        mode.refresh_rate > kMaxHz)
        return kDefaultHz;
    return mode.refresh_rate;
}

int RunWindowLoop(Application& app, const WindowLoopOptions& options) {
    SdlFrameClock sdlClock;
    FrameClock& clock = options.clock ? *options.clock : sdlClock;
    const bool paced = options.fixedFrameSeconds <= 0 && options.pacingHz >= 0;
    const double period = 1.0 / (options.pacingHz > 0 ? options.pacingHz : kDefaultHz);
    WindowLoopStats stats;
    double last = clock.NowSeconds();
    double deadline = last;  // when the next frame may start
    double steadyCpuStart = 0;
    int frames = 0;
    while (!app.quitRequested() && (options.maxFrames <= 0 || frames < options.maxFrames)) {
        if (paced && frames > 0) {
            // Deadlines advance by whole periods, so a sleep that overshoots shortens the next wait
            // instead of slowing the rate; a frame that ran late starts the count again from now.
            deadline += period;
            const double now = clock.NowSeconds();
            if (now < deadline) {
                clock.WaitUntil(deadline);
                stats.waitedSeconds += clock.NowSeconds() - now;
            } else {
                deadline = now;
            }
        }
        const double now = clock.NowSeconds();
        const double real = now - last;
        last = now;
        if (frames == 1) steadyCpuStart = ProcessCpuSeconds();
        // The first frame has no previous one; give it one nominal step rather than zero.
        app.Frame(options.fixedFrameSeconds > 0 ? options.fixedFrameSeconds : (frames == 0 ? period : real));
        const double busy = clock.NowSeconds() - now;
        if (frames == 0) {
            stats.firstFrameBusySeconds = busy;
            stats.firstFrameUnixSeconds = UnixSeconds();
        } else {
            stats.steadyBusySeconds += busy;
        }
        ++frames;
    }
    if (options.stats) {
        stats.frames = frames;
        stats.steadyFrames = frames > 1 ? frames - 1 : 0;
        if (frames > 1) stats.steadyCpuSeconds = ProcessCpuSeconds() - steadyCpuStart;
        *options.stats = stats;
    }
    return frames;
}

void SaveNextFrame(SdlRenderer& renderer, std::filesystem::path file, std::function<void(bool)> done) {
    renderer.AfterDrawOnce([file = std::move(file), done = std::move(done)](SDL_Renderer* r) {
        auto picture = SdlRenderer::ReadPixels(r, file.string());
        const bool ok = picture && SavePng(*picture, file);
        if (!ok) LogError("cannot save the frame to " + file.string());
        if (done) done(ok);
    });
}

}  // namespace engine
