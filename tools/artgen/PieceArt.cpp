// Men, striker faces and striker rings.
//
// Sections: men (turned discs); striker designs (one face function per design name); rings ("power"
// pictures) in each design's colours.
//
// Every piece is a disc touching its picture's edges (see BoardGeometry.h): the game sizes the picture to
// the piece's diameter.

#include "tools/artgen/Art.h"
#include "tools/artgen/Materials.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace carrom::artgen {

namespace {

// ---------------------------------------------------------------------------------------------------------
// Men

struct Groove {
    double at;     // radius, fraction of the disc's radius
    double width;  // half-width, same units
    double depth;  // slope inside the groove
};

// Slope of a turned disc's top at radius t (0..1): a rounded rim and V-shaped grooves.
double TurnedSlope(double t, std::span<const Groove> grooves, double rimStart) {
    double slope = 0;
    if (t > rimStart) {
        const double k = (t - rimStart) / (1.0 - rimStart);
        // The edge falls away ever more steeply: with rimStart 0.88, t = 0.94 gives k = 0.5 and a
        // slope of -0.65, and t = 1 gives -2.6. A rimStart above the largest t turns the rounding
        // off.
        slope -= 2.6 * k * k;
    }
    for (const Groove& g : grooves) {
        const double u = (t - g.at) / g.width;
        // The inner wall goes down as the radius grows and the outer wall comes back up, hence the
        // change of sign at u = 0. For the groove at 0.80 (half-width 0.035, depth 1.1), t =
        // 0.7825 gives u = -0.5 and a slope of -1.1 * 0.75 = -0.825. The width is a divisor and
        // must not be zero.
        if (std::abs(u) < 1.0) slope += (u < 0 ? -g.depth : g.depth) * (1.0 - std::abs(u) * 0.5);
    }
    return slope;
}

void DrawMan(ArtContext& ctx, const char* name, Color light, Color dark, std::uint32_t seed, double gloss) {
    constexpr int Size = 128;
    Canvas c(Size, Size);
    const Vec2 o = c.Centre();
    const double r = Size / 2.0 - 0.4;
    const Noise noise(seed);
    static constexpr std::array<Groove, 4> grooves{Groove{0.80, 0.035, 1.1}, Groove{0.58, 0.03, 0.9},
                                                   Groove{0.36, 0.03, 0.8}, Groove{0.12, 0.03, 0.7}};
    const WoodLook look{light, dark, 6.0, 0.5, 0.14, 0.08, 2.0};
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Circle(p, o, r); },
        [&](Vec2 p) {
            // The look and the slope both work from the centre: q gives the grain position and the
            // lighting direction, and t the fraction of the radius that TurnedSlope expects.
            // Tripling q packs the grain tighter, so a ringSpacing of 6 comes out as lines about 2
            // pixels apart.
            const Vec2 q = p - o;
            const double t = Length(q) / r;
            Color base = WoodAt(noise, look, q.x * 3.0, q.y * 3.0 + 200.0);
            // A lathe leaves the rings between grooves slightly different in tone.
            base = Scale(base, 1.0 + 0.04 * std::sin(t * 34.0));
            return ShadeSlope(base, TurnedSlope(t, grooves, 0.88), Normalized(q), gloss);
        });
    ctx.out.Picture(name, c);
}

// ---------------------------------------------------------------------------------------------------------
// Strikers

constexpr int StrikerSize = 256;
constexpr double StrikerRadius = StrikerSize / 2.0 - 0.4;
constexpr double FaceRadius = StrikerRadius * 0.84;  // inside the rim

// A face: colour at q, measured in pixels from the striker's centre (y down).
using Face = std::function<Color(Vec2 q)>;

struct StrikerDesign {
    // Ends the path of both pictures made from this design, the striker and its ring.
    const char* name;
    Color rim;
    Color accent;  // the ring picture's main colour
    // Called for each pixel up to one pixel beyond FaceRadius, so Length(q) / FaceRadius can reach
    // about 1.01. It must depend on q alone, or neighbouring pixels would not fit together.
    Face face;
};

double Angle(Vec2 q) {
    return std::atan2(q.y, q.x);
}

