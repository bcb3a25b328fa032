#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameOrder.h"

namespace engine {

class Application;

// Every object of one Application: creation, lookup, lifecycle dispatch and deferred destruction.
// Objects belong to the scene that was active when their root was created, or to none (id 0) when
// kept across loads.
class World {
public:
    explicit World(Application& app) : app_(app) {}
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Application& app() const { return app_; }

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    GameObject* ById(uint64_t id) const;
    GameObject* Find(std::string_view name) const;        // active objects only
    GameObject* FindWithTag(std::string_view tag) const;  // active objects only
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c);
                t && !c->IsDestroyed() && (includeInactive || c->gameObject().activeInHierarchy()))
                return t;
        return nullptr;
    }
    size_t ObjectCount() const { return objects_.size(); }

    // Frame loop (Application only).
    void StartPending();
    void Dispatch(FramePhase phase);  // FixedUpdate, Update or LateUpdate
    void Flush();                     // removes what was destroyed
    void SetPaused(bool paused);
    void UnloadScene(uint64_t sceneId);
    uint64_t currentSceneId() const { return currentSceneId_; }
    void SetCurrentSceneId(uint64_t id) { currentSceneId_ = id; }

    // Called by GameObject.
    void OnComponentAttached(Component& component);
    void RefreshActive(Component& component);  // deliver Awake/OnEnable/OnDisable as state changed
    void OnObjectDeactivated(GameObject& object);

private:
    void MarkDestroyed(GameObject& object);
    void Remove(GameObject& object);

    Application& app_;
    std::unordered_map<uint64_t, std::unique_ptr<GameObject>> objects_;
    std::vector<uint64_t> order_;       // creation order, for deterministic lookups
    void Forget(Component* component);  // nulls it in every list
    void Compact();
    // Puts a component that can now run (started and enabled) into the hook lists it belongs in.
    void ListHooks(Component& component);

    std::vector<Component*> components_;  // creation order; nulls compacted by Flush
    // Per phase (FixedUpdate, Update, LateUpdate), the started and enabled components that may do
    // something in it, in creation order. A component leaves a list once its hook turns out to be
    // Component's empty one (most components have none), and while it is disabled; so a frame calls
    // exactly the hooks the old walk over every component called, in the same order.
    struct HookList {
        std::vector<Component*> entries;
        // While the list is walked: the slot being called and the end of the walk. A component that
        // comes back in the middle of a walk is called in it if it sits after the current slot.
        size_t cursor = 0, end = 0;
        bool walking = false;
    };
    HookList hooks_[3];
    uint64_t nextSequence_ = 1;
    std::vector<Component*> unstarted_;     // creation order: Start not delivered yet
    int dispatching_ = 0;                   // lists are only compacted outside of a walk over them
    std::vector<uint64_t> pendingObjects_;  // ids: a pointer may be gone by the flush
    std::vector<Component*> pendingComponents_;
    uint64_t nextId_ = 1;
    uint64_t currentSceneId_ = 1;
    bool componentsDirty_ = false;
};

}  // namespace engine
