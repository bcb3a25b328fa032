#pragma once
// A player's striker: the show and hide glides between its baseline place and its parking point,
// aiming input (press on the striker, pull back, release), the one-step shot, contact drag, stop
// detection, and the pocket and overlap triggers. It decides nothing about the game: what it sees it
// raises through its slider's callbacks, which the owning player forwards to the mode's manager.
//
// Needs on its object: Rigidbody2D, CircleCollider2D, SpriteRenderer (the face), TrailRenderer; and
// children holding the PathPredictor and the StrikerCircleController. It initialises in Awake, so
// add it last, once the position and the body's drag are set.
#include <functional>
#include <string>
#include <string_view>

#include "board/PiecePolicy.h"
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace engine {
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

namespace Carrom {

class PathPredictor;
class StrickerSlider;
class StrikerCircleController;

class Striker : public engine::Component {
public:
    static constexpr float MinForce = 60;
    static constexpr float MaxForce = 1200;
    static constexpr float MinDragDistance = 0.15f;
    static constexpr float MaxDragDistance = 2.3f;
    static constexpr float ReturnSpeed = 8;
    static constexpr float StopThreshold = 0.1f;
    static constexpr float StopThresholdStriker = 0.02f;

    PathPredictor* pathPredictor = nullptr;
    StrikerCircleController* strikerCircleControllerInner = nullptr;
    engine::Vec2 positionOnMouseDown{};
    bool IsReady = false;
    bool IsMoving = false;
    bool IsHitCarromMen = false;
    bool IsPocked = false;
    bool IsTouchedWithCarromMen = false;
    StrickerSlider* strickerSlider = nullptr;  // set by the slider
    bool IsShown = false;
    engine::Vec3 outSideScreenPosition{};
    engine::Vec3 DefaultPosition{};
    float defaultDragValue = 0;
    float previousVelocity = 0;
    bool isInHole = false;

    StrikerPolicy policy;

    // Shot into a pocket's mouth and waiting to drop: the shot is not over until it has dropped or
    // rolled out, however slowly it moves.
    bool DropPending() const { return dropPending_; }

    float Scale() const;
    float Radius() const;

    // Glides onto DefaultPosition; `isShown(true)` on arrival.
    void Show(std::function<void(bool)> isShown = {});
    // Glides to the parking point; `isHide(true)` on arrival.
    void Hide(std::function<void(bool)> isHide = {});
    void ShowStricker();  // trigger mode, face and collider on
    void HideStricker();  // face, collider and trail off, aim line hidden
    // Aim update while the player pulls: turns the striker and sizes the aim line.
    void DragStriker(engine::Vec3 direction, float dragDistance, bool isOnline);
    // The shot: a one-step force of ForceForPull(pull) along `direction`, or nothing below 0.15.
    void MoveStriker(engine::Vec3 direction, float dragDistance);
    void StopStriker();
    // Face picture "Striker/Striker/<name>", ring picture "Striker/StrikerPower/<StrikerPowerName(name)>".
    void SetSelectedStriker(std::string_view strikerName);
    void StrikerCirclesShow();
    void StrikerCirclesDismiss();
    void EnableTrigger();
    void DisableTrigger();
    void SetPosition(engine::Vec3 localPosition);
    engine::Vec3 GetDirectionTo(engine::Vec3 destination) const;
    static float GetDragableDistanceForTravelDistance(float travelDistance);
    void IsHitCarromMenFalse() { IsHitCarromMen = false; }

    // 60 at a pull of 0.15 rising linearly to 1200 at 2.3, never above 1200.
    static float ForceForPull(float dragDistance);
    // The ring picture's name for a design: the 21 designs map to themselves, anything else "Common".
    static std::string_view StrikerPowerName(std::string_view strikerName);

    engine::Rigidbody2D* body() const { return body_; }
    engine::CircleCollider2D* collider() const { return collider_; }
    engine::SpriteRenderer* sprite() const { return sprite_; }
    engine::TrailRenderer* trail() const { return trail_; }

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override { dropPending_ = false; }

private:
    engine::Routine ShowRoutine(std::function<void(bool)> isShown);
    engine::Routine HideRoutine(std::function<void(bool)> isHide);
    engine::Routine PockedRoutine(engine::GameObject* hole);
    engine::Routine ClearHitCarromMen();
    bool Glide(engine::Vec3 destination);
    void HandlePointer();
    void DetectStop();
    bool HitIsSelf() const;
    void PointerAim(engine::Vec2 pointer, engine::Vec3& direction, float& dragDistance) const;

    engine::Rigidbody2D* body_ = nullptr;
    engine::CircleCollider2D* collider_ = nullptr;
    engine::SpriteRenderer* sprite_ = nullptr;
    engine::TrailRenderer* trail_ = nullptr;
    uint32_t touchDownHit_ = 0;  // collider id found under the pointer when the touch began
    engine::RoutineHandle showRoutine_, hideRoutine_, pockedRoutine_;
    bool dropPending_ = false;
};

}  // namespace Carrom
