#pragma once
// The pointer as the board's pieces read it: the mouse or first finger of the app's Input, as a world
// point through the main camera, and the zero-length ray that finds what lies under it.
#include <cstdint>
#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Application;
class Collider2D;
class Input;
}  // namespace engine

namespace Carrom {

struct BoardPointer {
    const engine::Input* input = nullptr;
    engine::Vec2 world{};
};

// Null when the app has no Input service or no camera (a headless board without a person).
std::optional<BoardPointer> ReadBoardPointer(engine::Application& app);

// The collider under `point` that the touch belongs to: `preferred` when it is among them (a piece
// drawn over another is the one the finger is on), else the first found; 0 when nothing is there.
uint32_t ColliderUnderPoint(engine::Application& app, engine::Vec2 point,
                            const engine::Collider2D* preferred);

}  // namespace Carrom
