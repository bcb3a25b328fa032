#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off switch. A click flips it; `graphic` (the check mark) is shown only while it is on. With a
// group, turning one on turns the others of the group off.
class Toggle : public Selectable {
public:
    Graphic* graphic = nullptr;  // usually a child's; must live as long as the toggle
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state; listeners hear of a change only when `notify`.
    void SetIsOn(bool on, bool notify = true);
    // The group rules toggles found below its object; null leaves the group.
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const;

    void OnPointerClick() override;

protected:
    void LateUpdate() override { ShowGraphic(); }  // a graphic given after creation follows too

private:
    void ShowGraphic() const;
    bool isOn_ = false;
    uint64_t groupObjectId_ = 0;
};

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // The toggles below this object that belong to this group.
    std::vector<Toggle*> Toggles() const;
    Toggle* ActiveToggle() const;
    void NotifyToggleOn(Toggle& toggle);
};

}  // namespace engine
