#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Calls onClick when the pointer is pressed and released over it while it is interactable.
class Button : public Selectable {
public:
    UiEvent<> onClick;

    void OnPointerClick() override { onClick.Invoke(); }
};

}  // namespace engine
