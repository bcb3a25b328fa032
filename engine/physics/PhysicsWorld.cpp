/*
 * Runs a Box2D world for the engine's bodies and colliders and answers spatial queries on it.
 * PhysicsStep copies transforms into bodies, steps, and copies the results back; during the step
 * the listener only appends to events_, which PhysicsCallbacks later turns into calls on
 * components. Fixtures and events carry collider ids instead of pointers, so a collider that is
 * gone by delivery time is found missing by ColliderById. Rebuild swaps in a fresh Box2D world
 * under the same components, and the queries convert between world and Box2D units at their edges.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/physics/Box2dUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// Box2D calls these while the world is locked: they only record.
class PhysicsWorld::Listener : public b2ContactListener, public b2ContactFilter {
public:
    explicit Listener(PhysicsWorld& w) : w_(w) {}

    // Box2D asks this before it lets a pair of fixtures make contact. A fixture whose id is no
    // longer registered collides with nothing, and neither do two fixtures of one collider.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = w_.ColliderById(static_cast<uint32_t>(a->GetUserData().pointer));
        Collider2D* cb = w_.ColliderById(static_cast<uint32_t>(b->GetUserData().pointer));
        if (!ca || !cb) return false;
        if (ca == cb) return false;
        return w_.LayersCollide(ca->gameObject().layer(), cb->gameObject().layer());
    }

    void BeginContact(b2Contact* c) override {
        const uint32_t a = Id(c->GetFixtureA()), b = Id(c->GetFixtureB());
        // One sensor is enough to make the pair a trigger. Sensor contacts have no manifold, so
        // this branch must leave before the manifold is read.
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) {
            w_.events_.push_back({Event::TriggerBegin, a, b, {}, {}, {}});
            return;
        }
        // After Rebuild, pairs that were already touching begin again in the new world. Erasing
        // the pair swallows that one begin, so receivers get no second enter for a contact that
        // never ended; a later begin of the same pair is reported as usual.
        if (!w_.rebuiltContacts_.empty() && w_.rebuiltContacts_.erase(std::minmax(a, b))) return;
        b2WorldManifold m;
        c->GetWorldManifold(&m);
        const int n = c->GetManifold()->pointCount;
        b2Vec2 point = m.points[0];
        // Two contact points, as when a box lies flat on an edge, are reported as their midpoint:
        // (1, 0) and (3, 0) give (2, 0).
        if (n == 2) point = {(m.points[0].x + m.points[1].x) * 0.5f, (m.points[0].y + m.points[1].y) * 0.5f};
        const b2Vec2 va = c->GetFixtureA()->GetBody()->GetLinearVelocity();
        const b2Vec2 vb = c->GetFixtureB()->GetBody()->GetLinearVelocity();
        const box2d_units::Scale u = box2d_units::Of(w_);
        // Box2D's normal points from fixture A to fixture B, and the velocity is B's minus A's, so
        // the event is told from A's side. The normal has length 1 and is not scaled. The
        // velocities are those of the body centres, without the part that spin adds at the contact
        // point.
        w_.events_.push_back(
            {Event::CollisionBegin, a, b, u.Out(point), {m.normal.x, m.normal.y}, u.Out(vb - va)});
    }

    void EndContact(b2Contact* c) override {
        // Only triggers have an exit event; the end of a solid contact is not recorded.
        if (!(c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())) return;
        w_.events_.push_back({Event::TriggerEnd, Id(c->GetFixtureA()), Id(c->GetFixtureB()), {}, {}, {}});
    }

private:
    static uint32_t Id(b2Fixture* f) { return static_cast<uint32_t>(f->GetUserData().pointer); }
    PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2{0, 0})), listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    layerNames_.push_back("Default");
    // Every layer starts out colliding with every layer, itself included.
    std::fill(std::begin(collisionMask_), std::end(collisionMask_), 0xFFFFFFFFu);
}

PhysicsWorld::~PhysicsWorld() {
    // Box2D may report ended contacts while it tears down; nobody listens any more.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
}

// Replaces the Box2D world by an empty one, provided nothing is registered and no body is left;
// otherwise a component would keep pointers into the freed world. Returns false in that case and
// changes nothing. Layer names, collision masks, the length scale and the id counter carry on.
bool PhysicsWorld::Renew(bool allowSleeping) {
    if (!bodies_.empty() || !colliders_.empty() || world_->GetBodyCount() != 0) return false;
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_ = std::make_unique<b2World>(b2Vec2{0, 0});
    world_->SetAllowSleeping(allowSleeping);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    events_.clear();
    triggerPairs_.clear();
    return true;
}

// Moves all bodies and fixtures into a new Box2D world: note the solid pairs in touch, save each
// body's state, swap the worlds, then recreate bodies, fixtures, masses and forces in that order.
// Returns false when called while Box2D is locked. Pointers to the old b2Body and b2Fixture
// objects are dead afterwards.
bool PhysicsWorld::Rebuild() {
    if (world_->IsLocked()) return false;
    rebuiltContacts_.clear();
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext())
        if (c->IsTouching() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor())
            rebuiltContacts_.insert(
                std::minmax(static_cast<uint32_t>(c->GetFixtureA()->GetUserData().pointer),
                            static_cast<uint32_t>(c->GetFixtureB()->GetUserData().pointer)));
    struct BodyState {
        b2BodyDef def;
        Vec2 force;
    };
    std::vector<BodyState> states;
    states.reserve(bodies_.size());
    for (const Rigidbody2D* rb : bodies_) {
        BodyState s;
        b2Body& b = *rb->body_;
        s.def.type = b.GetType();
        s.def.position = b.GetPosition();
        s.def.angle = b.GetAngle();
        s.def.linearVelocity = b.GetLinearVelocity();
        s.def.angularVelocity = b.GetAngularVelocity();
        s.def.linearDamping = b.GetLinearDamping();
        s.def.angularDamping = b.GetAngularDamping();
        s.def.allowSleep = b.IsSleepingAllowed();
        s.def.awake = b.IsAwake();
        s.def.fixedRotation = b.IsFixedRotation();
        s.def.bullet = b.IsBullet();
        s.def.enabled = b.IsEnabled();
        s.def.gravityScale = b.GetGravityScale();
        s.def.userData = b.GetUserData();
        // A body definition has no field for accumulated force, so a force applied since the last
        // step travels separately.
        s.force = rb->pendingForce_;
        states.push_back(s);
    }
    // Despite its name, staticColliders_ holds every registered collider, including those on a
    // Rigidbody2D. Colliders without fixtures, such as disabled ones, are left out here so that
    // they stay without them.
    std::vector<Collider2D*> built;
    for (Collider2D* c : staticColliders_)
        if (!c->fixtures_.empty()) built.push_back(c);

    // The old world frees its bodies and shapes without a word to the listener.
    auto fresh = std::make_unique<b2World>(b2Vec2{0, 0});
    fresh->SetAllowSleeping(world_->GetAllowSleeping());
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_ = std::move(fresh);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    // These pointers died with the old world. They must be cleared before Build, which returns at
    // once when fixtures_ is not empty, and TargetBody would otherwise hand out the freed static
    // body.
    for (Collider2D* c : staticColliders_) {
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
    }
    // Bodies come before fixtures, because TargetBody attaches to a Rigidbody2D only when its body
    // exists. Static bodies of lone colliders are not in this list; Build makes them anew from the
    // transform.
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->body_ = world_->CreateBody(&states[i].def);
    for (Collider2D* c : built) c->Build();
    // Masses are computed again for all bodies, also those that got no fixture. The saved force
    // goes in without waking the body, so a sleeping one stays asleep.
    for (size_t i = 0; i < bodies_.size(); ++i) {
        bodies_[i]->RecomputeMass();
        if (states[i].force.x != 0 || states[i].force.y != 0)
            bodies_[i]->body_->ApplyForceToCenter({states[i].force.x, states[i].force.y}, false);
    }
    return true;
}

PhysicsWorld& PhysicsWorld::Install(Application& app) {
    auto w = std::make_shared<PhysicsWorld>();
    PhysicsWorld& ref = app.services().Register<PhysicsWorld>(w);
    app.AddSystem(ref);
    return ref;
}

void PhysicsWorld::SetLengthScale(float box2dUnitsPerUnit) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // Existing bodies hold positions in the old scale, hence the demand for an empty world. With a
    // scale of 10, a radius of 0.05 world units reaches Box2D as 0.5.
    if (!(box2dUnitsPerUnit > 0) || world_->GetBodyCount() != 0) {
        LogError("physics: the length scale is a positive number set before the first body; kept " +
                 std::to_string(scale_));
        return;
    }
    scale_ = box2dUnitsPerUnit;
}

// Returns the layer of that name and adds it when it is new, so a misspelt name quietly takes up a
// layer. The first added name gets 1, as "Default" holds 0. The limit comes from the 32 bits of a
// mask. Use LayerOf to look without adding.
int PhysicsWorld::NameToLayer(std::string_view name) {
    if (int l = LayerOf(name); l >= 0) return l;
    assert(layerNames_.size() < 32 && "at most 32 physics layers");
    layerNames_.emplace_back(name);
    return static_cast<int>(layerNames_.size()) - 1;
}

int PhysicsWorld::LayerOf(std::string_view name) const {
    for (size_t i = 0; i < layerNames_.size(); ++i)
        if (layerNames_[i] == name) return static_cast<int>(i);
    return -1;
}

LayerMask PhysicsWorld::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m{0};
    // Layers 0 and 2 give 1 | 4 = 5. Unknown names are added as layers on the way.
    for (auto n : names) m.bits |= 1u << NameToLayer(n);
    return m;
}

// Writes both directions, because ShouldCollide asks about a pair in whichever order Box2D passes
// it. Turning off 1 and 3 clears bit 3 in mask 1 and bit 1 in mask 3.
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    auto set = [&](int x, int y) {
        if (collide)
            collisionMask_[x] |= 1u << y;
        else
            collisionMask_[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

// Ids count upwards in order of registration, and the queries use them to break ties.
uint32_t PhysicsWorld::Register(Collider2D& collider) {
    const uint32_t id = nextColliderId_++;
    colliders_[id] = &collider;
    staticColliders_.push_back(&collider);
    return id;
}

void PhysicsWorld::Unregister(Collider2D& collider) {
    colliders_.erase(collider.colliderId());
    staticColliders_.erase(std::remove(staticColliders_.begin(), staticColliders_.end(), &collider),
                           staticColliders_.end());
    // Pairs with this collider are dropped here, so neither a stay nor an exit is delivered for
    // them later.
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
        if (it->first == collider.colliderId() || it->second == collider.colliderId())
            it = triggerPairs_.erase(it);
        else
            ++it;
    }
}

void PhysicsWorld::Register(Rigidbody2D& body) {
    bodies_.push_back(&body);
}

void PhysicsWorld::Unregister(Rigidbody2D& body) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
}

// Takes the position in world units and the angle in radians. The body's user data holds the
// object's id, whereas a fixture's holds the collider's id; the two must not be mixed up.
b2Body* PhysicsWorld::CreateBody(int type, Vec2 position, float angle, GameObject& owner) {
    assert(!world_->IsLocked());
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    def.position = box2d_units::Of(*this).In(position);
    def.angle = angle;
    def.userData.pointer = static_cast<uintptr_t>(owner.id());
    return world_->CreateBody(&def);
}

// Box2D frees the body's fixtures along with it, so a collider must have let go of its fixture
// pointers first.
void PhysicsWorld::DestroyBody(b2Body* body) {
    assert(!world_->IsLocked());
    world_->DestroyBody(body);
}

Collider2D* PhysicsWorld::ColliderById(uint32_t id) const {
    auto it = colliders_.find(id);
    return it == colliders_.end() ? nullptr : it->second;
}

void PhysicsWorld::SyncBodiesFromTransforms() {
    const box2d_units::Scale u = box2d_units::Of(*this);
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->body_ || !rb->body_->IsEnabled()) continue;
        // Moved by hand: wake it, as Box2D updates no contact between two sleeping bodies and an
        // overlap that began or ended by the move would otherwise go unseen.
        if (rb->SyncFromTransform() && rb->type_ != BodyType::Static) rb->body_->SetAwake(true);
    }
    for (Collider2D* c : staticColliders_) {
        if (!c->ownBody_) continue;
        const Transform::Pose pose = c->transform().WorldPose();
        const b2Vec2 p = u.In(pose.position.xy());
        const b2Vec2 bp = c->ownBody_->GetPosition();
        const float angle = pose.rotation * kDegToRad;
        // An exact comparison is enough, since the body gives back the very values SetTransform
        // stored. It spares unmoved static bodies the broad-phase update on each step.
        if (bp.x != p.x || bp.y != p.y || c->ownBody_->GetAngle() != angle)
            c->ownBody_->SetTransform(p, angle);
    }
}

void PhysicsWorld::SyncTransformsFromBodies() {
    const box2d_units::Scale u = box2d_units::Of(*this);
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->body_ || rb->type_ == BodyType::Static || !rb->body_->IsEnabled()) continue;
        // A body that slept through the step did not move, and SyncBodiesFromTransforms woke any whose
        // transform was moved; once its resting pose has been written, the write is the same each time.
        const bool asleep = !rb->body_->IsAwake();
        // A body that has just fallen asleep is still written once, because restingSynced_ is
        // false until then; from the next step on it is skipped until it wakes.
        if (asleep && rb->restingSynced_) continue;
        rb->restingSynced_ = asleep;
        const Vec2 p = u.Out(rb->body_->GetPosition());
        Transform& t = rb->transform();
        // syncedPosition_ is the transform's position as the step began (set or checked just before).
        t.SetPosition(Vec3{p.x, p.y, rb->syncedPosition_.z});
        // With fixed rotation the transform keeps whatever angle it was given.
        if (!rb->fixedRotation_) t.SetRotation(rb->body_->GetAngle() * kRadToDeg);
        // The pose is read back from the transform instead of reusing p, as the value may come out
        // slightly different after the transform has stored it. What is kept is what the transform
        // itself reports.
        const Transform::Pose pose = t.WorldPose();
        rb->syncedPosition_ = pose.position;
        rb->syncedRotation_ = pose.rotation;
    }
}

// The order matters: moves made by hand must reach Box2D before the step, and results must be
// written back after it. Contacts found on the way are only recorded; PhysicsCallbacks delivers
// them.
void PhysicsWorld::PhysicsStep(Application&, double h) {
    SyncBodiesFromTransforms();
    // The measured time covers Step alone, without the two transform passes.
    if (stepTiming_) {
        const auto start = std::chrono::steady_clock::now();
        world_->Step(static_cast<float>(h), velocityIterations, positionIterations);
        box2dStepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else {
        world_->Step(static_cast<float>(h), velocityIterations, positionIterations);
    }
    // Box2D spends a body's forces in the step; so does the copy kept for Rebuild.
    for (Rigidbody2D* rb : bodies_) rb->pendingForce_ = {};
    // A rebuilt pair that did not touch again in the first step is past.
    rebuiltContacts_.clear();
    SyncTransformsFromBodies();
}

namespace {
// False for a missing collider and for one that is marked destroyed, itself or through its object.
bool Deliverable(Collider2D* c) {
    return c && !c->IsDestroyed() && !c->gameObject().IsDestroyed();
}

// `list` takes a snapshot, as a callback may add or remove components; callbacks never deliver
// callbacks themselves, so one buffer serves every call.
template <class F>
void ForEachReceiver(std::vector<Component*>& list, Collider2D& c, F&& f) {
    list.clear();
    for (auto& comp : c.gameObject().components()) list.push_back(comp.get());
    // The state is checked again for each component, since the callback before it may have
    // destroyed the component or switched off the whole object.
    for (Component* comp : list)
        if (!comp->IsDestroyed() && !c.gameObject().IsDestroyed() && c.gameObject().activeInHierarchy())
            f(*comp);
}
}  // namespace

// Delivers what the step recorded: collision and trigger enters in the order they happened, then
// stays, then exits. Any callback may destroy, disable or unregister things, so colliders are
// looked up by id and checked again between calls.
void PhysicsWorld::PhysicsCallbacks(Application&) {
    // Trigger pairs alone are reason enough to go on, as they are owed a stay even in a step
    // without events.
    if (events_.empty() && triggerPairs_.empty()) return;
    std::vector<Event>& events = delivering_;
    events.clear();
    events.swap(events_);  // a callback's own contacts wait for the next step
    std::set<std::pair<uint32_t, uint32_t>> entered;
    std::vector<std::pair<uint32_t, uint32_t>> exits;

    for (const Event& e : events) {
        // Sorting the ids gives a pair the same key whichever fixture Box2D names first. The key
        // refers to the ids inside e, so the events buffer must not change during the loop.
        const auto key = std::minmax(e.a, e.b);
        Collider2D* a = ColliderById(e.a);
        Collider2D* b = ColliderById(e.b);
        switch (e.kind) {
            case Event::CollisionBegin: {
                if (!Deliverable(a) || !Deliverable(b)) break;
                // Both views are filled in before any callback runs. If a sees normal (1, 0) and
                // relative velocity (-3, 0), b sees (-1, 0) and (3, 0).
                Collision2D toA{&b->gameObject(),      b,       a,        b->attachedRigidbody(),
                                b->gameObject().tag(), e.point, e.normal, e.relativeVelocity};
                Collision2D toB{&a->gameObject(),      a,       b,         a->attachedRigidbody(),
                                a->gameObject().tag(), e.point, -e.normal, -e.relativeVelocity};
                ForEachReceiver(receivers_, *a, [&](Component& c) { c.OnCollisionEnter2D(toA); });
                // Only b is checked again, so b still hears of the collision when a's callback has
                // destroyed a.
                if (Deliverable(b))
                    ForEachReceiver(receivers_, *b, [&](Component& c) { c.OnCollisionEnter2D(toB); });
                break;
            }
            case Event::TriggerBegin: {
                if (!a || !b) break;
                // A pair already known to overlap gets no second enter, for instance when another
                // segment of the same edge collider is touched.
                if (!triggerPairs_.insert(key).second) break;
                entered.insert(key);
                if (Deliverable(a))
                    ForEachReceiver(receivers_, *a, [&](Component& c) { c.OnTriggerEnter2D(*b); });
                if (Deliverable(b) && Deliverable(a))
                    ForEachReceiver(receivers_, *b, [&](Component& c) { c.OnTriggerEnter2D(*a); });
                break;
            }
            case Event::TriggerEnd:
                if (triggerPairs_.erase(key) || entered.erase(key)) exits.push_back(key);
                break;
        }
    }
    // Stay goes to pairs that were already touching before this step.
    const std::vector<std::pair<uint32_t, uint32_t>> staying(triggerPairs_.begin(), triggerPairs_.end());
    for (const auto& key : staying) {
        if (entered.count(key) || !triggerPairs_.count(key)) continue;
        Collider2D* a = ColliderById(key.first);
        Collider2D* b = ColliderById(key.second);
        if (!Deliverable(a) || !Deliverable(b)) continue;
        ForEachReceiver(receivers_, *a, [&](Component& c) { c.OnTriggerStay2D(*b); });
        if (Deliverable(a) && Deliverable(b))
            ForEachReceiver(receivers_, *b, [&](Component& c) { c.OnTriggerStay2D(*a); });
    }
    for (const auto& key : exits) {
        Collider2D* a = ColliderById(key.first);
        Collider2D* b = ColliderById(key.second);
        // Both colliders must still be registered, but each side is told if it can itself receive,
        // even when the other is already marked destroyed.
        if (!a || !b) continue;
        if (Deliverable(a)) ForEachReceiver(receivers_, *a, [&](Component& c) { c.OnTriggerExit2D(*b); });
        if (Deliverable(b)) ForEachReceiver(receivers_, *b, [&](Component& c) { c.OnTriggerExit2D(*a); });
    }
}

namespace {
Collider2D* Owner(const PhysicsWorld& w, b2Fixture* f) {
    return w.ColliderById(static_cast<uint32_t>(f->GetUserData().pointer));
}
// The layer is read from the object at the time of the query, so a changed layer counts at once.
bool Passes(Collider2D* c, b2Fixture* f, LayerMask mask, bool includeTriggers) {
    return c && !c->IsDestroyed() && mask.Contains(c->gameObject().layer()) &&
           (includeTriggers || !f->IsSensor());
}

template <class F>
struct QueryAll : b2QueryCallback {
    F f;
    explicit QueryAll(F fn) : f(std::move(fn)) {}
    // Returning true tells Box2D to go on to the next fixture. The query compares bounding boxes
    // only, so f has to do the exact test.
    bool ReportFixture(b2Fixture* fixture) override {
        f(fixture);
        return true;
    }
};
}  // namespace

// Lists each collider under the point once, lowest id first, even if several of its fixtures
// contain it. The tiny box merely gathers candidates, and TestPoint decides. Edge colliders never
// appear, as they enclose no area.
std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 point, LayerMask mask,
                                                       bool includeTriggers) const {
    std::vector<Collider2D*> out;
    const b2Vec2 at = box2d_units::Of(*this).In(point);
    b2AABB box;
    box.lowerBound = {at.x - 1e-4f, at.y - 1e-4f};
    box.upperBound = {at.x + 1e-4f, at.y + 1e-4f};
    QueryAll q([&](b2Fixture* f) {
        Collider2D* c = Owner(*this, f);
        if (Passes(c, f, mask, includeTriggers) && f->TestPoint(at) &&
            std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    });
    world_->QueryAABB(&q, box);
    std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->colliderId() < y->colliderId(); });
    return out;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                                   bool includeTriggers) const {
    RaycastHit2D hit;
    const Vec2 dir = direction.Normalized();
    // Box2D needs a ray of some length. Without one this becomes a point test at the origin that
    // takes the collider with the lowest id and leaves normal, fraction and distance at zero.
    if (distance <= 0 || dir.SqrLength() == 0) {
        auto all = OverlapPointAll(origin, mask, includeTriggers);
        if (!all.empty()) {
            hit.collider = all.front();
            hit.point = origin;
            hit.centroid = origin;
        }
        return hit;
    }
    const box2d_units::Scale u = box2d_units::Of(*this);
    struct Cb : b2RayCastCallback {
        const PhysicsWorld* w;
        box2d_units::Scale u;
        LayerMask mask;
        bool triggers;
        RaycastHit2D* hit;
        // Fixtures come in no particular order. Returning -1 ignores one, and returning the
        // fraction cuts the ray there, so that later reports can only be nearer and the last one
        // stands. Hits at 0.6 and then 0.25 leave 0.25, which over a distance of 8 becomes 2.
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            Collider2D* c = Owner(*w, f);
            if (!Passes(c, f, mask, triggers)) return -1;
            hit->collider = c;
            hit->point = u.Out(p);
            hit->normal = {n.x, n.y};
            hit->fraction = fraction;
            return fraction;
        }
    } cb;
    cb.w = this;
    cb.u = u;
    cb.mask = mask;
    cb.triggers = includeTriggers;
    cb.hit = &hit;
    const Vec2 end = origin + dir * distance;
    // Box2D does not report a circle or polygon in which the ray starts.
    world_->RayCast(&cb, u.In(origin), u.In(end));
    if (hit) {
        hit.distance = hit.fraction * distance;
        hit.centroid = hit.point;
    }
    return hit;
}

// Finds the colliders a moving circle touches, nearest first. The box around the whole sweep picks
// candidates; circles are then solved directly and other shapes go through Box2D's shape cast. A
// zero direction or a distance of zero or less makes it an overlap test at the origin.
std::vector<RaycastHit2D> PhysicsWorld::CircleCastAll(Vec2 origin, float radius, Vec2 direction,
                                                      float distance, LayerMask mask,
                                                      bool includeTriggers) const {
    const Vec2 u = direction.Normalized();
    const float len = u.SqrLength() == 0 ? 0.f : std::max(0.f, distance);
    const Vec2 end = origin + u * len;
    const box2d_units::Scale units = box2d_units::Of(*this);
    b2AABB box;
    box.lowerBound = units.In(Vec2{std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius});
    box.upperBound = units.In(Vec2{std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius});

    std::vector<RaycastHit2D> hits;
    // Keeps one hit per collider, the earliest, however many fixtures or segments the sweep meets.
    auto keep = [&](Collider2D* c, RaycastHit2D h) {
        for (auto& existing : hits)
            if (existing.collider == c) {
                if (h.fraction < existing.fraction) existing = h;
                return;
            }
        hits.push_back(h);
    };
    b2CircleShape probe;
    probe.m_radius = units.In(radius);
    QueryAll q([&](b2Fixture* f) {
        Collider2D* c = Owner(*this, f);
        if (!Passes(c, f, mask, includeTriggers)) return;
        const b2Transform& xf = f->GetBody()->GetTransform();
        RaycastHit2D h;
        h.collider = c;
        if (f->GetType() == b2Shape::e_circle) {
            // Exact for circles: where the centre line first comes within the summed radii.
            const auto* s = static_cast<const b2CircleShape*>(f->GetShape());
            const Vec2 center = units.Out(b2Mul(xf, s->m_p));
            const float r = units.Out(s->m_radius), sum = r + radius;
            const Vec2 m = origin - center;
            // Solves |m + u * t| = sum for the smaller t. From (0, 0) along (1, 0) with radius 1,
            // towards a circle of radius 1 at (5, 0): sum is 2, b = -5, cc = 21, disc = 4 and t =
            // 5 - 2 = 3. The centre stops at (3, 0) and the contact point is (4, 0).
            const float b = Vec2::Dot(m, u), cc = Vec2::Dot(m, m) - sum * sum;
            float t;
            // A value of zero or less means the circles touch at the start.
            if (cc <= 0) {
                t = 0;
            } else {
                // A positive b means the sweep leads away from the circle; a negative disc below
                // means it passes by.
                if (len == 0 || b > 0) return;
                const float disc = b * b - cc;
                if (disc < 0) return;
                t = -b - std::sqrt(disc);
                if (t > len) return;
            }
            h.centroid = origin + u * t;
            Vec2 n = h.centroid - center;
            // With both centres in one spot there is no direction between them, so the normal
            // faces against the sweep.
            n = n.SqrLength() > 0 ? n.Normalized() : -u;
            h.normal = n;
            h.point = center + n * r;
            h.distance = t;
            h.fraction = len > 0 ? t / len : 0;
            keep(c, h);
            return;
        }
        b2Transform at;
        at.Set(units.In(origin), 0);
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            // Overlap at the start is handled apart from the cast and reported at distance 0, with
            // the origin standing in for the contact point.
            if (b2TestOverlap(f->GetShape(), child, &probe, 0, xf, at)) {
                h.centroid = origin;
                h.point = origin;
                h.normal = -u;
                h.fraction = 0;
                h.distance = 0;
                keep(c, h);
                continue;
            }
            if (len == 0) continue;
            b2ShapeCastInput in;
            in.proxyA.Set(f->GetShape(), child);
            in.proxyB.Set(&probe, 0);
            in.transformA = xf;
            in.transformB = at;
            // Only the probe moves. The cast's lambda is the share of this translation covered at
            // contact, so 0.25 of a length of 8 world units is a distance of 2.
            in.translationB = units.In(u * len);
            b2ShapeCastOutput out;
            if (!b2ShapeCast(&out, &in)) continue;
            h.fraction = out.lambda;
            h.distance = out.lambda * len;
            h.point = units.Out(out.point);
            h.normal = Vec2{out.normal.x, out.normal.y};
            h.centroid = origin + u * h.distance;
            keep(c, h);
        }
    });
    world_->QueryAABB(&q, box);
    // Box2D's query order is not something to rely on; sorting by distance and then id makes the
    // result repeatable.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->colliderId() < b.collider->colliderId();
    });
    return hits;
}

// Condenses position, linear velocity and angle of every body into one number for comparing two
// simulations. It works on the exact bits, so the slightest rounding difference changes it, and
// even 0 and -0 count as different. Body order and the length scale matter too, since values are
// taken in registration order and in Box2D units.
uint64_t PhysicsWorld::StateHash() const {
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        // Bytes are taken lowest first by shifting, which gives the same sequence on machines of
        // either byte order.
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFF;
            h *= 1099511628211ULL;
        }
    };
    for (const Rigidbody2D* rb : bodies_) {
        if (!rb->body_) continue;
        const b2Vec2 p = rb->body_->GetPosition(), v = rb->body_->GetLinearVelocity();
        mix(p.x);
        mix(p.y);
        mix(v.x);
        mix(v.y);
        mix(rb->body_->GetAngle());
    }
    return h;
}

}  // namespace engine

// Box2D times every step, island and time-of-impact query with gettimeofday for its profile
// (b2World::GetProfile), which the game never reads. On virtual machines that clock read costs about as
// much as the query it times: a third of a busy break step went into it. The library reaches its
// timer through the dynamic linker, so these definitions take the place of its own and the profile
// simply reads zero. Nothing in the simulation depends on it.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
// There is nothing to restart, as GetMilliseconds returns 0 whatever the start fields hold.
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0;
}
