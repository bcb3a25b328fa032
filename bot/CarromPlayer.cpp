#include "bot/CarromPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace CarromOnlineBot {

void CarromPlayer::OnturnOut(bool isReset) {
    if (!isReset) remaingTurn = std::max(0, remaingTurn - 1);
    const auto lights = Lights();
    for (int i = 0; i < totalTurn; ++i)
        if (remaingTurnIndicator[i]) remaingTurnIndicator[i]->SetActive(lights[i]);
}

std::array<bool, CarromPlayer::totalTurn> CarromPlayer::Lights() const {
    std::array<bool, totalTurn> on{};
    for (int i = 0; i < totalTurn; ++i) on[i] = i < remaingTurn;
    return on;
}

void CarromPlayer::ShowTimer() {
    timerShown_ = true;
    if (timer) timer->SetActive(true);
}

void CarromPlayer::HideTimer() {
    timerShown_ = false;
    if (timer) timer->SetActive(false);
}

}  // namespace CarromOnlineBot
