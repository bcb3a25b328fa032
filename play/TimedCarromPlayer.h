#pragma once
// A player whose turns run on a clock, as in the online and the bot match: the shared player with
// the turn ring (shown while the player's clock runs) and the lights of the turn allowances it may
// still have. Each mode says how the count changes; the ring and the lights are this class's.
#include <array>

#include "play/CarromPlayerBase.h"

namespace engine {
class GameObject;
}

namespace Carrom {

class TimedCarromPlayer : public CarromPlayerBase {
public:
    static constexpr int kTurnAllowances = 3;

    // Allowances left; below 0 once the player has taken one past the last.
    int remaingTurn = kTurnAllowances;
    // Optional scene objects: the ring and the lights (on: an allowance left).
    engine::GameObject* timer = nullptr;
    std::array<engine::GameObject*, kTurnAllowances> remaingTurnIndicator{};

    void ShowTimer();
    void HideTimer();
    bool TimerShown() const { return timerShown_; }
    // Which lights are on, for the view and for tests.
    std::array<bool, kTurnAllowances> Lights() const;

protected:
    // Shows the lights for the current count.
    void ShowLights();

private:
    bool timerShown_ = false;
};

}  // namespace Carrom
