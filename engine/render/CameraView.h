#pragma once
#include "engine/core/Math.h"

namespace engine {

// The world-to-window mapping of an orthographic camera at one moment: the one conversion between
// world units (metres, y up) and window pixels (y down). Made by Camera; the backends apply it.
struct CameraView {
    Vec2 position{};  // world point at the window centre
    float pixelsPerUnit = 100;
    Vec2 screenSize{540, 960};  // window pixels
    constexpr bool operator==(const CameraView&) const = default;

    constexpr Vec2 WorldToScreen(Vec2 w) const {
        return {screenSize.x / 2 + (w.x - position.x) * pixelsPerUnit,
                screenSize.y / 2 - (w.y - position.y) * pixelsPerUnit};
    }
    constexpr Vec2 ScreenToWorld(Vec2 s) const {
        return {position.x + (s.x - screenSize.x / 2) / pixelsPerUnit,
                position.y - (s.y - screenSize.y / 2) / pixelsPerUnit};
    }
    constexpr float WorldToPixels(float worldLength) const { return worldLength * pixelsPerUnit; }
};

}  // namespace engine
