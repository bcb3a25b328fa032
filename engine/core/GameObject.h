/*
 * Holds one node of the scene tree: its identity, activity flags, transform, links and the
 * components it owns. Component.h includes this header at its end and this one includes
 * Component.h at its top, so either can come first and Component is complete before the templates
 * here use it. AddComponent builds a component and hands it to Attach. The lookups scan
 * components_, pass over destroyed ones and, in the InChildren forms, recurse through children_.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Application;
class Component;
class World;

// A named object in the scene tree. Owned by the World; hold it by reference only while it is alive,
// and by id (World::ById) across frames. Destroy() marks it; it is removed at the end of the step.
class GameObject {
public:
    GameObject(World& world, std::string name, uint64_t id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // Finds a descendant by a slash-separated path of names ("Tray/Slot3").
    GameObject* Find(std::string_view path) const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    bool IsDestroyed() const { return destroyed_; }
    void Destroy();

    World& world() const { return world_; }
    Application& app() const;
    uint64_t sceneId() const;

    // The constructor of T runs before Attach sets the owner, so it must not call gameObject() or
    // app(); such work belongs in Awake. The returned reference survives growth of components_,
    // because the vector moves pointers, not components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // The cast also matches types derived from T. The earliest attached live match wins, enabled
    // or not.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    // Searches depth first: this object, then each child's whole subtree before the next child.
    // Without includeInactive, an inactive object ends its branch.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* c : children_)
            if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends to out without clearing it, so several calls can gather into one vector.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (GameObject* c : children_) c->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool wasActive);

    World& world_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    Transform transform_;
    GameObject* parent_ = nullptr;
    // Non-owning links, kept in step with each child's parent_ by SetParent.
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    uint64_t sceneId_ = 0;  // 0: kept across scene loads
};

// Defined here because it needs the complete GameObject, which is only forward declared where
// Component is defined.
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace engine
