#include "engine/platform/WindowLoop.h"

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/resources/PictureCodec.h"

namespace engine {

int RunWindowLoop(Application& app, const WindowLoopOptions& options) {
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    while (!app.quitRequested() && (options.maxFrames <= 0 || frames < options.maxFrames)) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double real = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
        // The first frame has no previous one; give it one nominal step rather than zero.
        app.Frame(options.fixedFrameSeconds > 0 ? options.fixedFrameSeconds
                                                : (frames == 0 ? 1.0 / 60 : real));
        ++frames;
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
