/*
 * Records where the object has been and draws that history as a chain of line segments. LateUpdate
 * trims and extends the point queue; Draw reads it unchanged, ageing both ends of a segment
 * against the current game time.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace engine {

void TrailRenderer::LateUpdate() {
    const double now = app().time().time;
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    // Expiry has already run, so a trail that stops emitting still drains away.
    if (!emitting) return;
    const Vec2 p = transform().position().xy();
    if (points_.empty() || Vec2::Distance(points_.back().position, p) >= minVertexDistance)
        points_.push_back({p, now});
    else
        points_.back().time = now;  // resting: the newest point stays fresh instead of piling up
}

void TrailRenderer::Draw(DrawList& out) const {
    if (points_.size() < 2 || time <= 0) return;
    const double now = app().time().time;
    auto at = [&](const Point& p, float& width, Color& color) {
        // With time 0.4, a point 0.1 s old gives 0.25: a quarter of the way to the end width and
        // colour.
        const float t = Clamp01(static_cast<float>((now - p.time) / time));
        width = Lerp(startWidth, endWidth, t);
        color = {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
                 Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)};
    };
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        float w0, w1;
        Color c0, c1;
        at(points_[i], w0, c0);
        at(points_[i + 1], w1, c1);
        DrawCommand c;
        c.kind = DrawKind::Line;
        c.space = DrawSpace::World;
        c.sortOrder = sortingOrder;
        c.source = gameObject().name();
        c.from = points_[i + 1].position;  // newest end first so color is the brighter end
        c.to = points_[i].position;
        c.width = (w0 + w1) / 2;
        c.color = c1;
        c.endColor = c0;
        out.commands.push_back(std::move(c));
    }
}

}  // namespace engine