// Repeats the angle into a wedge of `count` equal parts, returning the point rotated into the first one
// (centred on angle 0), so one shape can be drawn `count` times around the centre.
Vec2 FoldAngle(Vec2 q, int count) {
    const double wedge = 2 * Pi / count;
    double a = Angle(q);
    // Subtracting the nearest whole number of wedges leaves an angle within half a wedge of zero.
    // With count 5 a wedge is 72 degrees, so 100 degrees rounds to one wedge and becomes 28.
    // Nothing is mirrored, so a lopsided shape keeps its handedness, and anything wider than the
    // wedge is cut at its border.
    a -= wedge * std::round(a / wedge);
    return Polar(Length(q), a);
}

// A petal: a lens between two circles, lying on the positive x axis from r0 to r1, `width` wide.
double Petal(Vec2 q, double r0, double r1, double width) {
    const double half = (r1 - r0) / 2, mid = (r0 + r1) / 2;
    // Follows from half^2 + (rr - width / 2)^2 = rr^2. With r0 = 0, r1 = 8 and width 4, half is 4,
    // rr is (16 + 4) / 4 = 5 and off is 3, so both tips lie exactly 5 from each centre. The width
    // must be above zero.
    const double rr = (half * half + width * width / 4) / width;  // circle through both tips
    const double off = rr - width / 2;
    const Vec2 m{q.x - mid, q.y};
    // Taking the larger of the two distances keeps only points inside both circles; the result is
    // negative inside the petal.
    return std::max(Length(m - Vec2{0, off}), Length(m + Vec2{0, off})) - rr;
}

