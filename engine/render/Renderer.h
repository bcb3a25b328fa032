#pragma once
#include "engine/render/DrawList.h"

namespace engine {

// A drawing backend: shows one frame's draw list. Called once per frame in the Render phase.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Present(const DrawList& list) = 0;
};

}  // namespace engine
