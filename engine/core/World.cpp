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

void World::MarkDestroyed(GameObject& object) {
    object.destroyed_ = true;
    for (GameObject* c : object.children_) MarkDestroyed(*c);
}

void World::Destroy(GameObject& object) {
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

std::vector<Component*>& World::HookList(FramePhase phase) {
    return hooks_[phase == FramePhase::FixedUpdate ? 0 : phase == FramePhase::Update ? 1 : 2];
}

void World::Forget(Component* c) {
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    for (auto& list : hooks_) std::replace(list.begin(), list.end(), c, static_cast<Component*>(nullptr));
    std::replace(unstarted_.begin(), unstarted_.end(), c, static_cast<Component*>(nullptr));
    componentsDirty_ = true;
}

void World::Compact() {
    if (!componentsDirty_ || dispatching_ > 0) return;
    auto compact = [](std::vector<Component*>& v) {
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    };
    compact(components_);
    for (auto& list : hooks_) compact(list);
    compact(unstarted_);
    componentsDirty_ = false;
}

void World::OnComponentAttached(Component& component) {
    component.createdFrame_ = app_.time().frameCount;
    components_.push_back(&component);
    for (auto& list : hooks_) list.push_back(&component);
    unstarted_.push_back(&component);
    RefreshActive(component);
}

void World::RefreshActive(Component& c) {
    auto live = [&] { return !c.destroyed_ && !c.owner_->destroyed_ && c.owner_->activeInHierarchy(); };
    if (live() && !c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    const bool shouldEnable = c.awoken_ && live() && c.enabled_;
    if (shouldEnable && !c.enableDelivered_) {
        c.enableDelivered_ = true;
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
    const size_t n = unstarted_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || !c->enableDelivered_ || c->destroyed_ || c->owner_->destroyed_) continue;
        if (c->createdFrame_ >= frame) continue;
        c->started_ = true;
        unstarted_[i] = nullptr;
        componentsDirty_ = true;
        c->Start();
    }
    --dispatching_;
    Compact();
}

void World::Dispatch(FramePhase phase) {
    uint8_t empty = 0;
    switch (phase) {
        case FramePhase::FixedUpdate:
            empty = Component::kNoFixedUpdate;
            break;
        case FramePhase::Update:
            empty = Component::kNoUpdate;
            break;
        case FramePhase::LateUpdate:
            empty = Component::kNoLateUpdate;
            break;
        default:
            return;
    }
    std::vector<Component*>& list = HookList(phase);
    ++dispatching_;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enableDelivered_ || c->destroyed_ || c->owner_->destroyed_) continue;
        switch (phase) {
            case FramePhase::FixedUpdate:
                c->FixedUpdate();
                break;
            case FramePhase::Update:
                c->Update();
                break;
            default:
                c->LateUpdate();
                break;
        }
        // A destroy inside the hook nulls the slot, and c may be gone then.
        if (list[i] == c && (c->emptyHooks_ & empty)) {
            list[i] = nullptr;
            componentsDirty_ = true;
        }
    }
    --dispatching_;
    Compact();
}

void World::SetPaused(bool paused) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->awoken_) c->OnApplicationPause(paused);
}

void World::Remove(GameObject& object) {
    const std::vector<GameObject*> children = object.children_;
    for (GameObject* c : children) Remove(*c);
    for (auto& c : object.components_) {
        if (c->enableDelivered_) {
            c->enableDelivered_ = false;
            c->OnDisable();
        }
    }
    for (auto& c : object.components_) {
        c->destroyed_ = true;
        app_.routines().StopAll(c.get());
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
    objects_.erase(id);
}

void World::Flush() {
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