// Builds the table that drives both striker pictures. The faces paint from back to front, each
// Layer going over the colour so far, so reordering the calls changes what is hidden. Distances
// are negative inside a shape: min joins shapes, max intersects them, subtracting a number grows a
// shape and adding one shrinks it. The faces outlive this function, so they capture R and their
// point lists by value.
std::vector<StrikerDesign> StrikerDesigns() {
    const double R = FaceRadius;
    std::vector<StrikerDesign> d;

    d.push_back({"Common", Rgb(0xe9e4d6), Rgb(0x4aa3ff), [R](Vec2 q) {
                     const double t = Length(q);
                     Color c = Mix(Rgb(0xfbf9f2), Rgb(0xe6e0cf), t / R);
                     c = Layer(c, sdf::Ring(q, {}, R * 0.80, 2.2), Rgb(0x2f6fcf));
                     c = Layer(c, sdf::Ring(q, {}, R * 0.72, 1.2), Rgb(0xc8372d));
                     c = Layer(c, sdf::Ring(q, {}, R * 0.30, 1.6), Rgb(0x2f6fcf));
                     return Layer(c, sdf::Circle(q, {}, R * 0.12), Rgb(0xc8372d));
                 }});
    d.push_back({"Bali", Rgb(0x0f7c7a), Rgb(0x2de0c8), [R](Vec2 q) {
                     Color c = Mix(Rgb(0x29c3b5), Rgb(0x0b6b6f), Length(q) / R);
                     const Vec2 f = FoldAngle(q, 5);
                     c = Layer(c, Petal(f, R * 0.08, R * 0.86, R * 0.46), Rgb(0xfff1d6));
                     c = Layer(c, Petal(f, R * 0.08, R * 0.6, R * 0.22), Rgb(0xffb347));
                     // Drawn last because its radius of 0.14 R covers the inner petal tips at 0.08
                     // R, which would otherwise show meeting around the centre.
                     return Layer(c, sdf::Circle(q, {}, R * 0.14), Rgb(0xffd23f));
                 }});
    d.push_back(
        {"BlueDot", Rgb(0x1d4fa3), Rgb(0x3d8bff), [R](Vec2 q) {
             Color c = Mix(Rgb(0xffffff), Rgb(0xe3ecf8), Length(q) / R);
             double dd = sdf::Circle(q, {}, R * 0.16);
             dd = std::min(dd, sdf::Circle(FoldAngle(q, 6), {R * 0.45, 0}, R * 0.11));
             // A twelfth of Pi is half of this ring's 30 degree step, so its dots fall at 15, 45,
             // 75 degrees and so on, never on the same ray as the inner six at multiples of 60.
             dd = std::min(dd, sdf::Circle(FoldAngle(Rotate(q, Pi / 12), 12), {R * 0.80, 0}, R * 0.08));
             return Layer(c, dd, Rgb(0x1f5fd1));
         }});
    d.push_back({"BullStriker", Rgb(0x1a1a1a), Rgb(0xff3a2f), [R](Vec2 q) {
                     const double t = Length(q) / R;
                     const int band = int(t * 5.0);
                     Color c = band % 2 == 0 ? Rgb(0xd7261e) : Rgb(0xf7f2e8);
                     // Anti-aliased band edges.
                     const double edge = (std::abs(t * 5.0 - std::round(t * 5.0))) * R / 5.0;
                     const Color other = band % 2 == 0 ? Rgb(0xf7f2e8) : Rgb(0xd7261e);
                     c = Mix(c, other, 0.5 * (1.0 - Clamp01(edge + 0.5)) * (t > 0.1 ? 1 : 0));
                     return Layer(c, sdf::Circle(q, {}, R * 0.1), Rgb(0x111111));
                 }});
    d.push_back({"DarkBlue", Rgb(0x0b1a3d), Rgb(0x3758ff), [R](Vec2 q) {
                     Color c = Mix(Rgb(0x2a3f8f), Rgb(0x0a1433), Length(q) / R);
                     const Vec2 f = FoldAngle(q, 16);
                     c = Layer(c, std::max(std::abs(f.y) - 0.9, R * 0.25 - f.x), Rgb(0xc7d2f0, 0.7));
                     c = Layer(c, sdf::Ring(q, {}, R * 0.25, 1.5), Rgb(0xc7d2f0));
                     return Layer(c, sdf::Circle(q, {}, R * 0.14), Rgb(0xdfe6ff));
                 }});
    {
        std::vector<std::vector<Vec2>> sparkles;
        // The stars are made once, here, and copied into the face. The face runs per pixel, so
        // drawing random numbers inside it would give every pixel a different set.
        Random rnd(0xda22e1);
        for (int i = 0; i < 22; ++i) {
            // The square root spreads the stars evenly over the area; a plain uniform radius would
            // crowd them at the centre. A draw of 0.25 lands at 0.45 R, so a quarter of the stars
            // are expected within half of the 0.9 R limit.
            const Vec2 s = Polar(R * std::sqrt(rnd.Uniform()) * 0.9, rnd.Range(0, 2 * Pi));
            const double size = rnd.Range(5, 15);
            sparkles.push_back(StarPoints(s, size, size * 0.22, 4, rnd.Range(0, Pi)));
        }
        // The gradient is centred up and to the left. The farthest point of the face is about 1.42
        // R from there, so dividing by 1.5 R keeps the mix just below 1.
        d.push_back({"Dazzel", Rgb(0x5a1a8a), Rgb(0xd65bff), [R, sparkles](Vec2 q) {
                         Color c = Mix(Rgb(0xc04de0), Rgb(0x3b0f66),
                                       Length(q - Vec2{-R * 0.3, -R * 0.3}) / (R * 1.5));
                         for (const auto& star : sparkles)
                             c = Layer(c, sdf::Polygon(q, star), Rgb(0xffffff, 0.9));
                         return c;
                     }});
    }
    d.push_back({"Dragon", Rgb(0x0c3d22), Rgb(0x26d46a), [R](Vec2 q) {
                     const double t = Length(q);
                     Color c = Mix(Rgb(0x1f9d55), Rgb(0x0d4d2a), t / R);
                     // Scales: offset rows of arcs.
                     const double s = 18.0;
                     const double row = std::floor(q.y / s);
                     // Odd rows move half a cell sideways. For negative rows the remainder is -1
                     // rather than 1, so the test compares with 0 and the alternation carries on
                     // above the centre.
                     const double x = q.x / s + (int(row) % 2 == 0 ? 0.0 : 0.5);
                     // Position inside the scale's own 18 pixel cell: x runs from -9 to 9 and y
                     // from 0 at the top to 18. The circle used next is centred 2 pixels above
                     // that top, so only its lower arc falls in the cell.
                     const Vec2 cell{(x - std::floor(x) - 0.5) * s, (q.y / s - row) * s};
                     c = Layer(c, std::abs(Length(cell - Vec2{0, -2}) - s * 0.55) - 0.9, Rgb(0x0a3a1e, 0.6));
                     // A golden spiral over the scales.
                     const double a = Angle(q) + Pi;
                     double best = 1e9;
                     // Each k is one turn of the spiral, which widens by 2 R / 7.5, about 0.27 R,
                     // per turn. Turn k ends at the radius where turn k + 1 begins, so there is no
                     // break where the angle wraps. The fourth turn ends at 1.07 R, so four turns
                     // cover the whole face.
                     for (int k = 0; k < 4; ++k)
                         best = std::min(best, std::abs(t - (a + 2 * Pi * k) * R / (7.5 * Pi)));
                     return Layer(c, best - 3.2, Rgb(0xf2c230));
                 }});
    d.push_back({"Flower", Rgb(0xc2185b), Rgb(0xff6fae), [R](Vec2 q) {
                     Color c = Mix(Rgb(0xff8cc0), Rgb(0xd63384), Length(q) / R);
                     const Vec2 f = FoldAngle(q, 8);
                     c = Layer(c, Petal(f, R * 0.1, R * 0.92, R * 0.34) + 2.0, Rgb(0xa0144d, 0.6));
                     c = Layer(c, Petal(f, R * 0.1, R * 0.9, R * 0.32), Rgb(0xfff0f6));
                     c = Layer(c, Petal(FoldAngle(Rotate(q, Pi / 8), 8), R * 0.1, R * 0.55, R * 0.2),
                               Rgb(0xffc1dc));
                     return Layer(c, sdf::Circle(q, {}, R * 0.16), Rgb(0xffcc33));
                 }});
    d.push_back(
        {"Heart", Rgb(0x9e0f2a), Rgb(0xff4d6d), [R](Vec2 q) {
             Color c = Mix(Rgb(0xff5c7a), Rgb(0xb3122f), Length(q) / R);
             // Folding makes ten small hearts 36 degrees apart. The quarter turn first shifts them
             // by two and a half steps, which puts one straight above the centre and one straight
             // below; without it neither place would have a heart.
             const Vec2 f = FoldAngle(Rotate(q, Pi / 2), 10);
             c = Layer(c, sdf::Heart(Rotate(f - Vec2{R * 0.82, 0}, Pi / 2), {}, R * 0.18), Rgb(0xffd6de));
             c = Layer(c, sdf::Heart(q, {0, R * 0.02}, R * 1.05) + 4, Rgb(0x7a0a1f, 0.5));
             return Layer(c, sdf::Heart(q, {0, 0}, R * 1.05), Rgb(0xffffff));
         }});
    d.push_back({"Ruby", Rgb(0x6d0a1c), Rgb(0xff2a55), [R](Vec2 q) {
                     // A brilliant cut seen from above: an octagonal table and two rings of facets.
                     const double a = Angle(q) + Pi / 8;
                     // Adding 8 keeps the value positive before the cast and the remainder. Angles
                     // of -Pi and Pi give 4.5 and 12.5, which both end as sector 4, so no seam
                     // shows on the left side.
                     const int sector = int(std::floor(a / (Pi / 4) + 8)) % 8;
                     const double t = Length(q) / R;
                     const double ring = t < 0.45 ? 0 : (t < 0.75 ? 1 : 2);
                     // Depends only on the facet, so each one is flat in tone while neighbours
                     // differ. The range is 0.1 to 1: sector 0 of the table gives 0.55, and sector
                     // 1 gives about 1.
                     const double shade = 0.55 + 0.45 * std::sin(sector * 1.7 + ring * 2.3);
                     Color c = Mix(Rgb(0x7a0018), Rgb(0xff4d6a), shade * (ring == 0 ? 0.7 : 1.0));
                     if (ring == 0) c = Lighten(c, 0.15);
                     const Vec2 f = FoldAngle(q, 8);
                     // Inside a wedge, a constant f.x is a straight line across the axis, so the
                     // eight copies close into an octagon with its corners at about 0.49 R.
                     const double table =
                         std::abs(f.x * std::cos(Pi / 8) - R * 0.45 * std::cos(Pi / 8)) - 0.8;
                     c = Layer(c, table, Rgb(0xffc2cf, 0.8));
                     // Adding 1e9 puts points inside the table far outside the shape, which stops
                     // the line at the table's edge.
                     c = Layer(c, std::abs(f.y) - 0.7 + (f.x < R * 0.45 ? 1e9 : 0), Rgb(0xffc2cf, 0.6));
                     return Layer(c, sdf::Ring(q, {}, R * 0.75, 0.8), Rgb(0xffc2cf, 0.6));
                 }});
    d.push_back({"Moksha", Rgb(0x8a3b00), Rgb(0xff9f1a), [R](Vec2 q) {
                     Color c = Mix(Rgb(0xffb43a), Rgb(0xe0680b), Length(q) / R);
                     c = Layer(c, Petal(FoldAngle(q, 16), R * 0.62, R * 0.98, R * 0.17), Rgb(0xfff0c8));
                     c = Layer(c, Petal(FoldAngle(Rotate(q, Pi / 16), 16), R * 0.66, R * 0.9, R * 0.08),
                               Rgb(0xd4531a));
                     c = Layer(c, sdf::Ring(q, {}, R * 0.6, 1.6), Rgb(0x8a2c00));
                     c = Layer(c, Petal(FoldAngle(q, 8), R * 0.2, R * 0.56, R * 0.2), Rgb(0xc8102e));
                     c = Layer(c, sdf::Circle(q, {}, R * 0.2), Rgb(0xffe08a));
                     return Layer(c, sdf::Ring(q, {}, R * 0.12, 1.4), Rgb(0x8a2c00));
                 }});
    d.push_back({"Orizon", Rgb(0x2b1650), Rgb(0xff7a3d), [R](Vec2 q) {
                     // Sunset over the sea: sky gradient, a half sun on the horizon, reflections below.
                     const double v = q.y / R;
                     Color c = v < 0.1 ? Mix(Rgb(0x3b1c6e), Rgb(0xff8a3d), Clamp01((v + 1) / 1.1))
                                       : Mix(Rgb(0x1b5a8c), Rgb(0x0b2447), Clamp01((v - 0.1) / 0.9));
                     // y points down, so q.y - R * 0.1 is negative above the horizon and the
                     // intersection keeps the upper half of the sun.
                     c = Layer(c, sdf::Intersect(sdf::Circle(q, {0, R * 0.1}, R * 0.42), q.y - R * 0.1),
                               Rgb(0xffd75e));
                     for (int i = 0; i < 4; ++i) {
                         const double y = R * (0.22 + i * 0.17), w = R * (0.36 - i * 0.07);
                         c = Layer(c, sdf::Box(q, {0, y}, {w, 2.2}, 2.2), Rgb(0xffc15e, 0.8));
                     }
                     return c;
                 }});
    d.push_back({"Shader", Rgb(0x222222), Rgb(0xffffff), [R](Vec2 q) {
                     const double t = Length(q) / R;
                     // The angle gives -0.5 to 0.5, and Hue wraps, so both ends are the same
                     // colour and no seam shows. Saturation starts at 0 in the centre, where all
                     // hues meet, so they blend into near white instead of a hard point.
                     Color c = Hue(Angle(q) / (2 * Pi), 0.85 * SmoothStep(0.0, 0.6, t), 0.97);
                     return Layer(c, sdf::Ring(q, {}, R * 0.98, 1.2), Rgb(0xffffff, 0.6));
                 }});
    d.push_back({"Shine", Rgb(0x9a6b12), Rgb(0xffd54a), [R](Vec2 q) {
                     const double a = Angle(q);
                     // The multiplier has to be a whole number, or the 24 rays would not meet
                     // where the angle jumps from Pi to -Pi.
                     const double ray = 0.5 + 0.5 * std::cos(a * 24);
                     Color c = Mix(Rgb(0xf2b823), Rgb(0xffe792), ray * (1 - Length(q) / R * 0.5));
                     c = Layer(c, sdf::Circle(q, {}, R * 0.3) + 1.5, Rgb(0xb07d10));
                     return Layer(c, sdf::Circle(q, {}, R * 0.3), Rgb(0xfff3c4));
                 }});
    d.push_back({"Shooter", Rgb(0x1e2b1e), Rgb(0x5cff6a), [R](Vec2 q) {
                     Color c = Mix(Rgb(0x3e5c3a), Rgb(0x1a2a19), Length(q) / R);
                     const Color w = Rgb(0xe8f5e1);
                     c = Layer(c, sdf::Ring(q, {}, R * 0.72, 2.0), w);
                     c = Layer(c, sdf::Ring(q, {}, R * 0.38, 1.6), w);
                     const double cross =
                         std::min(sdf::Box(q, {}, {R * 0.95, 1.6}), sdf::Box(q, {}, {1.6, R * 0.95}));
                     // Clears the middle of the cross out to 0.12 R, which leaves a gap around the
                     // red dot of 0.06 R.
                     c = Layer(c, sdf::Subtract(cross, sdf::Circle(q, {}, R * 0.12)), w);
                     return Layer(c, sdf::Circle(q, {}, R * 0.06), Rgb(0xff3030));
                 }});
    d.push_back({"Spring", Rgb(0x2e7d32), Rgb(0x9cff57), [R](Vec2 q) {
                     Color c = Mix(Rgb(0xd9f7b0), Rgb(0x8fd16a), Length(q) / R);
                     const Vec2 f = FoldAngle(q, 6);
                     c = Layer(c, Petal(Rotate(f, 0.35), R * 0.3, R * 0.92, R * 0.3), Rgb(0x3f9b3a));
                     c = Layer(c,
                               std::abs(Rotate(f, 0.35).y) - 0.8 + (Rotate(f, 0.35).x < R * 0.33 ? 1e9 : 0),
                               Rgb(0xc8f0a0, 0.8));
                     // Half of the 60 degree step, which places the blossoms between the axes that
                     // the leaves are folded on.
                     const Vec2 g = FoldAngle(Rotate(q, Pi / 6), 6);
                     c = Layer(c, sdf::Circle(g, {R * 0.68, 0}, R * 0.08), Rgb(0xffffff));
                     c = Layer(c, sdf::Circle(g, {R * 0.68, 0}, R * 0.035), Rgb(0xffc928));
                     return Layer(c, sdf::Circle(q, {}, R * 0.2), Rgb(0xffe45c));
                 }});
    d.push_back({"Star", Rgb(0x0d2a73), Rgb(0x4d7cff),
                 [R, star = StarPoints({0, R * 0.05}, R * 0.92, R * 0.38, 5)](Vec2 q) {
                     Color c = Mix(Rgb(0x3868d8), Rgb(0x0f2c7a), Length(q) / R);
                     // Growing the star by 2.5 pixels and painting it first leaves a dark outline
                     // around the star painted over it.
                     c = Layer(c, sdf::Polygon(q, star) - 2.5, Rgb(0x7a5200, 0.7));
                     c = Layer(c, sdf::Polygon(q, star),
                               Mix(Rgb(0xffe36b), Rgb(0xf0a500), (q.y / R + 1) / 2));
                     return c;
                 }});
    d.push_back({"Taj", Rgb(0x7d8aa6), Rgb(0xbfe3ff), [R](Vec2 q) {
                     static const Noise marble(0x7a1u);
                     // Noise changes sign along thin, wandering curves, so its absolute value is
                     // near zero only there. Those curves become the veins: full strength at 0,
                     // gone from 0.08 on.
                     const double vein = std::abs(marble.Fractal(q.x * 0.012, q.y * 0.012, 4));
                     Color c = Mix(Rgb(0xf7f4ee), Rgb(0xd8d3c8), SmoothStep(0.0, 0.08, 0.08 - vein) * 0.8);
                     // A dome on a drum, a spire, and an arched doorway.
                     const Color stone = Rgb(0x8fa2c4);
                     // The parts are joined with min and overlap on purpose: the spire reaches
                     // down to -0.46 R while the dome's top is at -0.48 R, and the dome sinks into
                     // the drum, which starts at 0. A gap would show as a break in the silhouette.
                     double s = sdf::Circle(q, {0, -R * 0.12}, R * 0.36);
                     s = std::min(s, sdf::Box(q, {0, R * 0.3}, {R * 0.5, R * 0.3}));
                     s = std::min(s, sdf::Box(q, {0, -R * 0.62}, {2.5, R * 0.16}));
                     s = std::min(s, sdf::Circle(q, {0, -R * 0.5}, R * 0.05));
                     c = Layer(c, sdf::Intersect(s, q.y - R * 0.6), stone);
                     const double door = std::min(sdf::Circle(q, {0, R * 0.25}, R * 0.14),
                                                  sdf::Box(q, {0, R * 0.45}, {R * 0.14, R * 0.2}));
                     // The doorway reaches down to 0.65 R, so it is cut at 0.6 R to end level with
                     // the building. It is painted in the marble's light tone so that it reads as
                     // an opening.
                     c = Layer(c, sdf::Intersect(door, q.y - R * 0.6), Rgb(0xf7f4ee));
                     return Layer(c, sdf::Box(q, {0, R * 0.62}, {R * 0.8, 2.0}), stone);
                 }});
    const std::vector<Vec2> bolt{{R * 0.18, -R * 0.9}, {-R * 0.42, R * 0.1},  {-R * 0.04, R * 0.1},
                                 {-R * 0.22, R * 0.9}, {R * 0.44, -R * 0.16}, {R * 0.04, -R * 0.16},
                                 {R * 0.3, -R * 0.9}};
    d.push_back({"Thunder", Rgb(0x1f2430), Rgb(0xffe23d), [R, bolt](Vec2 q) {
                     Color c = Mix(Rgb(0x4a5568), Rgb(0x1a202c), Length(q - Vec2{0, -R * 0.4}) / (R * 1.4));
                     // Grown by 6 pixels and mostly transparent, this forms a halo; it has to come
                     // before the solid bolt.
                     c = Layer(c, sdf::Polygon(q, bolt) - 6, Rgb(0xffe23d, 0.25));
                     return Layer(c, sdf::Polygon(q, bolt),
                                  Mix(Rgb(0xfff6a8), Rgb(0xffc400), (q.y / R + 1) / 2));
                 }});
    d.push_back(
        {"Wind", Rgb(0x1b6fa8), Rgb(0x7fe0ff), [R](Vec2 q) {
             Color c = Mix(Rgb(0xaee6ff), Rgb(0x3d9fd6), Length(q) / R);
             // Three curling gusts.
             for (int k = 0; k < 3; ++k) {
                 // Each pass turns the point by another 120 degrees, so the same two arcs serve
                 // all three gusts. With y down, negative angles lie above the centre: the long
                 // arc passes over the top from -171 to -18 degrees, and the small one curls
                 // through 252 degrees.
                 const Vec2 g = Rotate(q, -k * 2 * Pi / 3);
                 c = Layer(c, sdf::Arc(g, {R * 0.28, 0}, R * 0.55, 3.0, -Pi * 0.95, -Pi * 0.1),
                           Rgb(0xffffff));
                 c = Layer(c, sdf::Arc(g, {R * 0.5, -R * 0.1}, R * 0.18, 2.5, -Pi, Pi * 0.4), Rgb(0xffffff));
             }
             return Layer(c, sdf::Circle(q, {}, R * 0.1), Rgb(0xffffff));
         }});
    d.push_back({"Wood", Rgb(0x4a2511), Rgb(0xd49a5a), [R](Vec2 q) {
                     static const Noise noise(0x3007u);
                     static const WoodLook look{Rgb(0xd9a066), Rgb(0x8a4f24), 8.0, 0.8, 0.35, 0.15, 3.0};
                     Color c = WoodAt(noise, look, q.x, q.y + 300);
                     const double t = Length(q) / R;
                     // A rimStart of 2.0 is never reached, so only the grooves are shaded here;
                     // DrawStriker adds the rim itself. The groove array is a temporary that lasts
                     // until the end of this statement, long enough for the span that views it.
                     return ShadeSlope(
                         c,
                         TurnedSlope(t,
                                     std::array<Groove, 3>{Groove{0.75, 0.03, 1.0}, Groove{0.45, 0.03, 0.9},
                                                           Groove{0.15, 0.04, 0.8}},
                                     2.0),
                         Normalized(q), 0.3);
                 }});
    return d;
}

