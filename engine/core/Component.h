#pragma once
// Base of everything attached to a GameObject. The lifecycle order is documented in FrameOrder.h.
//
// Hooks are called by the World only, on the main thread:
//   Awake        first time the component exists on an object active in the hierarchy
//   OnEnable     after Awake and on every re-enable (component enabled and object active)
//   Start        once, in the Start phase of the frame after creation, before its first Update
//   FixedUpdate  every physics step, before the step
//   Update       every frame
//   LateUpdate   every frame, after the routines
//   OnDisable    when it stops being active and enabled, and before OnDestroy
//   OnDestroy    when the component or its object is removed at the end of a step
//   OnApplicationPause(paused)
//   OnCollisionEnter2D / OnTriggerEnter2D / Stay / Exit: buffered physics callbacks after each step
#include <memory>

#include "engine/coro/Routine.h"

namespace engine {

class Application;
class GameObject;
class Transform;
class World;
class Collider2D;
struct Collision2D;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Application& app() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }

    // Routines end when this component is destroyed or its object stops being active.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Expires when the component is destroyed: lets asynchronous work (HTTP callbacks, queued actions)
    // drop its result when its owner is gone.
    std::weak_ptr<const void> LifetimeToken() const { return lifetime_; }

    template <class T>
    T* GetComponent() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The world calls these only on components that override them: the defaults note that they ran,
    // and a component whose default ran is not called for that phase again. So an override must not
    // call Component's own.
    virtual void FixedUpdate() { emptyHooks_ |= kNoFixedUpdate; }
    virtual void Update() { emptyHooks_ |= kNoUpdate; }
    virtual void LateUpdate() { emptyHooks_ |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

public:
    // Physics callbacks, delivered after the step (never while Box2D is locked).
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

private:
    friend class GameObject;
    friend class World;

    static constexpr uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;

    GameObject* owner_ = nullptr;
    uint64_t sequence_ = 0;    // creation order across the world
    uint8_t emptyHooks_ = 0;   // kNo… bits: hooks found to be Component's own
    uint8_t listedHooks_ = 0;  // kNo… bits: hook lists the world holds this component in
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;  // OnEnable sent and OnDisable not yet
    bool destroyed_ = false;
    uint64_t createdFrame_ = 0;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace engine

#include "engine/core/GameObject.h"
