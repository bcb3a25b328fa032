/*
 * Turns local values into world values and back by walking the parent chain at query time. World
 * values aren't stored, so a changed parent shows up in the next read. Apply carries a point up
 * into the parent's space and Unapply carries it back down; the point methods chain these, while
 * rotations add and scales multiply. The world setters use the parent's world values to find the
 * local value to store.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Positions are read through the parent chain on every query; most parents are unrotated, so the
// trigonometry is skipped for them (the result is the same: cos 0 = 1, sin 0 = 0).
Vec3 Apply(const Transform& t, Vec3 p) {
    // Scale comes first, then the turn, then the shift, and Unapply undoes them backwards. With
    // scale 2, rotation 90 and position (10, 0), the point (1, 0) becomes (2, 0), then (0, 2),
    // then (10, 2).
    const float x = p.x * t.localScale.x, y = p.y * t.localScale.y;
    if (t.localRotation == 0)
        return {x + t.localPosition.x, y + t.localPosition.y, p.z * t.localScale.z + t.localPosition.z};
    const auto [c, s] = t.LocalTurn();
    return {c * x - s * y + t.localPosition.x, s * x + c * y + t.localPosition.y,
            p.z * t.localScale.z + t.localPosition.z};
}
Vec3 Unapply(const Transform& t, Vec3 p) {
    const float x = p.x - t.localPosition.x, y = p.y - t.localPosition.y;
    // A zero scale flattens its axis and can't be undone, so that coordinate comes back as 0
    // instead of infinity or NaN.
    auto div = [](float v, float d) { return d != 0 ? v / d : 0.f; };
    if (t.localRotation == 0)
        return {div(x, t.localScale.x), div(y, t.localScale.y), div(p.z - t.localPosition.z, t.localScale.z)};
    // The inverse turn: cos(-r) = cos r, sin(-r) = -sin r.
    const auto [c, sn] = t.LocalTurn();
    const float s = -sn;
    return {div(c * x - s * y, t.localScale.x), div(s * x + c * y, t.localScale.y),
            div(p.z - t.localPosition.z, t.localScale.z)};
}
}  // namespace

Transform::Turn Transform::LocalTurn() const {
    // The cache starts as angle 0 with cos 1 and sin 0, so it holds before the first computation.
    if (localRotation != turnOf_) {
        const float r = localRotation * kDegToRad;
        turn_ = {std::cos(r), std::sin(r)};
        turnOf_ = localRotation;
    }
    return turn_;
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = Apply(*this, local);
    for (const Transform* t = parent(); t; t = t->parent()) p = Apply(*t, p);
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* chain[64];
    int n = 0;
    for (const Transform* t = this; t && n < 64; t = t->parent()) chain[n++] = t;
    // The chain runs from this object to its root and is undone from the far end, because the
    // outermost parent was applied last.
    for (int i = n - 1; i >= 0; --i) world = Unapply(*chain[i], world);
    return world;
}

Vec3 Transform::position() const {
    Vec3 p = localPosition;
    for (const Transform* t = parent(); t; t = t->parent()) p = Apply(*t, p);
    return p;
}

Transform::Pose Transform::WorldPose() const {
    Pose pose{localPosition, localRotation};
    for (const Transform* t = parent(); t; t = t->parent()) {
        pose.position = Apply(*t, pose.position);
        pose.rotation += t->localRotation;
    }
    return pose;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    float r = localRotation;
    for (const Transform* t = parent(); t; t = t->parent()) r += t->localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* p = parent();
    // A world angle of 90 under a parent at 30 stores 60.
    localRotation = worldDegrees - (p ? p->rotation() : 0.f);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const Transform* t = parent(); t; t = t->parent())
        s = {s.x * t->localScale.x, s.y * t->localScale.y, s.z * t->localScale.z};
    return s;
}

Vec2 Transform::up() const {
    const float r = rotation() * kDegToRad;
    return {-std::sin(r), std::cos(r)};
}

Vec2 Transform::right() const {
    const float r = rotation() * kDegToRad;
    return {std::cos(r), std::sin(r)};
}

}  // namespace engine
