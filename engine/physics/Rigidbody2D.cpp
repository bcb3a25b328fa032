/*
 * Wraps one Box2D body and mirrors its drags and flags in members, so values set before Awake are
 * held and applied once the body exists. Positions, velocities, forces and impulses are converted
 * by box2d_units at the border, and the transform's degrees become radians. The pose that
 * transform and body last shared is remembered, so a move of the transform by hand shows up as a
 * difference from it.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cassert>

#include "engine/core/Application.h"
#include "engine/physics/Box2dUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
b2BodyType ToBox2d(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    // Reached only by a value outside the enum, which is then treated as dynamic.
    return b2_dynamicBody;
}
}  // namespace

void Rigidbody2D::Awake() {
    world_ = &app().Get<PhysicsWorld>();
    const Vec3 p = transform().position();
    body_ = world_->CreateBody(ToBox2d(type_), p.xy(), transform().rotation() * kDegToRad, gameObject());
    body_->SetLinearDamping(linearDrag_);
    body_->SetAngularDamping(angularDrag_);
    body_->SetBullet(bullet_);
    body_->SetFixedRotation(fixedRotation_);
    body_->SetSleepingAllowed(sleepingAllowed_);
    // The body was just made at this pose, so recording it keeps the first SyncFromTransform from
    // taking it for a move by hand.
    syncedPosition_ = p;
    syncedRotation_ = transform().rotation();
    world_->Register(*this);
    // Colliders that woke before this body move their shapes onto it.
    for (Collider2D* c : gameObject().GetComponents<Collider2D>())
        if (c->fixtures().size() || c->ownBody_) c->Refresh();
}

void Rigidbody2D::OnEnable() {
    if (body_) body_->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
    if (body_ && !world_->box2d().IsLocked()) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
    if (!body_) return;
    // Attached colliders let go before the body is destroyed, because Box2D destroys a body's
    // fixtures along with it and a collider must not keep pointing at them.
    for (Collider2D* c : gameObject().GetComponents<Collider2D>())
        if (c->rigidbody_ == this) {
            c->Teardown();
            c->rigidbody_ = nullptr;
        }
    world_->Unregister(*this);
    world_->DestroyBody(body_);
    body_ = nullptr;
}

void Rigidbody2D::SetBodyType(BodyType type) {
    type_ = type;
    if (body_) {
        body_->SetType(ToBox2d(type));
        // Box2D's SetType recalculates the mass from the shapes, so the chosen mass has to be put
        // back.
        RecomputeMass();
    }
}

void Rigidbody2D::SetMass(float mass) {
    assert(mass > 0);
    mass_ = mass;
    RecomputeMass();
}

// Box2D derives mass from shape area and density; this scales the result to mass_ and keeps the
// mass distribution. With shapes giving mass 4 and inertia 2 and mass_ at 1, k is 0.25 and the
// inertia becomes 0.5. Starting from ResetMassData makes the inertia follow the current shapes,
// not the values set last time. A body whose shapes give no mass has no ratio to scale by and is
// left as it is.
void Rigidbody2D::RecomputeMass() {
    if (!body_ || type_ != BodyType::Dynamic) return;
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    if (md.mass <= 0) return;
    const float k = mass_ / md.mass;
    md.mass = mass_;
    md.I *= k;
    body_->SetMassData(&md);
}

void Rigidbody2D::SetLinearDrag(float drag) {
    linearDrag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetBullet(bool bullet) {
    bullet_ = bullet;
    if (body_) body_->SetBullet(bullet);
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (body_) body_->SetFixedRotation(fixed);
}

void Rigidbody2D::SetSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    if (body_) body_->SetSleepingAllowed(allowed);
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return transform().position().xy();
    return box2d_units::Of(*world_).Out(body_->GetPosition());
}

void Rigidbody2D::SetPosition(Vec2 position) {
    transform().SetPosition(position);
    // Recorded as already synced, so the next SyncFromTransform does not see this teleport as a
    // second move.
    syncedPosition_ = transform().position();
    if (body_) {
        body_->SetTransform(box2d_units::Of(*world_).In(position), body_->GetAngle());
        if (type_ != BodyType::Static) body_->SetAwake(true);  // see PhysicsWorld::SyncBodiesFromTransforms
    }
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return {};
    return box2d_units::Of(*world_).Out(body_->GetLinearVelocity());
}

// Without a body the velocity is dropped, not kept for Awake.
void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (body_) body_->SetLinearVelocity(box2d_units::Of(*world_).In(velocity));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() : 0.f;
}

void Rigidbody2D::SetAngularVelocity(float w) {
    if (body_) body_->SetAngularVelocity(w);
}

bool Rigidbody2D::IsAwake() const {
    return body_ && body_->IsAwake();
}

bool Rigidbody2D::SyncFromTransform() {
    const auto [p, r] = transform().WorldPose();
    // An exact comparison: the smallest change counts as a move, and an untouched transform leaves
    // the body alone. The body must exist here; Sleep checks that before calling.
    if (p == syncedPosition_ && r == syncedRotation_) return false;
    body_->SetTransform(box2d_units::Of(*world_).In(p.xy()), r * kDegToRad);
    syncedPosition_ = p;
    syncedRotation_ = r;
    return true;
}

void Rigidbody2D::Sleep() {
    if (!body_ || type_ == BodyType::Static) return;
    SyncFromTransform();
    // Box2D clears the velocities and forces of a body put to sleep this way.
    body_->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (body_ && type_ != BodyType::Static) body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vec2 force) {
    if (!body_) return;
    const b2Vec2 f = box2d_units::Of(*world_).In(force);
    body_->ApplyForceToCenter(f, true);
    // Box2D drops the force of a body that is asleep or static; so does the copy.
    if (body_->IsAwake()) pendingForce_ = {pendingForce_.x + f.x, pendingForce_.y + f.y};
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (body_) body_->ApplyLinearImpulseToCenter(box2d_units::Of(*world_).In(impulse), true);
}

}  // namespace engine
