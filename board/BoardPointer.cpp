/*
 * Turns the app's pointer into a world point and picks the collider beneath such a point. Both
 * functions look up their services on each call and return an empty result when one is absent, so
 * callers must check for that.
 */
#include "board/BoardPointer.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace Carrom {

std::optional<BoardPointer> ReadBoardPointer(engine::Application& app) {
    const auto* input = app.Find<engine::Input>();
    if (!input) return std::nullopt;
    const engine::Camera* camera = engine::Camera::Main(app);
    if (!camera) return std::nullopt;
    return BoardPointer{input, camera->ScreenToWorld(input->pointerPosition())};
}

uint32_t ColliderUnderPoint(engine::Application& app, engine::Vec2 point,
                            const engine::Collider2D* preferred) {
    const auto* physics = app.Find<engine::PhysicsWorld>();
    if (!physics) return 0;
    const auto hits = physics->OverlapPointAll(point);
    if (hits.empty()) return 0;
    for (const engine::Collider2D* c : hits)
        if (c == preferred) return c->colliderId();
    return hits.front()->colliderId();
}

}  // namespace Carrom
