#pragma once
// 2D rigid-body physics over Box2D 2.4: components and the world that steps them.
//
//   Rigidbody2D     a body on its object (dynamic, kinematic or static); mass, drag, bullet, velocity
//   CircleCollider2D / EdgeCollider2D / BoxCollider2D
//                   shapes on the object's body (or on a static body of their own when the object has
//                   no Rigidbody2D); solid or trigger, switchable at run time
//   PhysicsWorld    the service: steps Box2D, syncs transforms, buffers contacts and delivers them after
//                   the step, named layers, point, ray and circle-sweep queries
//
// Every call speaks world units. Box2D is tuned for moving pieces of 0.1 to 10 of its units; a world
// of smaller pieces sets PhysicsWorld::SetLengthScale and Box2D sees them larger.
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
