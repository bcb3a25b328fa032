/*
 * Pixel rectangle arithmetic for placing, hit-testing and clipping.
 */
#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle in screen pixels: x, y is the top-left corner, y grows downwards.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vec2 size() const { return {width, height}; }
    // The right and bottom edges are outside, so a point on the border of two touching rectangles
    // belongs to one only.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
    static constexpr Rect FromCenter(Vec2 c, Vec2 size) {
        return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    }
    static Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.width, b.x + b.width),
                    y1 = std::min(a.y + a.height, b.y + b.height);
        // Clamping keeps sizes from going negative: spans 0..10 and 20..30 give x0 = 20, x1 = 10
        // and width 0, a rectangle that contains no point.
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
};

}  // namespace engine
