/*
 * Keeps the tree's links and activity consistent and tells the world what changed. An object is
 * active only if its own flag and those of its ancestors are on, so SetActive and SetParent sample
 * that result, make their change, then let PropagateActive compare. Attach sets a component's
 * owner before the world hears of it. Removal is left to the world.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, uint64_t id)
    : world_(world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Application& GameObject::app() const {
    return world_.app();
}

// Only the root's id counts, so a child follows its root's scene whatever its own sceneId_ holds.
uint64_t GameObject::sceneId() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->sceneId_;
}

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32);
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    assert(parent != this);
    if (parent == parent_) return;
    // Walks up from the new parent. Meeting this object would close a loop, and walks such as
    // activeInHierarchy would never end.
    for (GameObject* p = parent; p; p = p->parent_) assert(p != this && "parenting cycle");
    const bool wasActive = activeInHierarchy();
    // Position and rotation must be read while the old parent is still linked.
    const Vec3 worldPos = transform_.position();
    const float worldRot = transform_.rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        sceneId_ = world_.currentSceneId();
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    PropagateActive(wasActive);
}

// For "Tray/Slot3" the first pass moves to the child Tray and leaves "Slot3"; the second finds
// that and leaves an empty path. Among equal names the first live child wins, with no
// backtracking.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty() && node) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : node->children_)
            if (c->name_ == part && !c->destroyed_) {
                next = c;
                break;
            }
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never moves node, and gives null rather than this object.
    return const_cast<GameObject*>(node == this ? nullptr : node);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    PropagateActive(wasActive);
}

void GameObject::PropagateActive(bool wasActive) {
    const bool nowActive = activeInHierarchy();
    if (nowActive == wasActive) return;
    // Only the part of the subtree whose own flags are on changes state.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!nowActive) world_.OnObjectDeactivated(*o);
        // Indexed, with the size read again each time, since a hook run by the refresh may attach
        // a component and reallocate the vector.
        for (size_t i = 0; i < o->components_.size(); ++i) world_.RefreshActive(*o->components_[i]);
        for (GameObject* c : o->children_)
            if (c->activeSelf_) stack.push_back(c);
    }
}

void GameObject::Destroy() {
    world_.Destroy(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    world_.OnComponentAttached(c);
}

}  // namespace engine
