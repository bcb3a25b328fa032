#pragma once
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class BodyType { Static, Kinematic, Dynamic };

// A Box2D body on this object. Colliders on the same object attach to it. The transform follows the
// body after every step; moving the transform by hand teleports the body before the next step.
class Rigidbody2D : public Component {
public:
    explicit Rigidbody2D(BodyType type = BodyType::Dynamic) : type_(type) {}

    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType type);

    float mass() const { return mass_; }
    void SetMass(float mass);  // total mass; inertia follows the shapes
    // Linear drag: every step v ← v / (1 + h·drag).
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool isBullet() const { return bullet_; }
    void SetBullet(bool bullet);  // continuous collision against other dynamic bodies
    void SetFixedRotation(bool fixed);
    void SetSleepingAllowed(bool allowed);

    Vec2 position() const;
    void SetPosition(Vec2 position);  // teleport; keeps the velocity
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    float angularVelocity() const;
    void SetAngularVelocity(float radiansPerSecond);
    bool IsAwake() const;
    // Puts the body to sleep where its transform stands (a move by hand not yet synced is applied
    // first, so the next step does not wake it for that move), with no velocity. A sleeping body is
    // not simulated until something solid touches it or WakeUp is called, even in a world where
    // nothing sleeps on its own.
    void Sleep();
    void WakeUp();

    // A force applied during the next physics step only: Δv = F·h/m.
    void AddForce(Vec2 force);
    void AddImpulse(Vec2 impulse);  // Δv = J/m at once

    b2Body* body() const { return body_; }
    void RecomputeMass();  // colliders call this after their shapes change

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    // Puts a move of the transform by hand into the body (not waking it); true when there was one.
    bool SyncFromTransform();
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    BodyType type_;
    float mass_ = 1;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    bool bullet_ = false;
    bool fixedRotation_ = false;
    bool sleepingAllowed_ = true;
    Vec2 pendingForce_{};    // forces of the coming step (Box2D units), kept for PhysicsWorld::Rebuild
    Vec3 syncedPosition_{};  // transform position written at the last sync
    float syncedRotation_ = 0;
    // Asleep, and the transform already holds what the body's resting pose writes into it: writing it
    // again each step would change nothing.
    bool restingSynced_ = false;
};

}  // namespace engine
