#pragma once
// The leave-game dialog of a play scene: two or three choices, each raising its callback with true
// and closing the dialog. What it looks like is the scene's business (a panel under this object);
// this component holds the state and the actions so that a button, the back key or a test can press
// them. Main thread only.
#include <functional>

#include "engine/core/Component.h"

namespace CarromLocal {

class GameBackAlert : public engine::Component {
public:
    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    std::function<void(bool)> OnPositiveClick, OnNeutralClick, OnNegativeClick;
    bool isShow = false;

    void Show(std::function<void(bool)> onPositiveClick, std::function<void(bool)> onNeutralClick,
              std::function<void(bool)> onNegativeClick);
    void Dismiss();
    void PositiveClick() { Raise(OnPositiveClick); }
    void NeutralClick() { Raise(OnNeutralClick); }
    void NegativeClick() { Raise(OnNegativeClick); }

private:
    void Raise(const std::function<void(bool)>& callback);
};

}  // namespace CarromLocal
