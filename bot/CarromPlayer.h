#pragma once
// A player of the bot match: the shared player with the turn ring and its three turn allowances.
// CarromPlayer1 is the device's user at the near side, CarromPlayer2 the bot across the board.
#include <array>

#include "play/CarromPlayerBase.h"

namespace engine {
class GameObject;
}

namespace CarromOnlineBot {

class CarromPlayer final : public Carrom::CarromPlayerBase {
public:
    static constexpr int totalTurn = 3;

    // Time-outs the player may still take; the one that brings it to 0 puts the player out.
    int remaingTurn = totalTurn;
    // False once the player is out of the match (left, or no allowance left).
    bool IsInGame = true;
    // Optional scene objects: the ring and the three lights (on: an allowance left).
    engine::GameObject* timer = nullptr;
    std::array<engine::GameObject*, totalTurn> remaingTurnIndicator{};

    // Lowers the allowance by one unless `isReset`, then redraws the lights.
    void OnturnOut(bool isReset);
    void ShowTimer();
    void HideTimer();
    bool TimerShown() const { return timerShown_; }
    std::array<bool, totalTurn> Lights() const;

protected:
    bool FacesFar(const Carrom::PlayerDetail& detail) const override {
        return detail.playerType == Carrom::PlayerType::BOT;
    }

private:
    bool timerShown_ = false;
};

}  // namespace CarromOnlineBot
