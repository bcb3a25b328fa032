/*
 * Passes placing and aiming on to the slider and the striker, and reports a shot only once the
 * striker has accepted it. Play chains the same steps that a person's input triggers one by one.
 */
#include "board/ShotExecutor.h"

#include <algorithm>

#include "board/StrickerSlider.h"
#include "board/Striker.h"

namespace Carrom {

void ShotSource::EndTurn(ShotExecutor& executor) {
    executor.slider->Deactivate();
}

void ShotExecutor::Place(engine::Vec2 at) {
    slider->SetKnobPosition(at);
}

engine::Routine ShotExecutor::GlideTo(float knobX) {
    const engine::Vec3 knob =
        slider->SliderKnob ? slider->SliderKnob->transform().position() : engine::Vec3{};
    const float x = std::clamp(knobX, slider->MinPositionX, slider->MaxPositionX);
    co_await slider->ISetNewKnobPosition(engine::Vec3{x, knob.y, 0});
}

void ShotExecutor::Aim(engine::Vec3 direction, float pull) {
    // onAim is raised even when the pull is too short to show a line, so the listener hears of
    // that too.
    striker->DragStriker(direction, pull, false);
    if (onAim) onAim(direction, pull);
}

bool ShotExecutor::Shoot(engine::Vec3 direction, float pull) {
    const float knobX = striker->transform().position().x;
    striker->MoveStriker(direction, pull);
    // MoveStriker returns without setting IsMoving when the pull is too short.
    if (!striker->IsMoving) return false;
    if (onShot) onShot(Shot{knobX, direction, pull});
    return true;
}

engine::Routine ShotExecutor::Play(Shot shot) {
    co_await GlideTo(shot.knobX);
    Aim(shot.direction, shot.pull);
    Shoot(shot.direction, shot.pull);
}

}  // namespace Carrom
