#pragma once
// A player of the bot match: the timed player (turn ring and its three turn allowances).
// CarromPlayer1 is the device's user at the near side, CarromPlayer2 the bot across the board.
#include "play/TimedCarromPlayer.h"

namespace CarromOnlineBot {

class CarromPlayer final : public Carrom::TimedCarromPlayer {
public:
    // The time-out that brings the count to 0 puts the player out.
    static constexpr int totalTurn = kTurnAllowances;
    // False once the player is out of the match (left, or no allowance left).
    bool IsInGame = true;

    // Lowers the allowance by one unless `isReset`, then redraws the lights.
    void OnturnOut(bool isReset);

protected:
    bool FacesFar(const Carrom::PlayerDetail& detail) const override {
        return detail.playerType == Carrom::PlayerType::BOT;
    }
};

}  // namespace CarromOnlineBot
