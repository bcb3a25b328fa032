#pragma once
// The order of one frame, written once. Application::Frame follows it and the lifecycle test checks it.
//
//  1. BeginFrame      systems poll the outside world (window events, input, HTTP transfers) and the
//                     main-thread action queue runs what other threads queued; a pending scene load
//                     happens here.
//  2. Start           components created in an earlier frame that are active and enabled get Start().
//  3. Fixed steps     while the accumulated game time holds a fixed step (at most maxFixedStepsPerFrame):
//                       a. FixedUpdate() of every active, enabled component
//                       b. physics step (contacts and triggers are only buffered while Box2D runs)
//                       c. buffered contact-begin and trigger enter / stay / exit callbacks
//                       d. routines waiting for the next fixed step
//                       e. objects destroyed so far are removed
//  4. Update          Update() of every active, enabled component
//  5. Routines        routines whose wait (next frame, game seconds, real seconds, condition) is over
//  6. LateUpdate      LateUpdate() of every active, enabled component
//  7. Destroy flush   objects and components destroyed during the frame are removed
//  8. Render          systems draw what the frame left; drawing reads state and never changes it
//
// Component lifecycle: Awake when the component first exists on an object that is active in the
// hierarchy (else at the object's first activation), OnEnable right after and on every re-enable,
// Start in step 2 of the next frame, OnDisable when it or its object stops being active, OnDestroy when
// it is removed. Deactivating an object ends every routine of its components.
namespace engine {

enum class FramePhase {
    BeginFrame,
    Start,
    FixedUpdate,
    PhysicsStep,
    PhysicsCallbacks,
    FixedRoutines,
    Update,
    Routines,
    LateUpdate,
    DestroyFlush,
    Render,
};

}  // namespace engine
