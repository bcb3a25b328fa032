#pragma once
// A player of an online match: the shared player, with the opponent seated across the board, the
// turn ring (shown while the player's clock runs) and the three lights of the time-outs it may still
// have. The device's own user is always CarromPlayer1 at the near side.
#include <array>

#include "play/CarromPlayerBase.h"

namespace engine {
class GameObject;
}

namespace CarromOnline {

class CarromPlayer final : public Carrom::CarromPlayerBase {
public:
    static constexpr int kTimeOuts = 3;

    // Whether this player is the device's own user (set by the manager before Init).
    bool isMy = false;
    // Turn time-outs the player may still have; the fourth time-out of a match loses it.
    int remaingTurn = kTimeOuts;
    // Optional scene objects: the ring and the three lights (on: a time-out left).
    engine::GameObject* timer = nullptr;
    std::array<engine::GameObject*, kTimeOuts> remaingTurnIndicator{};

    // Event 12: the count and its lights.
    void OnturnOut(int remaining, bool isReset);
    void ShowTimer();
    void HideTimer();
    bool TimerShown() const { return timerShown_; }
    // Which lights are on, for the view and for tests.
    std::array<bool, kTimeOuts> Lights() const;

protected:
    bool FacesFar(const Carrom::PlayerDetail&) const override { return !isMy; }

private:
    bool timerShown_ = false;
};

}  // namespace CarromOnline
