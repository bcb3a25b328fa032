/*
 * Keeps an on/off state, its check mark and its group in step. A change runs through SetIsOn,
 * which stores the state, shows or hides the graphic, has the group switch the others off and then
 * calls the listeners. The group is kept as an object id and looked up on each use, so a destroyed
 * group reads as none.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::ShowGraphic() const {
    if (graphic && graphic->enabled() != isOn_) graphic->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    if (on)
        if (ToggleGroup* g = group()) g->NotifyToggleOn(*this);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* g) {
    groupObjectId_ = g ? g->gameObject().id() : 0;
    if (g && isOn_) g->NotifyToggleOn(*this);
}

ToggleGroup* Toggle::group() const {
    if (!groupObjectId_) return nullptr;
    GameObject* o = app().world().ById(groupObjectId_);
    return o && !o->IsDestroyed() ? o->GetComponent<ToggleGroup>() : nullptr;
}

void Toggle::OnPointerClick() {
    // In a group that may not be empty, clicking the toggle that is on keeps it on.
    if (isOn_)
        if (ToggleGroup* g = group(); g && !g->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> all, mine;
    gameObject().GetComponentsInChildren(all, /*includeInactive=*/true);
    for (Toggle* t : all)
        if (t->group() == this) mine.push_back(t);
    return mine;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : Toggles())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    // These calls leave notify at true, so the others' listeners run before those of the toggle
    // that came on.
    for (Toggle* t : Toggles())
        if (t != &on) t->SetIsOn(false);
}

}  // namespace engine
