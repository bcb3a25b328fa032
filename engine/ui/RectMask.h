#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips everything below its element to the element's rect, for drawing and for hit tests (a scroll
// list's viewport).
class RectMask : public Component {};

}  // namespace engine
