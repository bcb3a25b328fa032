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
    // position() and rotation() in one walk up the parent chain (the same values, bit for bit).
    struct Pose {
        Vec3 position;
        float rotation;
    };
    Pose WorldPose() const;
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;         // local → world
    Vec3 InverseTransformPoint(Vec3 world) const;  // world → local
    Vec2 up() const;                               // world direction of local +y
    Vec2 right() const;                            // world direction of local +x

    // cos and sin of localRotation, worked out again only when it changed (positions are read up the
    // parent chain many times a step, under the same few rotated parents).
    struct Turn {
        float cos, sin;
    };
    Turn LocalTurn() const;

private:
    GameObject& owner_;
    mutable float turnOf_ = 0;
    mutable Turn turn_{1, 0};
};

}  // namespace engine
