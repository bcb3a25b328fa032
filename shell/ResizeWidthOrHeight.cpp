#include "shell/ResizeWidthOrHeight.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Carrom {

void ResizeWidthOrHeight::Start() {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::GameObject* o = &gameObject();
    engine::Canvas* canvas = nullptr;
    for (; o && !canvas; o = o->parent()) canvas = o->GetComponent<engine::Canvas>();
    if (!rect || !canvas) return;
    const engine::Vec2 size = canvas->referenceResolution;
    // y grows downward: a positive anchored y is how far the element sits below its anchor.
    const float upperOffset = resizeWidth ? 0 : rect->anchoredPosition.y;
    rect->sizeDelta = {size.x, size.y + upperOffset};
}

}  // namespace Carrom
