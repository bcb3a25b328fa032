#pragma once
#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace Carrom {

// The placement ring drawn about the striker while it can be placed; its sprite is the striker
// design's "power" picture, on the same object.
class StrikerCircleController : public engine::Component {
public:
    void Show();
    void Dismiss();
    bool IsShown() const;

protected:
    void Awake() override;

private:
    engine::SpriteRenderer* sprite_ = nullptr;
};

}  // namespace Carrom
