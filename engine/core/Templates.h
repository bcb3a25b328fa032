#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Application;
class GameObject;

// Named recipes that build an object tree (the game's prefabs).
class Templates {
public:
    using Builder = std::function<GameObject&(Application&, GameObject* parent)>;
    explicit Templates(Application& app) : app_(app) {}
    void Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }
    bool Has(std::string_view name) const { return builders_.count(std::string(name)) != 0; }
    // Builds the named template under `parent` (or as a root). Asserts the name is registered.
    GameObject& Instantiate(std::string_view name, GameObject* parent = nullptr);

private:
    Application& app_;
    std::unordered_map<std::string, Builder> builders_;
};

}  // namespace engine
