/*
 * Wires the slider's callbacks to the executor and opens the turn; the shot itself arrives later,
 * through those callbacks.
 */
#include "board/PersonShotSource.h"

#include "board/ShotExecutor.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"

namespace Carrom {

void PersonShotSource::BindInput(ShotExecutor& executor) {
    StrickerSlider& slider = *executor.slider;
    // The callbacks keep this raw pointer, so the executor must outlive them or the slider be
    // bound again.
    ShotExecutor* e = &executor;
    slider.OnKnobMoveStart = [e](engine::Vec2 at) { e->Place(at); };
    slider.OnKnobMoveStop = [e](engine::Vec2 at) { e->Place(at); };
    slider.OnStrikerDrag = [e](engine::Vec3 d, float pull) { e->Aim(d, pull); };
    slider.OnStrikerRelease = [e](engine::Vec3 d, float pull) { e->Shoot(d, pull); };
}

engine::Routine PersonShotSource::PlayTurn(ShotExecutor& executor) {
    BindInput(executor);
    executor.striker->StrikerCirclesShow();
    executor.slider->Activate();
    executor.striker->SetSelectedStriker(strikerDesign ? strikerDesign() : std::string("Common"));
    // Nothing is awaited: the routine ends while the person is still aiming.
    co_return;
}

}  // namespace Carrom
