#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct UiDrawContext;

// Something an interface element shows: a picture or a text. Drawn by its canvas in tree order; the
// element's rect comes from the object's RectTransform. raycastTarget decides whether it catches the
// pointer (and so shields what lies under it).
class Graphic : public Component {
public:
    Color color = Color::White();  // tint; alpha is the opacity
    bool raycastTarget = true;

    // Appends this graphic's commands; must not change any state.
    virtual void Emit(const UiDrawContext& ctx) const = 0;
};

}  // namespace engine
