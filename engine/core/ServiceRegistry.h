#pragma once
#include <cassert>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Type-keyed services and per-application singletons. One registry per Application, never global.
// Register<T> hands ownership over; Provide<T> records an object owned elsewhere (a scene component
// acting as the scene's singleton) and is undone with Withdraw<T>(ptr).
class ServiceRegistry {
public:
    template <class T>
    T& Register(std::shared_ptr<T> service) {
        T& ref = *service;
        entries_[typeid(T)] = std::shared_ptr<void>(std::move(service));
        return ref;
    }
    template <class T>
    void Provide(T* object) {
        entries_[typeid(T)] = std::shared_ptr<void>(object, [](void*) {});
    }
    // Removes T only if it is still `object`, so a later copy's registration survives an earlier one's
    // teardown.
    template <class T>
    void Withdraw(T* object) {
        auto it = entries_.find(typeid(T));
        if (it != entries_.end() && it->second.get() == object) entries_.erase(it);
    }
    template <class T>
    T* Find() const {
        auto it = entries_.find(typeid(T));
        return it == entries_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& Get() const {
        T* t = Find<T>();
        assert(t && "service not registered");
        return *t;
    }
    void Clear() { entries_.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

}  // namespace engine
