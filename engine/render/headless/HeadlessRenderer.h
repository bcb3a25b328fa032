#pragma once
#include <cstdint>

#include "engine/render/Renderer.h"

namespace engine {

// Draws nothing and needs neither a window nor fonts; keeps the last frame's draw list so tests can
// read what would have been drawn.
class HeadlessRenderer : public Renderer {
public:
    void Present(const DrawList& list) override;
    const DrawList& last() const { return last_; }
    uint64_t presentedFrames() const { return presented_; }

private:
    DrawList last_;
    uint64_t presented_ = 0;
};

}  // namespace engine
