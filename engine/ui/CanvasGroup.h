#pragma once
#include "engine/core/Component.h"

namespace engine {

// Settings for a whole subtree of interface elements: a popup fading in, a panel that ignores touches.
class CanvasGroup : public Component {
public:
    float alpha = 1;             // multiplies the opacity of everything below
    bool interactable = true;    // false: no control below takes clicks or focus
    bool blocksRaycasts = true;  // false: the subtree is invisible to the pointer
};

}  // namespace engine
