#pragma once
// Places, aims and shoots one player's striker for whichever ShotSource plays the turn.
//
// Bound to a board's striker and slider of one seat (rebound for every new board). Main thread only.
#include <functional>

#include "board/Shot.h"

namespace Carrom {

class Striker;
class StrickerSlider;

class ShotExecutor {
public:
    Striker* striker = nullptr;
    StrickerSlider* slider = nullptr;
    // Every shot that launched the striker, as played.
    std::function<void(const Shot&)> onShot;
    // Every aim shown, as the shooter drags (streamed to a watching peer).
    std::function<void(engine::Vec3 direction, float pull)> onAim;

    void Bind(Striker& s, StrickerSlider& sl) {
        striker = &s;
        slider = &sl;
    }
    bool IsBound() const { return striker && slider; }

    // The knob (and the striker over it) to a pointer position, clamped to the slider.
    void Place(engine::Vec2 at);
    // The knob glides to `knobX`, clamped to the slider, as a hand would move it.
    engine::Routine GlideTo(float knobX);
    // Shows the aim for a drag in `direction` of length `pull`.
    void Aim(engine::Vec3 direction, float pull);
    // Shoots. False when nothing launched (a pull below the shortest shot).
    bool Shoot(engine::Vec3 direction, float pull);
    // A whole shot: glide, aim, shoot.
    engine::Routine Play(Shot shot);
};

}  // namespace Carrom
