#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;

// A shape on the body of this object's Rigidbody2D, or, without one, on a static body of its own
// that follows the transform. Enabling, disabling and switching between solid and trigger rebuild the
// fixtures outside the step, so Box2D reports the ended contacts (as trigger exits) and finds new ones
// in the next step.
class Collider2D : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const PhysicsMaterial2D& material() const { return material_; }
    void SetMaterial(PhysicsMaterial2D material);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    uint32_t colliderId() const { return id_; }
    Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
    // True when the world point lies inside the shape (triggers too).
    bool OverlapPoint(Vec2 point) const;
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    // Rebuilds the fixtures (after a layer or shape change).
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shapes in the body's frame, scaled by the object's scale.
    virtual std::vector<std::unique_ptr<b2Shape>> MakeShapes() const = 0;

    PhysicsWorld* world_ = nullptr;
    Vec2 offset_{};

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    void Build();
    void Teardown();
    b2Body* TargetBody();

    Rigidbody2D* rigidbody_ = nullptr;
    b2Body* ownBody_ = nullptr;  // static body when there is no Rigidbody2D
    std::vector<b2Fixture*> fixtures_;
    PhysicsMaterial2D material_{};
    bool isTrigger_ = false;
    uint32_t id_ = 0;
};

class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f) : radius_(radius) {}
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float worldRadius() const;

protected:
    std::vector<std::unique_ptr<b2Shape>> MakeShapes() const override;

private:
    float radius_;
};

// Two-sided segments between consecutive points; `loop` closes the chain. Used for rims and walls.
class EdgeCollider2D : public Collider2D {
public:
    explicit EdgeCollider2D(std::vector<Vec2> points = {}, bool loop = false)
        : points_(std::move(points)), loop_(loop) {}
    void SetPoints(std::vector<Vec2> points, bool loop);
    const std::vector<Vec2>& points() const { return points_; }

protected:
    std::vector<std::unique_ptr<b2Shape>> MakeShapes() const override;

private:
    std::vector<Vec2> points_;
    bool loop_;
};

class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(Vec2 size = {1, 1}) : size_(size) {}
    void SetSize(Vec2 size);
    Vec2 size() const { return size_; }

protected:
    std::vector<std::unique_ptr<b2Shape>> MakeShapes() const override;

private:
    Vec2 size_;
};

}  // namespace engine
