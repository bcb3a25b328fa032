#pragma once
#include "engine/render/Drawable.h"

namespace engine {

// A straight segment between two points, `width` world units across, fading from color to endColor.
// The points are world points, or points local to the object when useWorldSpace is false.
class LineRenderer : public Drawable {
public:
    Vec2 start{}, end{};
    bool useWorldSpace = true;
    float width = 0.02f;
    Color color = Color::White();
    Color endColor = Color::White();

    void SetPositions(Vec2 a, Vec2 b) {
        start = a;
        end = b;
    }
    void SetColor(Color c) { color = endColor = c; }
    void Draw(DrawList& out) const override;
};

}  // namespace engine
