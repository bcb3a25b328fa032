#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

// Bits of physics layers; bit n is layer n.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask Of(int layer) { return {1u << layer}; }
    constexpr bool Contains(int layer) const { return (bits >> layer) & 1u; }
};

struct PhysicsMaterial2D {
    float friction = 0.0f;
    float bounciness = 0.0f;             // restitution 0..1
    float restitutionThreshold = 0.05f;  // contacts slower than this (units/s) don't bounce
};

// What a solid contact reports to both objects, from the point of view of the receiver.
struct Collision2D {
    GameObject* gameObject = nullptr;     // the other object
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // the receiver's own collider
    Rigidbody2D* rigidbody = nullptr;     // the other body, when it has a Rigidbody2D
    std::string tag;                      // the other object's tag
    Vec2 point;                           // contact point, world
    Vec2 normal;                          // from the receiver towards the other
    Vec2 relativeVelocity;                // other's velocity minus the receiver's, at first touch
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;     // first point touched, world
    Vec2 normal;    // surface normal at the point
    Vec2 centroid;  // circle sweeps: the circle's centre when it touches
    float fraction = 0;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
