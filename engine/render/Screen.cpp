/*
 * Finds or creates the app's one Screen and changes its size.
 */
#include "engine/render/Screen.h"

#include <cassert>
#include <memory>

#include "engine/core/Application.h"

namespace engine {

Screen& Screen::Of(Application& app) {
    if (Screen* s = app.Find<Screen>()) return *s;
    return app.services().Register<Screen>(std::make_shared<Screen>());
}

void Screen::Resize(int width, int height) {
    // Camera divides by the height, so zero must not get in.
    assert(width > 0 && height > 0);
    width_ = width;
    height_ = height;
}

}  // namespace engine
