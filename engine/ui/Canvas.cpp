/*
 * Turns a tree of interface objects into draw commands and finds the graphic under a point. Draw
 * and Raycast both go through Walk, which works out each element's rect, clip, tint and rotation
 * from its parent's and visits parents before children. Sharing that order is what makes the last
 * hit in Raycast the graphic drawn on top. The walk stays in design pixels: clips are converted to
 * window pixels for drawing, and pointer positions are converted back for hit tests.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/DrawableRegistry.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// The smaller of the two ratios lets the whole design fit. For a 1080×1920 design in a 1080×2400
// window they are 1 and 1.25, so the scale is 1 and the offset (0, 240). Expand then gives a root
// at (0, -240) of 1080×2400, whose corner lands on window point (0, 0).
CanvasScale CanvasScale::Compute(Vec2 window, Vec2 reference, CanvasScaleMode mode) {
    CanvasScale s;
    // A window or design without area keeps the default scale of 1, so neither the divisions here
    // nor those in ToDesign meet a zero.
    if (window.x <= 0 || window.y <= 0 || reference.x <= 0 || reference.y <= 0) return s;
    s.scale = std::min(window.x / reference.x, window.y / reference.y);
    s.offset = {(window.x - reference.x * s.scale) / 2, (window.y - reference.y * s.scale) / 2};
    if (mode == CanvasScaleMode::Letterbox) {
        s.root = {0, 0, reference.x, reference.y};
        s.clipToRoot = true;
    } else {
        const Vec2 size = window / s.scale;
        s.root = {-(size.x - reference.x) / 2, -(size.y - reference.y) / 2, size.x, size.y};
    }
    return s;
}

CanvasScale Canvas::Scale() const {
    return CanvasScale::Compute(Screen::Of(app()).size(), referenceResolution, scaleMode);
}

void Canvas::Walk(const std::function<void(const Visit&)>& visit) const {
    const CanvasScale s = Scale();
    Visit root{gameObject(),
               {s.root, {1, 1}},
               s.clipToRoot ? std::optional<Rect>(s.root) : std::nullopt,
               Color::White(),
               true,
               0};
    // Of the settings applied to elements further down, only a CanvasGroup is honoured on the
    // canvas object itself; its rect is the root rect.
    if (const auto* g = gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) {
        root.tint.a *= g->alpha;
        root.blocksRaycasts = g->blocksRaycasts;
    }
    visit(root);
    WalkChildren(gameObject(), root, visit);
}

void Canvas::WalkChildren(GameObject& object, const Visit& parent,
                          const std::function<void(const Visit&)>& visit) const {
    for (GameObject* child : object.children()) {
        // Skipping a child skips its whole subtree.
        if (!child->activeSelf() || child->IsDestroyed()) continue;
        if (child->GetComponent<Canvas>()) continue;
        Visit v{*child, parent.layout, parent.clip, parent.tint, parent.blocksRaycasts, parent.rotation};
        // An object without a RectTransform hands its parent's layout on unchanged, so it can
        // group elements without moving them.
        if (const auto* rt = child->GetComponent<RectTransform>()) {
            v.layout = rt->LayoutIn(parent.layout);
            v.rotation += child->transform().localRotation;
        }
        // Alphas multiply, so 0.5 inside 0.5 gives 0.25. Blocking can only be switched off on the
        // way down: a group cannot turn it on again below one that ignores the pointer.
        if (const auto* group = child->GetComponent<CanvasGroup>(); group && group->enabled()) {
            v.tint.a *= group->alpha;
            v.blocksRaycasts = v.blocksRaycasts && group->blocksRaycasts;
        }
        if (const auto* sel = child->GetComponent<Selectable>(); sel && sel->enabled())
            v.tint = Multiply(v.tint, sel->StateTint());
        visit(v);
        // The mask clips what is below it, not its own graphic, which is the viewport's backdrop.
        Visit under = v;
        if (const auto* mask = child->GetComponent<RectMask>(); mask && mask->enabled())
            under.clip = under.clip ? Rect::Intersect(*under.clip, v.layout.rect) : v.layout.rect;
        WalkChildren(*child, under, visit);
    }
}

void Canvas::Draw(DrawList& out) const {
    const CanvasScale s = Scale();
    Walk([&](const Visit& v) {
        if (v.tint.a <= 0) return;
        std::optional<Rect> clip;
        if (v.clip) {
            clip = s.ToScreen(*v.clip);
            if (clip->width <= 0 || clip->height <= 0) return;
        }
        for (Graphic* g : v.object.GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            UiDrawContext ctx{out, s, v.layout.rect, v.tint, clip, sortingOrder, v.rotation, v.layout.scale};
            // The length before Emit marks where this graphic's commands begin, so the loop below
            // stamps only those and leaves earlier ones alone.
            const size_t first = out.commands.size();
            g->Emit(ctx);
            for (size_t i = first; i < out.commands.size(); ++i) {
                DrawCommand& c = out.commands[i];
                c.space = DrawSpace::Screen;
                c.sortOrder = sortingOrder;
                c.clip = clip;
                // A source set by the graphic itself is kept.
                if (c.source.empty()) c.source = v.object.name();
            }
        }
    });
}

// Each hit replaces the one before it, so the graphic visited last wins. Tint is not consulted: a
// graphic faded to nothing still takes raycasts unless its raycastTarget or a group says
// otherwise.
Graphic* Canvas::Raycast(Vec2 screenPoint) const {
    const CanvasScale s = Scale();
    const Vec2 p = s.ToDesign(screenPoint);
    Graphic* top = nullptr;
    Walk([&](const Visit& v) {
        if (!v.blocksRaycasts) return;
        if (v.clip && !v.clip->Contains(p)) return;
        if (!v.layout.rect.Contains(p)) return;
        for (Graphic* g : v.object.GetComponents<Graphic>())
            if (g->enabled() && g->raycastTarget) top = g;
    });
    return top;
}

std::vector<Canvas*> CanvasesInDrawOrder(Application& app) {
    std::vector<Canvas*> out;
    // Screen-space drawables that are not canvases are left out; the order of the rest is kept.
    for (Drawable* d : DrawableRegistry::Of(app).Sorted(DrawSpace::Screen))
        if (auto* c = dynamic_cast<Canvas*>(d)) out.push_back(c);
    return out;
}

}  // namespace engine
