/*
 * Appends a text command for a non-empty string, preceded by a copy in the shadow colour when that
 * is not fully transparent.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"

namespace engine {

void Text::Emit(const UiDrawContext& ctx) const {
    if (text.empty()) return;
    const Rect r = ctx.scale.ToScreen(ctx.rect);
    auto emit = [&](Vec2 offset, Color c) {
        DrawCommand cmd;
        cmd.kind = DrawKind::Text;
        cmd.text = text;
        // The offset is in design pixels: 2 at element scale 1.5 and canvas scale 2 moves the copy
        // 6 pixels.
        cmd.center =
            r.center() + Vec2{offset.x * ctx.elementScale.x, offset.y * ctx.elementScale.y} * ctx.scale.scale;
        cmd.size = r.size();
        cmd.fontSize = fontSize * ctx.scale.scale * ctx.elementScale.y;
        cmd.color = {c.r * ctx.tint.r, c.g * ctx.tint.g, c.b * ctx.tint.b, c.a * ctx.tint.a};
        cmd.alignment = alignment;
        cmd.bold = bold;
        cmd.wrap = wrap;
        ctx.out.commands.push_back(std::move(cmd));
    };
    if (shadowColor.a > 0) emit(shadowOffset, shadowColor);
    emit({}, color);
}

}  // namespace engine
