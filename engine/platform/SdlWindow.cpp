/*
 * Builds a window with its renderer, or a surface with a software renderer, and releases whatever
 * was made. Both factories fill the object step by step and return null on failure, leaving the
 * destructor to undo the steps that succeeded.
 */
#include "engine/platform/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // A phone game: a touch also arrives as a mouse event unless told not to, and we read both.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse direction: a mouse click must not arrive as a finger as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // Set as soon as SDL has started, so that a failure further down still shuts the subsystems
    // down.
    w->videoStarted_ = true;
    const Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    if (options.softwareRasterThreads > 0)
        setenv("LP_NUM_THREADS", std::to_string(options.softwareRasterThreads).c_str(), /*overwrite=*/0);
    const Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
    // The fallback for systems without an accelerated renderer; it does not ask for vsync,
    // whatever the options say.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = std::string("cannot create the renderer: ") + SDL_GetError();
        return nullptr;
    }
    // The same 9 to 16 shape as the default 540 by 960 window.
    SDL_SetWindowMinimumSize(w->window_, 180, 320);
    return w;
}

std::unique_ptr<SdlWindow> SdlWindow::Offscreen(int width, int height, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!w->surface_) {
        error = std::string("cannot make an offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    // The renderer draws straight into the surface, which must therefore outlive it.
    w->renderer_ = SDL_CreateSoftwareRenderer(w->surface_);
    if (!w->renderer_) {
        error = std::string("cannot make the offscreen renderer: ") + SDL_GetError();
        return nullptr;
    }
    return w;
}

// The renderer goes before the window or surface it draws to, and SDL's subsystems go last.
// Offscreen never started them, so it must not quit them.
SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Gives a zero size when there is no renderer or SDL cannot tell, so callers must be ready for 0.
Vec2 SdlWindow::OutputSize() const {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0)
        return {static_cast<float>(w), static_cast<float>(h)};
    return {};
}

}  // namespace engine
