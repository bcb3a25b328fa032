/*
 * Copies the presented list, so it outlives the caller's frame.
 */
#include "engine/render/headless/HeadlessRenderer.h"

namespace engine {

void HeadlessRenderer::Present(const DrawList& list) {
    last_ = list;
    ++presented_;
}

}  // namespace engine
