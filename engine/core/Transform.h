#pragma once
#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Position, rotation about z (degrees, counter-clockwise) and scale of an object relative to its
// parent. World values compose up the parent chain; z is carried through unchanged by rotation.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition{};
    float localRotation = 0;  // degrees
    Vec3 localScale{1, 1, 1};

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    void SetPosition(Vec2 world) { SetPosition(Vec3{world, position().z}); }
    float rotation() const;  // world, degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;         // local → world
    Vec3 InverseTransformPoint(Vec3 world) const;  // world → local
    Vec2 up() const;                               // world direction of local +y
    Vec2 right() const;                            // world direction of local +x

private:
    GameObject& owner_;
};

}  // namespace engine
