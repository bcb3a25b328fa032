#pragma once
// A screen-space interface canvas. Elements are the objects below it with a RectTransform, laid out in
// design pixels (portrait 1080×1920 by default) that the canvas scales to the window. Canvases draw
// after the world, in sortingOrder; inside a canvas, parents draw before children and siblings in
// creation order, so what was made later covers what was made earlier.
//
// While walking the tree for drawing and hit tests the canvas applies, per subtree: a RectMask's clip,
// a CanvasGroup's alpha and raycast blocking, and the state tint of a Selectable (a pressed or disabled
// button dims its label with it).
#include <functional>
#include <optional>

#include "engine/render/Drawable.h"
#include "engine/ui/CanvasScale.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;

// What a Graphic needs to emit its draw commands.
struct UiDrawContext {
    DrawList& out;
    const CanvasScale& scale;
    Rect rect;                 // the element's rect, design pixels
    Color tint;                // multiplies the graphic's colour
    std::optional<Rect> clip;  // window pixels
    int sortOrder = 0;
    float rotation = 0;       // degrees counter-clockwise on screen
    Vec2 elementScale{1, 1};  // accumulated localScale of the element (already in `rect`)
};

class Canvas : public Drawable {
public:
    Vec2 referenceResolution{1080, 1920};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;

    DrawSpace space() const override { return DrawSpace::Screen; }
    CanvasScale Scale() const;  // for the current window size
    void Draw(DrawList& out) const override;

    // The topmost graphic that takes raycasts under a window point, or null.
    Graphic* Raycast(Vec2 screenPoint) const;

    // One element met on the walk, with what its ancestors apply to it.
    struct Visit {
        GameObject& object;
        UiLayout layout;
        std::optional<Rect> clip;  // design pixels
        Color tint;
        bool blocksRaycasts;
        float rotation;
    };
    // Walks the active elements in drawing order; nested canvases are left to themselves.
    void Walk(const std::function<void(const Visit&)>& visit) const;

private:
    void WalkChildren(GameObject& object, const Visit& parent,
                      const std::function<void(const Visit&)>& visit) const;
};

// Every enabled canvas of the app, bottom first (the order they draw in).
std::vector<Canvas*> CanvasesInDrawOrder(Application& app);

}  // namespace engine
