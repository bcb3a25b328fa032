#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Application;

struct SceneLoadOperation {
    std::string sceneName;
    bool isDone = false;
    float progress = 0;  // 0 until the load happens, then 1
};

// Scenes are registered by name with a builder that creates their objects. A load is asynchronous:
// it happens at the start of the next frame, after which every object of the previous scene is gone
// and those kept across loads remain.
class SceneManager {
public:
    using Builder = std::function<void(Application&)>;
    explicit SceneManager(Application& app) : app_(app) {}

    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;
    // Returns the pending operation; an unknown name yields an operation that never completes and is
    // logged once. A second request before the first happens replaces it.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    const std::string& activeSceneName() const { return activeName_; }

    // Called after each load with the new scene's name.
    std::vector<std::function<void(const std::string&)>> sceneLoaded;

    void ProcessPending();  // Application only

private:
    Application& app_;
    std::unordered_map<std::string, Builder> builders_;
    std::shared_ptr<SceneLoadOperation> pending_;
    std::string activeName_;
    uint64_t nextSceneId_ = 1;
};

}  // namespace engine
