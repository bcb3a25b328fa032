#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace engine {

// Base of everything the RenderSystem draws. While active and enabled it is listed in its app's
// DrawableRegistry; each frame the RenderSystem calls Draw in sortingOrder (ties: the order drawables
// were first enabled). Draw appends commands and must not change any state.
// Subclasses that override OnEnable or OnDisable call these versions too.
class Drawable : public Component {
public:
    int sortingOrder = 0;

    virtual DrawSpace space() const { return DrawSpace::World; }
    virtual void Draw(DrawList& out) const = 0;

    uint64_t drawSequence() const { return drawSequence_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class DrawableRegistry;
    uint64_t drawSequence_ = 0;
};

}  // namespace engine
