#pragma once
#include "engine/render/DrawList.h"

namespace engine {

// A drawing backend: shows one frame's draw list. Called once per frame in the Render phase.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Present(const DrawList& list) = 0;
    // What the window shows was lost (exposed, restored, resized): the next Present draws in full even
    // if it would draw the same as the last.
    virtual void Invalidate() {}
};

}  // namespace engine
