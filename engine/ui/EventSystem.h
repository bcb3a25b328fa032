#pragma once
// Turns the pointer into interface events, once per frame right after Input has polled (so handlers run
// in the BeginFrame phase, before Start and Update).
//
//  - A press goes to the control at or above the topmost raycast target under the pointer; controls
//    further down are shielded by it, even when it is not interactable.
//  - A click happens on release when the release is over the same control and it is still interactable.
//  - A press inside a scroll list that moves further than dragThresholdPixels becomes a drag of the list
//    and cancels the click; the wheel scrolls the list under the pointer.
//  - Clicking anywhere but the focused input field ends its edit.
#include <cstdint>

#include "engine/core/Application.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;
class InputField;
class ScrollRect;
class Selectable;

class EventSystem : public FrameSystem {
public:
    // Registers the service and adds it as a frame system; Input must be installed before it.
    static EventSystem& Install(Application& app);

    float dragThresholdPixels = 12;  // window pixels

    // The topmost raycast target under a window point, over every canvas, or null.
    Graphic* Raycast(Vec2 screenPoint) const;
    // Whether the pointer is over an interface element (the board ignores such touches).
    bool IsPointerOverUI() const;
    Selectable* pressed() const;
    InputField* focused() const;
    bool dragging() const { return dragScrollId_ != 0 && dragging_; }

    // Input fields report their focus here.
    void SetFocus(InputField* field);
    void ClearFocus(InputField* field);

    void BeginFrame(Application& app) override;

private:
    explicit EventSystem(Application& app) : app_(app) {}
    Selectable* SelectableAt(Vec2 screenPoint) const;
    ScrollRect* ScrollRectAt(Vec2 screenPoint) const;
    template <class T>
    T* Resolve(uint64_t objectId) const;

    Application& app_;
    uint64_t pressedId_ = 0;
    uint64_t focusedId_ = 0;
    uint64_t dragScrollId_ = 0;
    bool dragging_ = false;
    Vec2 lastPointer_{};
};

}  // namespace engine
