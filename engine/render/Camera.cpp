/*
 * Derives the world-to-window mapping from the object's position and the app's Screen on each
 * call, so moves and resizes need no update step, and lists the camera in DrawableRegistry while
 * it is enabled.
 */
#include "engine/render/Camera.h"

#include <cassert>

#include "engine/core/Application.h"
#include "engine/render/DrawableRegistry.h"
#include "engine/render/Screen.h"

namespace engine {

// Null while no camera is enabled.
Camera* Camera::Main(Application& app) {
    return DrawableRegistry::Of(app).mainCamera();
}

CameraView Camera::View() const {
    assert(orthographicSize > 0);
    const Screen& screen = Screen::Of(app());
    CameraView v;
    v.position = transform().position().xy();
    v.screenSize = screen.size();
    // Height alone sets the scale: 960 pixels at size 5 give 96 pixels per unit.
    v.pixelsPerUnit = static_cast<float>(screen.height()) / (2 * orthographicSize);
    return v;
}

Vec2 Camera::ScreenToWorld(Vec2 pixels) const {
    return View().ScreenToWorld(pixels);
}
Vec2 Camera::WorldToScreen(Vec2 world) const {
    return View().WorldToScreen(world);
}

float Camera::VisibleWidth() const {
    const Screen& screen = Screen::Of(app());
    return 2 * orthographicSize * static_cast<float>(screen.width()) / static_cast<float>(screen.height());
}

void Camera::OnEnable() {
    DrawableRegistry::Of(app()).AddCamera(*this);
}
void Camera::OnDisable() {
    DrawableRegistry::Of(app()).RemoveCamera(*this);
}

}  // namespace engine
