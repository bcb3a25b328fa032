/*
 * Works out whether a control can be used and which tint it shows, walking up the parents on each
 * call so a CanvasGroup change counts at once.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

Color Selectable::StateTint() const {
    if (!IsInteractable()) return colors.disabled;
    return pressed_ ? colors.pressed : colors.normal;
}

}  // namespace engine
