/*
 * Keeps a scroll offset in design pixels and moves the content by its negative. Dragging, the
 * wheel and SetNormalizedPosition go through ScrollBy, which clamps the offset in Apply and raises
 * onValueChanged if it really moved. Apply also runs in LateUpdate, where content that has shrunk
 * pulls the offset back without an event. VerticalLayout sizes its own element to its stacked
 * children, which gives a list its scrollable height.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& ScrollRect::View() const {
    if (viewport) return *viewport;
    auto* own = gameObject().GetComponent<RectTransform>();
    assert(own && "a ScrollRect needs a viewport or a RectTransform of its own");
    return *own;
}

Vec2 ScrollRect::ViewSize() const {
    const UiLayout l = View().Layout();
    return {l.scale.x != 0 ? l.rect.width / l.scale.x : 0, l.scale.y != 0 ? l.rect.height / l.scale.y : 0};
}

Vec2 ScrollRect::ContentSize() const {
    if (!content) return {};
    const Vec2 s = content->UnscaledSize(ViewSize());
    // UnscaledSize leaves out the content's own scale, which does change how much of the viewport
    // it covers.
    return {s.x * content->transform().localScale.x, s.y * content->transform().localScale.y};
}

Vec2 ScrollRect::MaxOffset() const {
    const Vec2 view = ViewSize(), size = ContentSize();
    // Content 500 high in a view of 300 can scroll by 200. An axis that is switched off or already
    // fits gets 0, which holds its offset at the start.
    return {horizontal ? std::max(0.f, size.x - view.x) : 0, vertical ? std::max(0.f, size.y - view.y) : 0};
}

Vec2 ScrollRect::normalizedPosition() const {
    const Vec2 m = MaxOffset();
    return {m.x > 0 ? offset_.x / m.x : 0, m.y > 0 ? offset_.y / m.y : 0};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    const Vec2 m = MaxOffset();
    ScrollBy(Vec2{Clamp01(p.x) * m.x, Clamp01(p.y) * m.y} - offset_);
}

void ScrollRect::ScrollBy(Vec2 d) {
    const Vec2 before = offset_;
    offset_ += d;
    Apply();
    // Compared after clamping, so pushing against an edge raises no event.
    if (!(offset_ == before)) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::DragBy(Vec2 windowPixels) {
    const Canvas* c = View().canvas();
    const float scale = c ? c->Scale().scale : 1;
    const UiLayout l = View().Layout();
    // Dragging up by 40 window pixels at a total scale of 2 scrolls forward by 20 design pixels.
    ScrollBy({-windowPixels.x / (scale * l.scale.x), -windowPixels.y / (scale * l.scale.y)});
}

void ScrollRect::Wheel(Vec2 steps) {
    ScrollBy({-steps.x * scrollSensitivity, -steps.y * scrollSensitivity});
}

void ScrollRect::Apply() {
    const Vec2 m = MaxOffset();
    offset_ = {std::clamp(offset_.x, 0.f, m.x), std::clamp(offset_.y, 0.f, m.y)};
    if (!content) return;
    // Pin the content's top-left to the viewport's, keeping the size it asked for.
    const Vec2 size = content->UnscaledSize(ViewSize());
    // The size had to be read before this: once both anchors share a point they span nothing, and
    // sizeDelta must carry the full size.
    content->anchorMin = content->anchorMax = content->pivot = {0, 0};
    content->sizeDelta = size;
    content->anchoredPosition = -offset_;
}

void VerticalLayout::Rebuild() {
    float y = paddingTop;
    bool first = true;
    for (GameObject* child : gameObject().children()) {
        if (!child->activeSelf() || child->IsDestroyed()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        if (!first) y += spacing;
        first = false;
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        rt->pivot = {0.5f, 0};
        rt->anchoredPosition = {(paddingLeft - paddingRight) / 2, y};
        rt->sizeDelta.x = -(paddingLeft + paddingRight);
        // Children 40 and 60 high with padding 10 and spacing 5 land at 10 and 55, and the element
        // becomes 125 high.
        y += rt->sizeDelta.y * child->transform().localScale.y;
    }
    if (auto* own = gameObject().GetComponent<RectTransform>()) {
        // Height from the stack alone, so the element no longer stretches vertically with its parent.
        own->anchorMax.y = own->anchorMin.y;
        own->sizeDelta.y = y + paddingBottom;
    }
}

}  // namespace engine
