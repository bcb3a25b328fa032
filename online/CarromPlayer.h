#pragma once
// A player of an online match: the timed player (turn ring and time-out lights), with the opponent
// seated across the board. The device's own user is always CarromPlayer1 at the near side.
#include "play/TimedCarromPlayer.h"

namespace CarromOnline {

class CarromPlayer final : public Carrom::TimedCarromPlayer {
public:
    // The fourth time-out of a match loses it.
    static constexpr int kTimeOuts = kTurnAllowances;
    // Whether this player is the device's own user (set by the manager before Init).
    bool isMy = false;

    // Event 12: the count and its lights.
    void OnturnOut(int remaining, bool isReset);

protected:
    bool FacesFar(const Carrom::PlayerDetail&) const override { return !isMy; }
};

}  // namespace CarromOnline
