/*
 * Turns the next logged shot into a glide, an aim and a shot on the executor, one per turn.
 */
#include "bot/ReplayShotSource.h"

#include <algorithm>

#include "board/ShotExecutor.h"
#include "board/StrickerSlider.h"

namespace CarromOnlineBot {

// The time-out lookup is a binary search, so the log's time-outs must be in ascending order; such
// a turn uses up no shot.
engine::Routine ReplayShotSource::PlayTurn(Carrom::ShotExecutor& executor) {
    executor.slider->ResetKnob();
    // A time-out: the manager lets the clock run out.
    if (std::binary_search(log_.timeouts.begin(), log_.timeouts.end(), userTurns_)) co_return;
    // Both early returns leave the turn without a shot; only the flag tells an exhausted log from
    // a logged time-out.
    if (next_ >= log_.shots.size()) {
        starved_ = true;
        co_return;
    }
    const LoggedShot& s = log_.shots[next_++];
    const Carrom::StrickerSlider& slider = *executor.slider;
    Carrom::Shot shot;
    shot.knobX =
        static_cast<float>(slider.MinPositionX + s.position * (slider.MaxPositionX - slider.MinPositionX));
    shot.direction = {static_cast<float>(s.directionX), static_cast<float>(s.directionY), 0};
    // A logged pull is a fraction of the longest: 0.5 gives 1.15.
    shot.pull = static_cast<float>(s.pull * kMaxPull);
    co_await executor.GlideTo(shot.knobX);
    co_await engine::WaitForSeconds{0.05};
    executor.Aim(shot.direction, shot.pull);
    executor.Shoot(shot.direction, shot.pull);
}

}  // namespace CarromOnlineBot
