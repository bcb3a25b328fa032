#pragma once
// The game's window and its SDL_Renderer, or an offscreen surface with a software renderer for headless
// screenshots. Both own their SDL handles; opening reports failure as a message, never by throwing.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

struct WindowOptions {
    std::string title = "Carrom";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // Threads Mesa's software rasteriser (llvmpipe) may use when the system has no GPU driver. It
    // starts one per core, and for a phone-sized window handing each frame out to them and back costs
    // more than the filling they share: 16 threads took 10 ms of CPU per frame where one took 7.
    // Set through LP_NUM_THREADS before the renderer is made, unless the environment already sets it;
    // hardware drivers ignore it. 0 leaves Mesa's choice.
    int softwareRasterThreads = 1;
};

class SdlWindow {
public:
    // Starts SDL's video and opens the window; null with the reason in `error` on failure. Call it
    // before starting other threads: it may set an environment variable (softwareRasterThreads).
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    // An offscreen target of the given size: nothing is shown and no display is needed.
    static std::unique_ptr<SdlWindow> Offscreen(int width, int height, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }  // null offscreen
    SDL_Renderer* renderer() const { return renderer_; }
    bool offscreen() const { return surface_ != nullptr; }
    // Pixels the renderer draws into (may differ from the window size on high-density displays).
    Vec2 OutputSize() const;

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace engine
