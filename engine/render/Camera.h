#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/CameraView.h"

namespace engine {

// An orthographic camera looking down -z at its object's position. orthographicSize is half the
// visible height in world units; the window's aspect decides the visible width. The first enabled
// camera of an app is its main camera, the one the world is drawn and the pointer is read through.
class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::Black();

    static Camera* Main(Application& app);

    CameraView View() const;                // the mapping for the current window size
    Vec2 ScreenToWorld(Vec2 pixels) const;  // window pixels → world point
    Vec2 WorldToScreen(Vec2 world) const;   // world point → window pixels
    float VisibleWidth() const;             // world units across the window

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
