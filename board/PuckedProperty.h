#pragma once
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Carrom {

// The computer opponent's plan for one man: which pocket, from where, how hard it ranks.
struct PuckedProperty {
    engine::GameObject* targetHole = nullptr;
    float distanceFromTargetHole = 0;
    engine::Vec2 hitPosition{};
    engine::Vec2 strickerPosition{};
    float angle = 0;  // degrees
    int priority = 0;
};

}  // namespace Carrom
