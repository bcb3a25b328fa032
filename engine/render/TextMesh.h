#pragma once
#include <string>

#include "engine/render/Drawable.h"

namespace engine {

// Text standing in the world at its object's position (a score over the board, a floating label).
class TextMesh : public Drawable {
public:
    std::string text;
    float characterSize = 0.3f;  // line height in world units, before scale
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool bold = false;

    void Draw(DrawList& out) const override;
};

}  // namespace engine
