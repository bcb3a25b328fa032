#pragma once
#include <deque>

#include "engine/render/Drawable.h"

namespace engine {

// A ribbon behind a moving object. After each frame's LateUpdate it remembers where the object was;
// points older than `time` seconds of game time are forgotten. The ribbon tapers from startWidth at
// the object to endWidth at the oldest point and fades from startColor to endColor the same way.
class TrailRenderer : public Drawable {
public:
    struct Point {
        Vec2 position;
        double time;  // game time it was recorded
    };

    double time = 0.4;
    float startWidth = 0.1f;
    float endWidth = 0;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    float minVertexDistance = 0.01f;  // world units the object moves before a new point is kept
    bool emitting = true;

    void Clear() { points_.clear(); }
    const std::deque<Point>& points() const { return points_; }
    void Draw(DrawList& out) const override;

protected:
    void LateUpdate() override;

private:
    std::deque<Point> points_;  // oldest first
};

}  // namespace engine
