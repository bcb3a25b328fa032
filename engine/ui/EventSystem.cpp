/*
 * Turns each frame's pointer state into presses, clicks, focus changes, drags and wheel scrolling.
 * BeginFrame finds its targets by asking the canvases for the topmost graphic and climbing from
 * there to a Selectable or ScrollRect. Between frames only object ids are kept, and Resolve looks
 * them up at each use, so a control destroyed or deactivated meanwhile comes back as null and not
 * as a dangling pointer.
 */
#include "engine/ui/EventSystem.h"

#include <cassert>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine {

EventSystem& EventSystem::Install(Application& app) {
    assert(app.Find<Input>() && "install Input before the EventSystem");
    EventSystem& e = app.services().Register<EventSystem>(std::shared_ptr<EventSystem>(new EventSystem(app)));
    app.AddSystem(e);
    return e;
}

Graphic* EventSystem::Raycast(Vec2 p) const {
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder(app_);
    // Goes through the draw order backwards, so a hit on an upper canvas hides whatever lies below
    // it.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (Graphic* g = (*it)->Raycast(p)) return g;
    return nullptr;
}

bool EventSystem::IsPointerOverUI() const {
    const Input* input = app_.Find<Input>();
    return input && Raycast(input->pointerPosition()) != nullptr;
}

// Climbing lets a press on a button's label reach the button. A disabled Selectable is passed over
// and the climb goes on.
Selectable* EventSystem::SelectableAt(Vec2 p) const {
    Graphic* g = Raycast(p);
    for (GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
        if (auto* s = o->GetComponent<Selectable>(); s && s->enabled()) return s;
    return nullptr;
}

ScrollRect* EventSystem::ScrollRectAt(Vec2 p) const {
    Graphic* g = Raycast(p);
    for (GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
        if (auto* s = o->GetComponent<ScrollRect>(); s && s->enabled()) return s;
    return nullptr;
}

template <class T>
T* EventSystem::Resolve(uint64_t id) const {
    // Id 0 stands for nothing pressed, focused or dragged.
    if (!id) return nullptr;
    GameObject* o = app_.world().ById(id);
    return o && !o->IsDestroyed() && o->activeInHierarchy() ? o->GetComponent<T>() : nullptr;
}

Selectable* EventSystem::pressed() const {
    return Resolve<Selectable>(pressedId_);
}
InputField* EventSystem::focused() const {
    return Resolve<InputField>(focusedId_);
}

void EventSystem::SetFocus(InputField* field) {
    InputField* previous = focused();
    // The id changes before OnDeselect runs, so a ClearFocus for the previous field from inside it
    // cannot wipe out the new focus.
    focusedId_ = field ? field->gameObject().id() : 0;
    if (previous && previous != field) previous->OnDeselect();
}

void EventSystem::ClearFocus(InputField* field) {
    if (field && focusedId_ == field->gameObject().id()) focusedId_ = 0;
}

void EventSystem::BeginFrame(Application& app) {
    const Input* input = app.Find<Input>();
    if (!input) return;

    if (input->GetPointerDown()) {
        const Vec2 at = input->pointerDownPosition();
        if (Selectable* old = pressed()) old->SetPressed(false);
        Selectable* target = SelectableAt(at);
        pressedId_ = 0;
        if (InputField* f = focused(); f && static_cast<Selectable*>(f) != target) f->OnDeselect();
        // A target that is not interactable still ends the search: no control above or behind it
        // gets the press.
        if (target && target->IsInteractable()) {
            pressedId_ = target->gameObject().id();
            target->SetPressed(true);
            target->OnPointerDown();
        }
        ScrollRect* scroll = ScrollRectAt(at);
        dragScrollId_ = scroll ? scroll->gameObject().id() : 0;
        dragging_ = false;
        lastPointer_ = at;
    }

    // The release frame counts too, so the last movement is not lost. lastPointer_ moves even
    // below the threshold, which avoids a jump: with a threshold of 10 and the pointer 6 and then
    // 12 pixels from the press, the drag starts with a step of 6.
    if (dragScrollId_ && (input->GetPointer() || input->GetPointerUp())) {
        const Vec2 now = input->GetPointer() ? input->pointerPosition() : input->pointerUpPosition();
        if (!dragging_ && Vec2::Distance(now, input->pointerDownPosition()) > dragThresholdPixels) {
            dragging_ = true;
            if (Selectable* s = pressed()) s->SetPressed(false);
            pressedId_ = 0;  // a drag is not a click
        }
        if (dragging_)
            if (auto* scroll = Resolve<ScrollRect>(dragScrollId_)) scroll->DragBy(now - lastPointer_);
        lastPointer_ = now;
    }

    if (input->GetPointerUp()) {
        // Fetched before the ids are cleared, since pressed() gives null afterwards. Clearing
        // first means OnPointerClick already finds the press finished.
        Selectable* s = pressed();
        pressedId_ = 0;
        dragScrollId_ = 0;
        dragging_ = false;
        if (s) {
            s->SetPressed(false);
            // A click needs the release over the same control that took the press, and that
            // control must still be interactable.
            if (SelectableAt(input->pointerUpPosition()) == s && s->IsInteractable()) s->OnPointerClick();
        }
    }

    if (const Vec2 wheel = input->scrollDelta(); wheel.x != 0 || wheel.y != 0)
        if (ScrollRect* scroll = ScrollRectAt(input->pointerPosition())) scroll->Wheel(wheel);
}

}  // namespace engine
