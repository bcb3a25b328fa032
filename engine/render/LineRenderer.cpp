/*
 * Turns the segment into one Line command, bringing local end points into world space first.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void LineRenderer::Draw(DrawList& out) const {
    DrawCommand c;
    c.kind = DrawKind::Line;
    c.space = DrawSpace::World;
    c.sortOrder = sortingOrder;
    c.source = gameObject().name();
    c.from = useWorldSpace ? start : transform().TransformPoint(Vec3{start}).xy();
    c.to = useWorldSpace ? end : transform().TransformPoint(Vec3{end}).xy();
    // Passed on unscaled: the object's scale moves local end points but does not thicken the line.
    c.width = width;
    c.color = color;
    c.endColor = endColor;
    out.commands.push_back(std::move(c));
}

}  // namespace engine
