/*
 * Emits one quad per sprite, splitting the object's scale into a positive size and mirror flags.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

// An explicit size wins over the picture's; with neither the result is zero. A 200-pixel picture
// at 100 pixels per unit and scale -2 is 4 units wide.
Vec2 SpriteRenderer::WorldSize() const {
    Vec2 s{};
    if (size)
        s = *size;
    else if (picture)
        s = Vec2{static_cast<float>(picture->width), static_cast<float>(picture->height)} / pixelsPerUnit;
    const Vec3 scale = transform().lossyScale();
    return {s.x * std::fabs(scale.x), s.y * std::fabs(scale.y)};
}

void SpriteRenderer::Draw(DrawList& out) const {
    if (!picture && !size) return;
    const Vec3 scale = transform().lossyScale();
    DrawCommand c;
    c.kind = DrawKind::Quad;
    c.space = DrawSpace::World;
    c.sortOrder = sortingOrder;
    c.source = gameObject().name();
    c.picture = picture;
    c.color = color;
    c.center = transform().position().xy();
    c.size = WorldSize();
    c.rotation = transform().rotation();
    // A negative scale mirrors the picture, as it would a child hierarchy.
    c.flipX = flipX != (scale.x < 0);
    c.flipY = flipY != (scale.y < 0);
    out.commands.push_back(std::move(c));
}

}  // namespace engine
