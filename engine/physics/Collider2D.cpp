/*
 * Keeps a collider's Box2D fixtures in step with its settings. Awake takes an id from the world,
 * enabling builds fixtures on the body TargetBody picks, and disabling or destroying removes them.
 * Shape, offset and trigger changes go through Refresh, which tears down and builds again from the
 * subclass's MakeShapes, while a new material is written into the live fixtures. Building and
 * tearing down assert that Box2D is outside its step.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/physics/Box2dUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void Collider2D::Awake() {
    world_ = &app().Get<PhysicsWorld>();
    id_ = world_->Register(*this);
}

void Collider2D::OnEnable() {
    Build();
}
void Collider2D::OnDisable() {
    Teardown();
}

// Fixtures go first, since destroying the body would free them while fixtures_ still points at
// them. Unregistering comes last, when no fixture carries this id any more.
void Collider2D::OnDestroy() {
    Teardown();
    if (ownBody_) {
        world_->DestroyBody(ownBody_);
        ownBody_ = nullptr;
    }
    world_->Unregister(*this);
}

void Collider2D::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    Refresh();
}

void Collider2D::SetMaterial(PhysicsMaterial2D material) {
    material_ = material;
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(material.friction);
        f->SetRestitution(material.bounciness);
        if (world_) f->SetRestitutionThreshold(box2d_units::Of(*world_).In(material.restitutionThreshold));
    }
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    Refresh();
}

// Does nothing before Awake has set world_; a later Build reads the current fields anyway.
void Collider2D::Refresh() {
    if (!world_) return;
    const bool built = !fixtures_.empty();
    Teardown();
    if (built || (isActiveAndEnabled() && !IsDestroyed())) Build();
}

// Prefers the Rigidbody2D's body and drops a static body left from before. Build calls it with
// fixtures_ empty, so no stored fixture pointer is lost with that body.
b2Body* Collider2D::TargetBody() {
    Rigidbody2D* rb = gameObject().GetComponent<Rigidbody2D>();
    if (rb && rb->body_) {
        if (ownBody_) {
            world_->DestroyBody(ownBody_);
            ownBody_ = nullptr;
        }
        rigidbody_ = rb;
        return rb->body_;
    }
    rigidbody_ = nullptr;
    if (!ownBody_) {
        const Vec3 p = transform().position();
        ownBody_ =
            world_->CreateBody(b2_staticBody, p.xy(), transform().rotation() * kDegToRad, gameObject());
    }
    return ownBody_;
}

void Collider2D::Build() {
    if (!world_ || !fixtures_.empty()) return;
    assert(!world_->box2d().IsLocked() && "colliders change outside the physics step");
    b2Body* body = TargetBody();
    for (auto& shape : MakeShapes()) {
        b2FixtureDef def;
        def.shape = shape.get();
        def.density = 1;
        def.friction = material_.friction;
        def.restitution = material_.bounciness;
        def.restitutionThreshold = box2d_units::Of(*world_).In(material_.restitutionThreshold);
        def.isSensor = isTrigger_;
        // Contacts and queries get from a fixture back to its collider through this id.
        def.userData.pointer = id_;
        // Box2D clones the shape, so ours may be freed at the end of the pass.
        fixtures_.push_back(body->CreateFixture(&def));
    }
    if (rigidbody_) rigidbody_->RecomputeMass();
}

void Collider2D::Teardown() {
    if (fixtures_.empty()) return;
    assert(!world_->box2d().IsLocked() && "colliders change outside the physics step");
    for (b2Fixture* f : fixtures_) f->GetBody()->DestroyFixture(f);
    fixtures_.clear();
    if (rigidbody_) rigidbody_->RecomputeMass();
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    if (!world_) return false;
    const b2Vec2 at = box2d_units::Of(*world_).In(point);
    // TestPoint is false for edge shapes, which have no interior.
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(at)) return true;
    return false;
}

namespace {
// A circle cannot stretch, so the larger axis scale counts: radius 0.5 under scale (2, -3) becomes
// 1.5 world units.
float ScaleOf(const Transform& t) {
    const Vec3 s = t.lossyScale();
    return std::max(std::fabs(s.x), std::fabs(s.y));
}
}  // namespace

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    Refresh();
}

float CircleCollider2D::worldRadius() const {
    return radius_ * ScaleOf(transform());
}

std::vector<std::unique_ptr<b2Shape>> CircleCollider2D::MakeShapes() const {
    auto c = std::make_unique<b2CircleShape>();
    const box2d_units::Scale u = box2d_units::Of(*world_);
    const float s = ScaleOf(transform());
    c->m_radius = u.In(radius_ * s);
    c->m_p = u.In(offset_ * s);
    std::vector<std::unique_ptr<b2Shape>> out;
    out.push_back(std::move(c));
    return out;
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points, bool loop) {
    points_ = std::move(points);
    loop_ = loop;
    Refresh();
}

std::vector<std::unique_ptr<b2Shape>> EdgeCollider2D::MakeShapes() const {
    std::vector<std::unique_ptr<b2Shape>> out;
    const Vec3 s = transform().lossyScale();
    const box2d_units::Scale u = box2d_units::Of(*world_);
    auto at = [&](size_t i) {
        return u.In(Vec2{(points_[i].x + offset_.x) * s.x, (points_[i].y + offset_.y) * s.y});
    };
    const size_t n = points_.size();
    if (n < 2) return out;
    // Four points make 3 segments, or 4 with loop, where the modulo below joins point 3 back to
    // point 0.
    const size_t segments = loop_ ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        auto e = std::make_unique<b2EdgeShape>();
        e->SetTwoSided(at(i), at((i + 1) % n));
        out.push_back(std::move(e));
    }
    return out;
}

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    Refresh();
}

std::vector<std::unique_ptr<b2Shape>> BoxCollider2D::MakeShapes() const {
    auto p = std::make_unique<b2PolygonShape>();
    const Vec3 s = transform().lossyScale();
    const box2d_units::Scale u = box2d_units::Of(*world_);
    // SetAsBox takes half extents, which must stay positive under a mirrored scale, while the
    // offset keeps its sign: size (2, 1) at scale (-3, 2) gives half extents 3 and 1, and offset
    // (1, 0) moves to (-3, 0).
    p->SetAsBox(u.In(size_.x * 0.5f * std::fabs(s.x)), u.In(size_.y * 0.5f * std::fabs(s.y)),
                u.In(Vec2{offset_.x * s.x, offset_.y * s.y}), 0);
    std::vector<std::unique_ptr<b2Shape>> out;
    out.push_back(std::move(p));
    return out;
}

}  // namespace engine
