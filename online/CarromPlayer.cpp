#include "online/CarromPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace CarromOnline {

void CarromPlayer::OnturnOut(int remaining, bool /*isReset*/) {
    remaingTurn = std::clamp(remaining, -1, kTimeOuts);
    const auto lights = Lights();
    for (int i = 0; i < kTimeOuts; ++i)
        if (remaingTurnIndicator[i]) remaingTurnIndicator[i]->SetActive(lights[i]);
}

std::array<bool, CarromPlayer::kTimeOuts> CarromPlayer::Lights() const {
    std::array<bool, kTimeOuts> on{};
    for (int i = 0; i < kTimeOuts; ++i) on[i] = i < remaingTurn;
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

}  // namespace CarromOnline
