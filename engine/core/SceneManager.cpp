/*
 * Switches scenes in two steps: a request only records an operation, and ProcessPending later
 * unloads the old scene, builds the new one and reports it.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::Register(std::string name, Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::Has(std::string_view name) const {
    return builders_.count(std::string(name)) != 0;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = std::string(name);
    // An unknown name leaves an earlier pending request in place.
    if (!Has(name)) {
        LogError("scene '" + op->sceneName + "' is not registered");
        return op;
    }
    pending_ = op;
    return op;
}

void SceneManager::ProcessPending() {
    if (!pending_) return;
    // Taken out before the builder and callbacks run, so a load they request is kept for the next
    // call.
    auto op = std::move(pending_);
    pending_.reset();
    World& world = app_.world();
    world.UnloadScene(world.currentSceneId());
    world.SetCurrentSceneId(++nextSceneId_);
    activeName_ = op->sceneName;
    // The lookup cannot miss: LoadSceneAsync checked the name, and builders are never removed.
    builders_.at(op->sceneName)(app_);
    op->progress = 1;
    op->isDone = true;
    auto callbacks = sceneLoaded;  // a callback may register another
    for (auto& cb : callbacks) cb(activeName_);
}

}  // namespace engine
