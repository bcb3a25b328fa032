#pragma once
// One man on the board: damping and stop detection, break damping, pocket entry with its wait and
// the slow-entry glide, and the return to the board. Needs a Rigidbody2D and a CircleCollider2D on
// its object (the board builds them) and an owner for the arrangement-area and return-point queries.
//
// Tick order: contacts and pocket triggers arrive after each physics step; damping and stop
// detection run every frame (or every physics step, by MenPolicy::tick) while IsMoving.
#include <functional>
#include <memory>

#include "board/CarromMenOwner.h"
#include "board/PiecePolicy.h"
#include "common/Types.h"
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace engine {
class SpriteRenderer;
}

namespace Carrom {

class CarromMen : public engine::Component {
public:
    static constexpr float StopThreshold = 0.03f;

    MenType menType = MenType::WHITE;
    MenStatus menStatus = MenStatus::NOT_POCKED;
    bool IsMoving = false;
    // Raised once per drop into a pocket, after the man is hidden.
    std::function<void(CarromMen&)> OnCarromMenPocked;
    engine::Vec3 startPosition{};
    float defaultDragValue = 0;
    int carromToCarromCollisionCount = 0;
    bool isInHole = false;

    MenPolicy policy;
    CarromMenOwner* owner = nullptr;

    // The plan of the computer opponent; made when the man first becomes active.
    float Scale() const;
    float Radius() const;

    // Puts a pocketed or collected man back on a free return point.
    void BroughBack();
    // IsMoving off, drag back to the scene's value, velocity zero (unless the policy keeps it).
    void StopMovement();
    // Starts the pocketing routine for `hole`, cancelling one already running.
    void StartPocked(engine::GameObject& hole);
    // In a pocket's mouth and waiting to drop: the shot is not over until it has dropped or rolled out.
    bool DropPending() const { return dropPending_; }
    // The point at `angleDegrees` (counter-clockwise from +x) on the circle of radius r about c.
    static engine::Vec3 CircleCircumtancesPosition(engine::Vec3 c, float r, float angleDegrees);

    engine::Rigidbody2D* body() const { return body_; }
    engine::CircleCollider2D* collider() const { return collider_; }

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override { dropPending_ = false; }

private:
    engine::Routine Pocked(engine::GameObject* hole);
    engine::Routine MoveToPocket(engine::Vec3 target, float magnitude);
    void Tick(float seconds);

    engine::RoutineHandle pockedRoutine_;
    engine::Rigidbody2D* body_ = nullptr;
    engine::CircleCollider2D* collider_ = nullptr;
    bool started_ = false;
    bool dropPending_ = false;
};

}  // namespace Carrom
