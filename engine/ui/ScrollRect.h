#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A scroll list: `content` (a child of `viewport`) is moved inside the viewport by dragging it or by
// the wheel, never further than its edges. Give the viewport a RectMask so what is outside is neither
// drawn nor clickable. The ScrollRect pins the content's top-left corner to the viewport's, minus the
// scroll offset; positions are 0 at the start (top, left) and 1 at the end (bottom, right).
class ScrollRect : public Component {
public:
    RectTransform* content = nullptr;   // must live as long as the ScrollRect
    RectTransform* viewport = nullptr;  // null: this object's own RectTransform
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 120;  // design pixels per wheel step
    UiEvent<Vec2> onValueChanged;   // the normalized position after a change

    Vec2 scrollOffset() const { return offset_; }  // design pixels scrolled from the start
    Vec2 MaxOffset() const;                        // how far the content can scroll
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    // Scrolls by design pixels (+y shows what is further down), clamped to the content.
    void ScrollBy(Vec2 designPixels);
    // A drag of the pointer by `windowPixels`: the content follows the finger.
    void DragBy(Vec2 windowPixels);
    // Wheel steps, +y away from the user (which scrolls back up).
    void Wheel(Vec2 steps);

protected:
    void LateUpdate() override { Apply(); }  // the content may have grown or shrunk

private:
    RectTransform& View() const;
    Vec2 ViewSize() const;     // unscaled design pixels
    Vec2 ContentSize() const;  // unscaled design pixels
    void Apply();
    Vec2 offset_{};
};

// Stacks the direct children of its element top to bottom, each as tall as its sizeDelta.y and as wide
// as the element minus the padding, and makes the element as tall as the stack (a scroll list's content).
class VerticalLayout : public Component {
public:
    float spacing = 0;
    float paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0;

    void Rebuild();

protected:
    void LateUpdate() override { Rebuild(); }
};

}  // namespace engine
