#pragma once
// A player's placement slider along the baseline: its knob (first child, with a trigger collider
// the pointer finds) places the striker, which always sits directly above the knob. It also carries
// the callbacks through which the striker reports aiming, the shot and its stop to the player.
// Initialises in Awake: create the knob child first and pass the striker in.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace Carrom {

class Striker;

class StrickerSlider : public engine::Component {
public:
    explicit StrickerSlider(Striker* striker) : stricker(striker) {}

    Striker* stricker = nullptr;
    engine::GameObject* SliderKnob = nullptr;
    std::function<void(engine::Vec2)> OnKnobMoveStart;
    std::function<void(engine::Vec2)> OnKnobMoveStop;
    std::function<void(engine::Vec3, float)> OnStrikerDrag;
    std::function<void(engine::Vec3, float)> OnStrikerRelease;
    std::function<void(engine::Vec3)> OnStrickerMoving;
    std::function<void()> OnStrikerMovementStop;
    float MinPositionX = 0;
    float MaxPositionX = 0;
    bool IsReady = false;
    bool IsActive = false;
    bool isSliding = false;

    void Activate();
    void Show() { Activate(); }
    // Half-transparent, then hidden; `resetKnob` is not used.
    void Deactivate(bool resetKnob = false);
    void Hide();
    void ResetKnob() { SetKnobPosition({0, 0}); }
    // Knob to x clamped into [MinPositionX, MaxPositionX] on its own line, striker above it.
    void SetKnobPosition(engine::Vec2 mousePosition);
    // Glides the knob to a point of its line at 1.5 units per second.
    engine::Routine ISetNewKnobPosition(engine::Vec3 newPosition);

    void SetStrikerDrag(engine::Vec3 direction, float dragDistance);
    void SetStrikerRelease(engine::Vec3 direction, float dragDistance);
    void SetStrickerMoving(engine::Vec3 position);
    void SetStrikerMovementStop();

    engine::SpriteRenderer* sliderSprite() const { return sliderSprite_; }
    engine::SpriteRenderer* knobSprite() const { return knobSprite_; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::SpriteRenderer* sliderSprite_ = nullptr;
    engine::SpriteRenderer* knobSprite_ = nullptr;
    uint32_t touchDownHit_ = 0;
};

}  // namespace Carrom
