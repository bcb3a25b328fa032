#pragma once
#include <string>

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A text in its element's rect. fontSize is the line height in design pixels. A shadow, when its
// colour is not clear, is drawn first at shadowOffset (design pixels, y down).
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 48;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    Color shadowColor = Color::Clear();
    Vec2 shadowOffset{0, 4};

    void Emit(const UiDrawContext& ctx) const override;
};

}  // namespace engine
