/*
 * Computes an element's rect by climbing to the nearest canvas and applying the parents' layouts
 * on the way back down. Nothing is cached, so a call sees the current anchors and scales, at the
 * price of a walk up the tree.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With left 10 and right 30 in a parent 200 wide, the position is -10 and sizeDelta -40: the
    // element is 160 wide, centred at 90, and spans 10 to 170.
    anchoredPosition = {(left - right) / 2, (top - bottom) / 2};
    sizeDelta = {-(left + right), -(top + bottom)};
}

Vec2 RectTransform::UnscaledSize(Vec2 parentSize) const {
    return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

UiLayout RectTransform::LayoutIn(const UiLayout& parent) const {
    const Rect& p = parent.rect;
    const Vec2 ps = parent.scale;
    const Vec2 own{transform().localScale.x, transform().localScale.y};
    // The parent's rect already carries its scale; anchors work in it, sizes and offsets are scaled.
    const Vec2 parentUnscaled{ps.x != 0 ? p.width / ps.x : 0, ps.y != 0 ? p.height / ps.y : 0};
    const Vec2 size = UnscaledSize(parentUnscaled);
    // When the anchors are apart, the pivot also picks the point between them that the offset
    // starts from.
    const Vec2 anchorPoint{p.x + Lerp(anchorMin.x, anchorMax.x, pivot.x) * p.width,
                           p.y + Lerp(anchorMin.y, anchorMax.y, pivot.y) * p.height};
    const Vec2 pivotPoint{anchorPoint.x + anchoredPosition.x * ps.x,
                          anchorPoint.y + anchoredPosition.y * ps.y};
    const Vec2 scale{ps.x * own.x, ps.y * own.y};
    const Vec2 scaled{size.x * scale.x, size.y * scale.y};
    // Scaling keeps the pivot still: in a parent 200 wide at x 0 with scale 2, a centred element
    // stretched across it with its own scale 0.5 has an accumulated scale of 1, a width of 100 and
    // x = 50.
    return {{pivotPoint.x - pivot.x * scaled.x, pivotPoint.y - pivot.y * scaled.y, scaled.x, scaled.y},
            scale};
}

UiLayout RectTransform::Layout() const {
    GameObject* parent = gameObject().parent();
    // An object with a canvas of its own takes the canvas root as its layout; its anchors and size
    // are ignored.
    if (!parent || gameObject().GetComponent<Canvas>()) {
        const Canvas* c = gameObject().GetComponent<Canvas>();
        return c ? UiLayout{c->Scale().root, {1, 1}} : UiLayout{};
    }
    if (Canvas* c = parent->GetComponent<Canvas>()) return LayoutIn({c->Scale().root, {1, 1}});
    if (auto* pr = parent->GetComponent<RectTransform>()) return LayoutIn(pr->Layout());
    // A plain object between elements passes its parent's layout through.
    GameObject* up = parent;
    while (up && !up->GetComponent<RectTransform>() && !up->GetComponent<Canvas>()) up = up->parent();
    if (!up) return LayoutIn({});
    if (Canvas* c = up->GetComponent<Canvas>()) return LayoutIn({c->Scale().root, {1, 1}});
    return LayoutIn(up->GetComponent<RectTransform>()->Layout());
}

Canvas* RectTransform::canvas() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace engine
