/*
 * Limits the remaining time-outs to -1 through kTimeOuts, then updates the lights.
 */
#include "online/CarromPlayer.h"

#include <algorithm>

namespace CarromOnline {

void CarromPlayer::OnturnOut(int remaining, bool /*isReset*/) {
    remaingTurn = std::clamp(remaining, -1, kTimeOuts);
    ShowLights();
}

}  // namespace CarromOnline
