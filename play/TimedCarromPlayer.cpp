/*
 * Turns the count of allowances into lights and shows or hides the timer; the timer's state is
 * kept even when its scene object is null.
 */
#include "play/TimedCarromPlayer.h"

#include "engine/core/GameObject.h"

namespace Carrom {

std::array<bool, TimedCarromPlayer::kTurnAllowances> TimedCarromPlayer::Lights() const {
    std::array<bool, kTurnAllowances> on{};
    // With 2 left the lights are on, on, off.
    for (int i = 0; i < kTurnAllowances; ++i) on[i] = i < remaingTurn;
    return on;
}

void TimedCarromPlayer::ShowLights() {
    const auto lights = Lights();
    for (int i = 0; i < kTurnAllowances; ++i)
        if (remaingTurnIndicator[i]) remaingTurnIndicator[i]->SetActive(lights[i]);
}

void TimedCarromPlayer::ShowTimer() {
    timerShown_ = true;
    if (timer) timer->SetActive(true);
}

void TimedCarromPlayer::HideTimer() {
    timerShown_ = false;
    if (timer) timer->SetActive(false);
}

}  // namespace Carrom
