/*
 * Looks up a named builder and runs it with the stored application, returning the object it built.
 */
#include "engine/core/Templates.h"

#include <cassert>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {

GameObject& Templates::Instantiate(std::string_view name, GameObject* parent) {
    auto it = builders_.find(std::string(name));
    assert(it != builders_.end() && "unknown template");
    return it->second(app_, parent);
}

}  // namespace engine
