/*
 * Spends a player's turn allowances, stopping at zero, and refreshes the lights.
 */
#include "bot/CarromPlayer.h"

#include <algorithm>

namespace CarromOnlineBot {

void CarromPlayer::OnturnOut(bool isReset) {
    if (!isReset) remaingTurn = std::max(0, remaingTurn - 1);
    ShowLights();
}

}  // namespace CarromOnlineBot
