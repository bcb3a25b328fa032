#pragma once
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

// How a canvas's design resolution meets the window.
enum class CanvasScaleMode {
    // The whole design area is visible and as large as fits; the root rect grows along the longer
    // axis so elements anchored to the edges sit at the window's edges and backgrounds fill it.
    Expand,
    // The design area as large as fits, centred; nothing is drawn in the bars beside it.
    Letterbox,
};

// The mapping between design pixels and window pixels for one window size.
struct CanvasScale {
    float scale = 1;  // window pixels per design pixel
    Vec2 offset{};    // window position of design point (0, 0)
    Rect root;        // the canvas's root rect in design pixels
    bool clipToRoot = false;

    constexpr Vec2 ToScreen(Vec2 design) const {
        return {offset.x + design.x * scale, offset.y + design.y * scale};
    }
    constexpr Vec2 ToDesign(Vec2 screen) const {
        return {(screen.x - offset.x) / scale, (screen.y - offset.y) / scale};
    }
    constexpr Rect ToScreen(const Rect& r) const {
        return {offset.x + r.x * scale, offset.y + r.y * scale, r.width * scale, r.height * scale};
    }

    static CanvasScale Compute(Vec2 windowSize, Vec2 referenceResolution, CanvasScaleMode mode);
};

}  // namespace engine
