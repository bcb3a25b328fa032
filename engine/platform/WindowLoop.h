#pragma once
// Running the frame loop against the real clock, and saving what a frame drew.
#include <filesystem>
#include <functional>

namespace engine {

class Application;
class SdlRenderer;

struct WindowLoopOptions {
    int maxFrames = 0;  // 0: until the app is asked to quit
    // Called before each frame; a headless screenshot run sets a fixed frame step here instead of the clock.
    double fixedFrameSeconds = 0;  // 0: measure real time between frames
};

// Calls app.Frame(real seconds since the previous frame) until the app quits or maxFrames ran; the
// renderer's vsync paces it. Returns the number of frames run.
int RunWindowLoop(Application& app, const WindowLoopOptions& options = {});

// Saves the next frame the renderer draws as a PNG; `done` hears whether it worked.
void SaveNextFrame(SdlRenderer& renderer, std::filesystem::path file, std::function<void(bool)> done = {});

}  // namespace engine
