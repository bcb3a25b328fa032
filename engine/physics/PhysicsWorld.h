#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/physics/PhysicsTypes.h"

class b2World;
class b2Body;

namespace engine {

class Collider2D;
class Rigidbody2D;

// The physics of one Application: register it as a service and a frame system with Install().
// Box2D's world is locked during the step, so contacts are buffered and delivered in the
// PhysicsCallbacks phase, enter before stay before exit, in the order Box2D found them.
class PhysicsWorld : public FrameSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    // Creates the world, registers it in `app` and adds it to the frame loop.
    static PhysicsWorld& Install(Application& app);

    // Named layers: 0 is "Default". NameToLayer registers a new name on first use (at most 32).
    int NameToLayer(std::string_view name);
    int LayerOf(std::string_view name) const;  // -1 if unknown
    LayerMask GetMask(std::initializer_list<std::string_view> names);
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (collisionMask_[a] >> b) & 1u; }

    // Queries, triggers included unless said otherwise. Results are in a stable order.
    // The zero-length ray: every collider whose shape contains the point.
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, LayerMask mask = LayerMask::All(),
                                             bool includeTriggers = true) const;
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask = LayerMask::All(),
                         bool includeTriggers = true) const;
    // Every collider of `mask` that a circle of `radius` touches moving from `origin` along
    // `direction` for `distance`, nearest first; colliders it overlaps at the start come first with
    // fraction 0.
    std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                            LayerMask mask = LayerMask::All(),
                                            bool includeTriggers = true) const;

    // Box2D's tolerances are fixed lengths (a contact margin of 0.1, a resting slop of 0.005), tuned for
    // moving bodies about a unit across. A world whose pieces are much smaller says how many Box2D
    // units one of its units is, and every call here keeps speaking world units: positions, sizes,
    // velocities, forces, impulses, contact points and query results are converted where they cross
    // into Box2D. Masses, angles, drags and times are the same on both sides. A power of two converts
    // exactly both ways. Set it before the first body exists.
    void SetLengthScale(float box2dUnitsPerUnit);
    float lengthScale() const { return scale_; }

    // The raw world, in Box2D units.
    b2World& box2d() { return *world_; }
    Collider2D* ColliderById(uint32_t id) const;
    // A new Box2D world in place of an empty one. Box2D reuses the ids of destroyed shapes, and its
    // contact order follows them, so the same bodies made in a world that held others before can play
    // out a shot a little differently; a simulation that must repeat elsewhere (a replay) starts here.
    // False, and nothing changes, while a body or collider is still registered. Without
    // `allowSleeping` no body ever sleeps: whether a resting body sleeps when it is hit depends on
    // how long it rested, which a replay cannot know.
    bool Renew(bool allowSleeping = true);
    // A new Box2D world holding the same bodies and shapes, each as it stands (pose, velocities, the
    // forces of the coming step, awake or asleep, enabled or not), made again in the order they were
    // registered. What Box2D keeps besides them (its broad-phase tree and the ids it reuses, the
    // contacts and their warm-start impulses) then no longer depends on this world's history, so two
    // worlds that came to the same bodies by different paths (a shape dragged about as a trigger on a
    // device, not in a replay) play the next steps alike. Pairs touching before touch again without a
    // second enter event. False, and nothing changes, inside a step.
    bool Rebuild();
    // Hash of every body's position and velocity, for determinism checks.
    uint64_t StateHash() const;

    // Real time spent inside Box2D's own step (b2World::Step), summed while timing is on; off by default,
    // as reading the clock twice a step is not free on every machine. For benchmarks comparing the
    // whole frame with Box2D's part of it.
    void SetStepTiming(bool on) { stepTiming_ = on; }
    double box2dStepSeconds() const { return box2dStepSeconds_; }

    // Frame loop.
    void PhysicsStep(Application& app, double h) override;
    void PhysicsCallbacks(Application& app) override;

    // Registration by components.
    uint32_t Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    b2Body* CreateBody(int type, Vec2 position, float angleRadians, GameObject& owner);
    void DestroyBody(b2Body* body);

    int velocityIterations = 8;
    int positionIterations = 3;

private:
    class Listener;
    struct Event {
        enum Kind { CollisionBegin, TriggerBegin, TriggerEnd } kind;
        uint32_t a, b;
        Vec2 point, normal, relativeVelocity;
    };
    void SyncBodiesFromTransforms();
    void SyncTransformsFromBodies();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<std::string> layerNames_;
    uint32_t collisionMask_[32];
    std::unordered_map<uint32_t, Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> staticColliders_;
    std::vector<Event> events_;
    // Reused every step so that delivering callbacks allocates nothing in a busy break.
    std::vector<Event> delivering_;
    std::vector<Component*> receivers_;
    std::set<std::pair<uint32_t, uint32_t>> triggerPairs_;  // touching pairs, smaller id first
    // Solid pairs that touched when the world was rebuilt: their contact's new beginning is no news.
    std::set<std::pair<uint32_t, uint32_t>> rebuiltContacts_;
    uint32_t nextColliderId_ = 1;
    float scale_ = 1;
    bool stepTiming_ = false;
    double box2dStepSeconds_ = 0;
};

}  // namespace engine
