#pragma once
// Vectors, colours and signed distance functions for the art generator.
//
// Every shape is a signed distance in pixels (negative inside). Coverage() turns a distance into the
// fraction of a pixel the shape covers, which is how all edges get their anti-aliasing: a one-pixel ramp
// centred on the outline.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace carrom::artgen {

inline constexpr double Pi = std::numbers::pi;

struct Vec2 {
    double x = 0;
    double y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double s) {
    return {a.x * s, a.y * s};
}
inline Vec2 operator*(double s, Vec2 a) {
    return {a.x * s, a.y * s};
}
inline double Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline double Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline double Length(Vec2 a) {
    return std::sqrt(Dot(a, a));
}
inline Vec2 Normalized(Vec2 a) {
    const double l = Length(a);
    return l > 0 ? a * (1.0 / l) : Vec2{};
}
// Angle in radians measured clockwise on screen (y grows downwards), 0 pointing right.
inline Vec2 Polar(double radius, double angle) {
    return {radius * std::cos(angle), radius * std::sin(angle)};
}
inline Vec2 Rotate(Vec2 v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

inline double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
inline double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

inline constexpr Color Rgb(std::uint32_t hex, double alpha = 1.0) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}
inline Color WithAlpha(Color c, double a) {
    return {c.r, c.g, c.b, a};
}
inline Color Mix(Color a, Color b, double t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
// Multiplies the colour channels (not alpha); above 1 brightens, below 1 darkens.
inline Color Scale(Color c, double k) {
    return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a};
}
inline Color Lighten(Color c, double t) {
    return Mix(c, Color{1, 1, 1, c.a}, t);
}
inline Color Darken(Color c, double t) {
    return Mix(c, Color{0, 0, 0, c.a}, t);
}
// Source-over of b on a, both straight alpha.
inline Color Over(Color a, Color b) {
    const double outA = b.a + a.a * (1 - b.a);
    if (outA <= 0) return {0, 0, 0, 0};
    auto ch = [&](double ca, double cb) { return (cb * b.a + ca * a.a * (1 - b.a)) / outA; };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), outA};
}
// Paints `top` over `base` where the shape at distance d covers the pixel.
inline double Coverage(double d) {
    return Clamp01(0.5 - d);
}
inline Color Layer(Color base, double d, Color top) {
    return Over(base, WithAlpha(top, top.a * Coverage(d)));
}

namespace sdf {

inline double Circle(Vec2 p, Vec2 c, double r) {
    return Length(p - c) - r;
}

inline double Ring(Vec2 p, Vec2 c, double r, double halfWidth) {
    return std::abs(Length(p - c) - r) - halfWidth;
}

// A capsule: the segment a-b thickened by halfWidth, with round ends.
inline double Segment(Vec2 p, Vec2 a, Vec2 b, double halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    const double len2 = Dot(ba, ba);
    const double h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0;
    return Length(pa - ba * h) - halfWidth;
}

// Box centred at c with half extents `half`, corners rounded by `radius`.
inline double Box(Vec2 p, Vec2 c, Vec2 half, double radius = 0) {
    const Vec2 q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
    const Vec2 outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0) - radius;
}

// Exact distance to a simple polygon (any winding).
inline double Polygon(Vec2 p, std::span<const Vec2> v) {
    double d = Dot(p - v[0], p - v[0]);
    double s = 1.0;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A stroked arc of radius r from angle a0 to a1 (radians, a0 < a1), round ends.
inline double Arc(Vec2 p, Vec2 c, double r, double halfWidth, double a0, double a1) {
    const Vec2 q = p - c;
    double ang = std::atan2(q.y, q.x);
    const double mid = 0.5 * (a0 + a1);
    while (ang < mid - Pi) ang += 2 * Pi;
    while (ang > mid + Pi) ang -= 2 * Pi;
    if (ang >= a0 && ang <= a1) return std::abs(Length(q) - r) - halfWidth;
    const Vec2 e0 = c + Polar(r, a0), e1 = c + Polar(r, a1);
    return std::min(Length(p - e0), Length(p - e1)) - halfWidth;
}

// Heart with its point at the bottom; `size` is roughly its height, c its centre.
inline double Heart(Vec2 p, Vec2 c, double size) {
    Vec2 q = (p - c) * (1.0 / size);
    q.y = -q.y + 0.5;  // unit heart spans y 0 (tip) .. ~1 (lobes), y up
    q.x = std::abs(q.x);
    auto dot2 = [](Vec2 v) { return Dot(v, v); };
    double d;
    if (q.y + q.x > 1.0) {
        d = std::sqrt(dot2(q - Vec2{0.25, 0.75})) - std::sqrt(2.0) / 4.0;
    } else {
        const double m = 0.5 * std::max(q.x + q.y, 0.0);
        d = std::sqrt(std::min(dot2(q - Vec2{0.0, 1.0}), dot2(q - Vec2{m, m}))) * (q.x - q.y > 0 ? 1 : -1);
    }
    return d * size;
}

inline double Union(double a, double b) {
    return std::min(a, b);
}
inline double Intersect(double a, double b) {
    return std::max(a, b);
}
inline double Subtract(double a, double b) {
    return std::max(a, -b);
}

}  // namespace sdf

// Points of an n-pointed star, first tip at `rotation` (radians; -Pi/2 points up).
inline std::vector<Vec2> StarPoints(Vec2 c, double outer, double inner, int points,
                                    double rotation = -Pi / 2) {
    std::vector<Vec2> v;
    v.reserve(points * 2);
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        v.push_back(c + Polar(r, rotation + i * Pi / points));
    }
    return v;
}

// Regular polygon with n corners, first corner at `rotation`.
inline std::vector<Vec2> RegularPolygon(Vec2 c, double radius, int n, double rotation = -Pi / 2) {
    std::vector<Vec2> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v.push_back(c + Polar(radius, rotation + i * 2 * Pi / n));
    return v;
}

}  // namespace carrom::artgen
