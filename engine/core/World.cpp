/*
 * Owns the objects and drives their components through Awake, OnEnable, Start, the per-frame
 * hooks, OnDisable and OnDestroy. Attaching a component runs RefreshActive at once; StartPending
 * later delivers Start and puts the component in the hook lists that Dispatch walks. Destroy only
 * sets flags and queues the target, and Flush does the removal. As callbacks can change the lists
 * while they are walked, Forget nulls slots instead of erasing them, and Compact closes the gaps
 * when no walk counted by dispatching_ is under way.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Application.h"

namespace engine {

World::~World() {
    // Tear down in creation order so OnDestroy sees the same order as a scene unload.
    std::vector<GameObject*> roots;
    for (uint64_t id : order_)
        if (auto it = objects_.find(id); it != objects_.end() && !it->second->parent_)
            roots.push_back(it->second.get());
    for (GameObject* r : roots) {
        MarkDestroyed(*r);
        pendingObjects_.push_back(r->id_);
    }
    Flush();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    const uint64_t id = nextId_++;
    auto object = std::make_unique<GameObject>(*this, std::move(name), id);
    GameObject& ref = *object;
    ref.sceneId_ = currentSceneId_;
    objects_.emplace(id, std::move(object));
    order_.push_back(id);
    if (parent) ref.SetParent(parent, false);
    return ref;
}

// Flags the whole subtree at once, so ById and the lookups built on it stop returning the children
// before Flush removes them.
void World::MarkDestroyed(GameObject& object) {
    object.destroyed_ = true;
    for (GameObject* c : object.children_) MarkDestroyed(*c);
}

void World::Destroy(GameObject& object) {
    // Also true for a child of a destroyed object, which goes with its parent and needs no queue
    // entry.
    if (object.destroyed_) return;
    MarkDestroyed(object);
    pendingObjects_.push_back(object.id_);
}

void World::Destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    pendingComponents_.push_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    // UnloadScene compares the scene id of roots alone, so changing the root's id keeps the whole
    // tree.
    root->sceneId_ = 0;
}

GameObject* World::ById(uint64_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() || it->second->destroyed_ ? nullptr : it->second.get();
}

GameObject* World::Find(std::string_view name) const {
    for (uint64_t id : order_)
        if (GameObject* o = ById(id); o && o->name_ == name && o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (uint64_t id : order_)
        if (GameObject* o = ById(id); o && o->tag_ == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (uint64_t id : order_)
        if (GameObject* o = ById(id); o && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

namespace {
constexpr uint8_t kHookBits[3] = {1, 2, 4};  // Component::kNoFixedUpdate, kNoUpdate, kNoLateUpdate
}  // namespace

void World::ListHooks(Component& c) {
    for (int k = 0; k < 3; ++k) {
        const uint8_t bit = kHookBits[k];
        // A component disabled and enabled again between two walks still has its slot, and the bit
        // keeps it from being listed twice.
        if ((c.emptyHooks_ & bit) || (c.listedHooks_ & bit)) continue;
        HookList& list = hooks_[k];
        // After the last entry made before it (most come back at or near the end).
        size_t at = list.entries.size();
        while (at > 0 && (!list.entries[at - 1] || list.entries[at - 1]->sequence_ > c.sequence_)) --at;
        list.entries.insert(list.entries.begin() + static_cast<std::ptrdiff_t>(at), &c);
        c.listedHooks_ |= bit;
        if (list.walking) {
            // Keeps the walk on the same component. With sequences 1, 4, 7 and the cursor on 4 at
            // slot 1, inserting 2 at slot 1 moves the cursor to 2 and the end from 3 to 4;
            // inserting 5 at slot 2 instead leaves the cursor alone, so 5 is called in this walk.
            if (at <= list.cursor) ++list.cursor;
            if (at <= list.end) ++list.end;
        }
    }
}

void World::Forget(Component* c) {
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    for (auto& list : hooks_)
        std::replace(list.entries.begin(), list.entries.end(), c, static_cast<Component*>(nullptr));
    c->listedHooks_ = 0;
    std::replace(unstarted_.begin(), unstarted_.end(), c, static_cast<Component*>(nullptr));
    componentsDirty_ = true;
}

void World::Compact() {
    if (!componentsDirty_ || dispatching_ > 0) return;
    auto compact = [](std::vector<Component*>& v) {
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    };
    compact(components_);
    for (auto& list : hooks_) compact(list.entries);
    compact(unstarted_);
    componentsDirty_ = false;
}

void World::OnComponentAttached(Component& component) {
    // StartPending reads the frame to delay Start, and ListHooks orders by the sequence; both are
    // set before RefreshActive can call into the component.
    component.createdFrame_ = app_.time().frameCount;
    component.sequence_ = nextSequence_++;
    components_.push_back(&component);
    unstarted_.push_back(&component);
    RefreshActive(component);
}

void World::RefreshActive(Component& c) {
    // Checked again after Awake, which may deactivate or destroy its own object.
    auto live = [&] { return !c.destroyed_ && !c.owner_->destroyed_ && c.owner_->activeInHierarchy(); };
    if (live() && !c.awoken_) {
        // Set before the call, so a nested RefreshActive from inside Awake doesn't run it again;
        // enableDelivered_ below is set early for the same reason.
        c.awoken_ = true;
        c.Awake();
    }
    const bool shouldEnable = c.awoken_ && live() && c.enabled_;
    if (shouldEnable && !c.enableDelivered_) {
        c.enableDelivered_ = true;
        if (c.started_) ListHooks(c);
        c.OnEnable();
    } else if (!shouldEnable && c.enableDelivered_) {
        c.enableDelivered_ = false;
        c.OnDisable();
    }
}

void World::OnObjectDeactivated(GameObject& object) {
    for (auto& c : object.components_) app_.routines().StopAll(c.get());
}

void World::StartPending() {
    const uint64_t frame = app_.time().frameCount;
    ++dispatching_;
    // Components attached by a Start land past n and wait for a later call.
    const size_t n = unstarted_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || !c->enableDelivered_ || c->destroyed_ || c->owner_->destroyed_) continue;
        // A component attached in frame 10 gets Start in frame 11 at the earliest; until then it
        // keeps its slot.
        if (c->createdFrame_ >= frame) continue;
        c->started_ = true;
        // The bookkeeping is done before Start, so c isn't touched after a callback that may have
        // destroyed it.
        unstarted_[i] = nullptr;
        componentsDirty_ = true;
        ListHooks(*c);
        c->Start();
    }
    --dispatching_;
    Compact();
}

void World::Dispatch(FramePhase phase) {
    int k = 0;
    switch (phase) {
        case FramePhase::FixedUpdate:
            k = 0;
            break;
        case FramePhase::Update:
            k = 1;
            break;
        case FramePhase::LateUpdate:
            k = 2;
            break;
        default:
            return;
    }
    const uint8_t bit = kHookBits[k];
    HookList& list = hooks_[k];
    ++dispatching_;
    list.walking = true;
    list.end = list.entries.size();
    for (list.cursor = 0; list.cursor < list.end; ++list.cursor) {
        Component* c = list.entries[list.cursor];
        if (!c) continue;
        if (!c->started_ || !c->enableDelivered_ || c->destroyed_ || c->owner_->destroyed_) {
            // Disabled (or going): out of the list until it runs again.
            list.entries[list.cursor] = nullptr;
            c->listedHooks_ &= static_cast<uint8_t>(~bit);
            componentsDirty_ = true;
            continue;
        }
        switch (k) {
            case 0:
                c->FixedUpdate();
                break;
            case 1:
                c->Update();
                break;
            default:
                c->LateUpdate();
                break;
        }
        // A destroy inside the hook nulls the slot, and c may be gone then; a component coming back
        // during the hook moved the cursor along with its slot.
        if (list.entries[list.cursor] == c && (c->emptyHooks_ & bit)) {
            list.entries[list.cursor] = nullptr;
            c->listedHooks_ &= static_cast<uint8_t>(~bit);
            componentsDirty_ = true;
        }
    }
    list.walking = false;
    --dispatching_;
    Compact();
}

void World::SetPaused(bool paused) {
    const size_t n = components_.size();
    // Disabled components are told too, as long as Awake has run.
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->awoken_) c->OnApplicationPause(paused);
}

void World::Remove(GameObject& object) {
    // A copy, because each Remove takes the child out of object.children_.
    const std::vector<GameObject*> children = object.children_;
    for (GameObject* c : children) Remove(*c);
    // The object's components all get OnDisable before the first OnDestroy. enableDelivered_
    // limits it to those whose OnEnable was delivered.
    for (auto& c : object.components_) {
        if (c->enableDelivered_) {
            c->enableDelivered_ = false;
            c->OnDisable();
        }
    }
    for (auto& c : object.components_) {
        c->destroyed_ = true;
        app_.routines().StopAll(c.get());
        // OnDestroy pairs with Awake: a component on an object that was never active gets neither.
        if (c->awoken_) c->OnDestroy();
        app_.routines().StopAll(c.get());  // OnDestroy must not leave routines behind
        Forget(c.get());
    }
    if (object.parent_) {
        auto& siblings = object.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        object.parent_ = nullptr;
    }
    const uint64_t id = object.id_;
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    // Drops the owning pointer to the object, so Forget has to clear its components from the lists
    // first.
    objects_.erase(id);
}

void World::Flush() {
    // Callbacks may destroy more, so the loop runs until both queues stay empty. Each batch is
    // moved out first, so those calls fill a fresh queue and not the one being walked.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        auto components = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (Component* c : components) {
            // Its object may have gone in the same flush.
            if (std::find(components_.begin(), components_.end(), c) == components_.end()) continue;
            if (c->enableDelivered_) {
                c->enableDelivered_ = false;
                c->OnDisable();
            }
            app_.routines().StopAll(c);
            if (c->awoken_) c->OnDestroy();
            app_.routines().StopAll(c);
            Forget(c);
            auto& list = c->owner_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objects = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (uint64_t id : objects) {
            // A parent destroyed earlier in this batch already took its children.
            if (auto it = objects_.find(id); it != objects_.end()) Remove(*it->second);
        }
    }
    Compact();
}

void World::UnloadScene(uint64_t sceneId) {
    // MarkDestroyed runs no callbacks, so order_ holds still during this loop; removal waits for
    // Flush. Children are skipped because Remove takes them with their root.
    for (uint64_t id : order_) {
        GameObject* o = objects_.at(id).get();
        if (!o->parent_ && o->sceneId_ == sceneId && !o->destroyed_) {
            MarkDestroyed(*o);
            pendingObjects_.push_back(id);
        }
    }
    Flush();
}

}  // namespace engine
