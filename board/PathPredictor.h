#pragma once
// The aim line: a straight segment from the striker's centre to this object, with an arrow head.
// Lives on a child of the striker (so its local y is the shot direction once the striker is turned)
// next to a LineRenderer; its first child is the head. The striker drives it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class LineRenderer;
class SpriteRenderer;
}  // namespace engine

namespace Carrom {

class PathPredictor : public engine::Component {
public:
    engine::GameObject* head = nullptr;
    engine::LineRenderer* lineRenderer = nullptr;
    engine::Vec3 defaultPathIndicatorLocalPosition{};
    engine::Vec2 defaultLineRenderPosition1{};
    engine::Vec2 defaultLineRenderPosition2{};
    engine::SpriteRenderer* spriteRenderer = nullptr;

    // Head back to its default place, line from the striker's centre, line and sprite on.
    void Show();
    // Head back, line end back to its default, line and sprite off.
    void Hide();
    bool IsShown() const;

protected:
    void Awake() override;
};

}  // namespace Carrom
