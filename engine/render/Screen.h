#pragma once
#include "engine/core/Math.h"

namespace engine {

class Application;

// The size of the window (or of the headless frame) in pixels. The window backend writes it on
// resize; cameras and canvases read it.
class Screen {
public:
    Screen(int width = 540, int height = 960) : width_(width), height_(height) {}
    // The app's Screen; registers a default 540×960 one if none was installed.
    static Screen& Of(Application& app);

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    void Resize(int width, int height);

private:
    int width_, height_;
};

}  // namespace engine
