#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The tints of a control's states; the canvas multiplies the control's whole subtree by the current one.
struct ColorBlock {
    Color normal = Color::White();
    Color pressed = {0.8f, 0.8f, 0.8f, 1};
    Color disabled = {0.55f, 0.55f, 0.55f, 0.6f};
};

// Base of the controls the pointer works (buttons, toggles, input fields). The EventSystem presses,
// clicks and focuses them; a control that is not interactable still catches the pointer (so nothing
// under it is clicked) but does nothing and shows the disabled tint.
class Selectable : public Component {
public:
    bool interactable = true;
    ColorBlock colors;

    // Own flag, enabled, and no CanvasGroup above with interactable off.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    Color StateTint() const;

    // Called by the EventSystem.
    virtual void OnPointerDown() {}
    virtual void OnPointerClick() {}  // released over the control it was pressed on
    virtual void OnDeselect() {}      // focus moved elsewhere
    void SetPressed(bool pressed) { pressed_ = pressed; }

private:
    bool pressed_ = false;
};

}  // namespace engine