void DrawStriker(ArtContext& ctx, const StrikerDesign& design) {
    Canvas c(StrikerSize, StrikerSize);
    const Vec2 o = c.Centre();
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Circle(p, o, StrikerRadius); },
        [&](Vec2 p) {
            const Vec2 q = p - o;
            const double r = Length(q);
            const Vec2 dir = Normalized(q);
            // The extra pixel keeps the dividing line, which reaches 0.8 pixels to either side of
            // FaceRadius, within the face branch below.
            if (r > FaceRadius + 1.0) {
                // The rim: a rounded band in the design's colour.
                const double t = (r - FaceRadius) / (StrikerRadius - FaceRadius);
                // The slope goes from about 1.1 beside the face through 0 at the middle of the
                // band to -1.2 at the edge, so the rim rises to a crest and falls again.
                return ShadeSlope(design.rim, 2.4 * (0.5 - t), dir, 0.6);
            }
            Color face = design.face(q);
            // The face sits a touch below the rim, which shades its outer edge.
            face = Darken(face, 0.28 * SmoothStep(FaceRadius - 9.0, FaceRadius, r));
            face = Layer(face, std::abs(r - FaceRadius) - 0.8, Darken(design.rim, 0.3));
            // With a slope of 0 the diffuse factor is exactly 0.3 + 0.7 = 1, so the face keeps its
            // colours, including shading a design has already applied. Only a small, even
            // highlight of about 0.016 is added.
            return ShadeSlope(face, 0.0, dir, 0.4);
        });
    // A glossy coat: a soft reflection near the top left.
    const Vec2 hl = o + Vec2{-StrikerRadius * 0.32, -StrikerRadius * 0.38};
    // Painted over the finished disc, so it covers rim and face alike, and held 3 pixels inside
    // the edge.
    c.Paint(
        c.All(), [&](Vec2 p) { return Coverage(sdf::Circle(p, o, StrikerRadius - 3)); },
        [&](Vec2 p) {
            // Dividing by 70 and 46 makes the length 1 on an ellipse of that half-width and
            // half-height, where the reflection has faded to nothing.
            const Vec2 e{(p.x - hl.x) / 70.0, (p.y - hl.y) / 46.0};
            const Vec2 er = Rotate(e, 0.7);
            const double k = 1.0 - SmoothStep(0.2, 1.0, Length(er));
            return Color{1, 1, 1, 0.28 * k};
        });
    ctx.out.Picture(std::string("Striker/Striker/") + design.name, c);
}

