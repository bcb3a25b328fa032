#pragma once
// The leave-game dialog of a play scene: two or three choices, each raising its callback with true
// and closing the dialog. Build() draws it on a canvas ("Leave" raises the positive choice, "Stay"
// the negative one); the component alone holds the state and the actions, so that a button, the back
// key or a test can press them. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace CarromLocal {

class GameBackAlert : public engine::Component {
public:
    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    std::function<void(bool)> OnPositiveClick, OnNeutralClick, OnNegativeClick;
    bool isShow = false;

    // The drawn dialog under `parent` (a full-screen element of a canvas), hidden.
    static GameBackAlert& Build(engine::Application& app, engine::GameObject& parent, std::string message);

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
