#pragma once
// Conversions between world units and the lengths Box2D works in (see PhysicsWorld::SetLengthScale).
// Only the physics sources include this.
#include <box2d/b2_math.h>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::box2d_units {

struct Scale {
    float toBox2d = 1;  // Box2D units per world unit
    float toWorld = 1;  // its inverse

    b2Vec2 In(Vec2 v) const { return {v.x * toBox2d, v.y * toBox2d}; }
    float In(float length) const { return length * toBox2d; }
    Vec2 Out(b2Vec2 v) const { return {v.x * toWorld, v.y * toWorld}; }
    float Out(float length) const { return length * toWorld; }
};

inline Scale Of(const PhysicsWorld& world) {
    return {world.lengthScale(), 1.f / world.lengthScale()};
}

}  // namespace engine::box2d_units