void DrawStrikerRing(ArtContext& ctx, const StrikerDesign& design) {
    Canvas c(StrikerSize, StrikerSize);
    const Vec2 o = c.Centre();
    // The radii are 89.6 and 126. The band below is inset by 7 pixels on both sides, covering 96.6
    // to 119, which leaves the rest of the span to the glow.
    const double inner = 128.0 * 0.70, outer = 126.0;
    const double mid = (inner + outer) / 2, half = (outer - inner) / 2;
    // Outer glow, then the band with a bright inner edge and notches every 15 degrees.
    c.FillSoft(
        c.All(), [&](Vec2 p) { return sdf::Ring(p, o, mid, half - 6); }, 6, WithAlpha(design.accent, 0.35));
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Ring(p, o, mid, half - 7); },
        [&](Vec2 p) {
            const Vec2 q = p - o;
            const double t = (Length(q) - inner) / (outer - inner);
            // With y down, 1.25 Pi points to the top left, so the band is brightest on the side
            // the pieces are lit from and darkest opposite.
            const double sweep = 0.5 + 0.5 * std::cos(Angle(q) - Pi * 1.25);
            Color band = Mix(Darken(design.accent, 0.15), Lighten(design.accent, 0.45), sweep);
            // t spans the whole range from inner to outer, so the band itself starts at about
            // 0.19. The lightening is strongest there and ends at 0.35, a radius of about 102.
            band = Lighten(band, 0.35 * (1.0 - SmoothStep(0.1, 0.35, t)));
            return WithAlpha(band, 0.9);
        });
    // Comes after both fills so that the notches cut through glow and band together, and before
    // the white stroke so that this line stays unbroken.
    c.Erase(c.All(), [&](Vec2 p) {
        const Vec2 f = FoldAngle(p - o, 24);
        return sdf::Box(f, {mid, 0}, {half, 1.6});
    });
    c.RingStroke(o, inner + 7.5, 2.0, Color{1, 1, 1, 0.85});
    ctx.out.Picture(std::string("Striker/StrikerPower/") + design.name, c);
}

}  // namespace

void DrawPieceArt(ArtContext& ctx) {
    // Each man has its own seed, so the grain differs between them and not just the colours.
    DrawMan(ctx, "Men/White", Rgb(0xf6e7c4), Rgb(0xd6b98a), 0x3417u, 0.45);
    DrawMan(ctx, "Men/Black", Rgb(0x3a2c26), Rgb(0x140d0a), 0x8b21u, 0.6);
    DrawMan(ctx, "Men/Queen", Rgb(0xe0332b), Rgb(0x9e1712), 0x51c3u, 0.55);
    // The loop keeps the returned table alive until it ends, so the references passed on stay
    // valid.
    for (const StrikerDesign& design : StrikerDesigns()) {
        DrawStriker(ctx, design);
        DrawStrikerRing(ctx, design);
    }
}

}  // namespace carrom::artgen
