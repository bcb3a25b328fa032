/*
 * Plays one logged shot per turn: next_ picks it, the supplied clock holds it back, and the
 * executor's own slider gives the range for its knob position.
 */
#include "trickshot/LoggedShotSource.h"

#include "board/ShotExecutor.h"
#include "board/StrickerSlider.h"
#include "trickshot/TrickShotRules.h"

namespace CarromTrickShot {

LoggedShotSource::LoggedShotSource(std::vector<Carrom::GameServer::ShotValue> shots,
                                   std::function<double()> clockSeconds)
    : shots_(std::move(shots)), clockSeconds_(std::move(clockSeconds)) {}

engine::Routine LoggedShotSource::PlayTurn(Carrom::ShotExecutor& executor) {
    if (next_ >= shots_.size()) co_return;
    // Taken before the wait, so played() already counts a shot that is still held back. The
    // executor must outlive the routine, which keeps a reference across frames.
    const Carrom::GameServer::ShotValue value = shots_[next_++];
    while (clockSeconds_() < value.seconds) co_await engine::WaitForNextFrame{};
    const Carrom::Shot shot =
        ToShot(value, KnobLine{executor.slider->MinPositionX, executor.slider->MaxPositionX});
    executor.Place(engine::Vec2{shot.knobX, 0});
    // The striker settles over the knob before the aim, as under a hand.
    co_await engine::WaitForNextFrame{};
    co_await engine::WaitForNextFrame{};
    executor.Aim(shot.direction, shot.pull);
    executor.Shoot(shot.direction, shot.pull);
}

}  // namespace CarromTrickShot
