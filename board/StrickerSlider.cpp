/*
 * Keeps the knob and the striker at one x within the slider, and turns pointer input on the knob
 * into placement callbacks. Awake measures the range and links the striker back to this slider;
 * Activate opens a turn and Deactivate closes it. Update only reports where the pointer is: the
 * knob moves when a callback's receiver calls SetKnobPosition. The striker reads IsActive too, and
 * takes pointer input for aiming only while it is set.
 */
#include "board/StrickerSlider.h"

#include <algorithm>
#include <cmath>

#include "board/BoardPointer.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"

namespace Carrom {

using engine::Vec2;
using engine::Vec3;

void StrickerSlider::Awake() {
    if (stricker) stricker->strickerSlider = this;
    sliderSprite_ = GetComponent<engine::SpriteRenderer>();
    if (!gameObject().children().empty()) SliderKnob = gameObject().children().front();
    if (SliderKnob) knobSprite_ = SliderKnob->GetComponent<engine::SpriteRenderer>();
    // Half the knob's width is taken off each end so that the knob does not overhang the slider:
    // centre 0, slider width 4 and knob width 0.5 give -1.75 to 1.75.
    const float knobHalf = knobSprite_ ? knobSprite_->WorldSize().x / 2 : 0;
    const float sliderHalf = sliderSprite_ ? sliderSprite_->WorldSize().x / 2 : 0;
    const float centre = transform().position().x;
    MinPositionX = centre - sliderHalf + knobHalf;
    MaxPositionX = centre + sliderHalf - knobHalf;
    Hide();
    IsReady = true;
}

void StrickerSlider::Activate() {
    if (sliderSprite_) {
        sliderSprite_->color.a = 1;
        sliderSprite_->SetEnabled(true);
    }
    if (SliderKnob) SliderKnob->SetActive(true);
    if (knobSprite_) knobSprite_->color.a = 1;
    // Brings the striker back along with the knob, to x = 0 or the nearest x in range.
    ResetKnob();
    IsActive = true;
}

void StrickerSlider::Deactivate(bool /*resetKnob*/) {
    if (sliderSprite_) sliderSprite_->color.a = 0.5f;
    if (knobSprite_) knobSprite_->color.a = 0.5f;
    Hide();
}

void StrickerSlider::Hide() {
    if (sliderSprite_) sliderSprite_->SetEnabled(false);
    if (SliderKnob) SliderKnob->SetActive(false);
    IsActive = false;
    isSliding = false;
}

void StrickerSlider::SetKnobPosition(Vec2 mousePosition) {
    if (!SliderKnob) return;
    const float x = std::clamp(mousePosition.x, MinPositionX, MaxPositionX);
    const float y = SliderKnob->transform().position().y;
    SliderKnob->transform().SetPosition(Vec3{x, y, 0});
    if (stricker) {
        const Vec3 s = stricker->transform().position();
        stricker->transform().SetPosition(Vec3{x, s.y, s.z});
    }
}

engine::Routine StrickerSlider::ISetNewKnobPosition(Vec3 newPosition) {
    constexpr float kSpeed = 1.5f;
    const Vec3 start = SliderKnob ? SliderKnob->transform().position() : Vec3{};
    const Vec3 d = newPosition - start;
    const float journey = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const double startTime = app().time().time;
    while (SliderKnob) {
        // Driven by game time, not by frames: a journey of 3 units takes 2 s. A zero journey gives
        // 1 at once, without dividing by zero.
        const float t =
            journey > 0
                ? engine::Clamp01(static_cast<float>(app().time().time - startTime) * kSpeed / journey)
                : 1;
        // The glide ends exactly on the target: start + d is not always the target in floats, and
        // a striker a hundred-thousandth off would play a replayed shot differently.
        SetKnobPosition(t >= 1 ? newPosition.xy() : (start + d * t).xy());
        if (t >= 1) co_return;
        co_await engine::WaitForNextFrame{};
    }
}

void StrickerSlider::Update() {
    if (!IsActive) return;
    const auto pointer = ReadBoardPointer(app());
    if (!pointer) return;
    const engine::Input& input = *pointer->input;
    const engine::Collider2D* knobCollider =
        SliderKnob ? SliderKnob->GetComponent<engine::Collider2D>() : nullptr;
    // The pressed collider is remembered, so a slide goes on when the pointer leaves the knob.
    if (input.GetPointerDown()) touchDownHit_ = ColliderUnderPoint(app(), pointer->world, knobCollider);
    const bool hitIsKnob = knobCollider && touchDownHit_ == knobCollider->colliderId();
    if (input.GetPointer() && hitIsKnob) isSliding = true;
    if (input.GetPointerUp() && isSliding) {
        isSliding = false;
        touchDownHit_ = 0;
        if (OnKnobMoveStop) OnKnobMoveStop(pointer->world);
    }
    // Raised on each frame of a slide, not just the first. A release has cleared isSliding above,
    // so that frame reports only the stop.
    if (isSliding && OnKnobMoveStart) OnKnobMoveStart(pointer->world);
}

// The striker reports through this and the three forwarders below. Calling an empty std::function
// throws, hence the checks.
void StrickerSlider::SetStrikerDrag(Vec3 direction, float dragDistance) {
    if (OnStrikerDrag) OnStrikerDrag(direction, dragDistance);
}
void StrickerSlider::SetStrikerRelease(Vec3 direction, float dragDistance) {
    if (OnStrikerRelease) OnStrikerRelease(direction, dragDistance);
}
void StrickerSlider::SetStrickerMoving(Vec3 position) {
    if (OnStrickerMoving) OnStrickerMoving(position);
}
void StrickerSlider::SetStrikerMovementStop() {
    if (OnStrikerMovementStop) OnStrikerMovementStop();
}

}  // namespace Carrom
