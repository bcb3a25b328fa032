#pragma once
// The layout of one interface element, in the design pixels of its canvas: y grows downwards and (0, 0)
// is the top-left corner of the parent's rect. Anchors are fractions of the parent's rect; the pivot is
// the fraction of the element's own rect placed at anchoredPosition from the anchor point; the size is
// what the anchors span plus sizeDelta. The object's localScale scales the element (and everything
// under it) about the pivot. Rotation and z are not used by the layout.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

class Canvas;

// An element's rect in design pixels with its accumulated scale.
struct UiLayout {
    Rect rect;
    Vec2 scale{1, 1};
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // Anchored at one point of the parent (both anchors and the pivot there), `size` large.
    void Place(Vec2 anchor, Vec2 position, Vec2 size);
    // Fills the parent, inset by the given design pixels.
    void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

    // The layout inside a parent laid out as `parent`.
    UiLayout LayoutIn(const UiLayout& parent) const;
    // This element's layout in its canvas (walks up to the canvas); the canvas root when there is none.
    UiLayout Layout() const;
    Rect rect() const { return Layout().rect; }
    // Size in design pixels before any scale, given the parent's unscaled size.
    Vec2 UnscaledSize(Vec2 parentSize) const;

    // The nearest canvas at or above this object, or null.
    Canvas* canvas() const;
};

}  // namespace engine
