// The board and the pictures laid over it during play.
//
// Sections: the board (frame, playing surface, markings, pockets); overlays (pocket highlight, placement
// circles, trail, aim line and arrow, slider knob and track, piece shadow).

#include "tools/artgen/Art.h"
#include "tools/artgen/BoardGeometry.h"
#include "tools/artgen/Materials.h"

#include <array>
#include <cmath>

namespace carrom::artgen {

namespace {

using G = BoardGeometry;

constexpr Color Ink = Rgb(0x1d1612, 0.92);
constexpr Color Red = Rgb(0xb3281e, 0.92);
constexpr double LineWidth = 2.4;

// ---------------------------------------------------------------------------------------------------------
// Board

Color FrameAt(const Noise& noise, Vec2 d, double outerDistance) {
    const double ax = std::abs(d.x), ay = std::abs(d.y);
    const double half = G::PicturePixels / 2.0;
    // Four planks mitred at the corners; each plank's grain runs along its length.
    const bool horizontal = ay >= ax;
    const int plank = horizontal ? (d.y < 0 ? 0 : 2) : (d.x > 0 ? 1 : 3);
    const double along = (horizontal ? d.x : d.y) + 3100.0 * plank;
    const double across = (horizontal ? half - ay : half - ax) + 470.0 * plank;
    static const WoodLook look{Rgb(0x7a4426), Rgb(0x2b130a), 7.0, 1.0, 0.42, 0.24};
    Color c = WoodAt(noise, look, along, across);

    // Rounded edges: the outer edge falls away outwards, the inner edge falls towards the playing surface.
    const Vec2 outward = horizontal ? Vec2{0, d.y < 0 ? -1.0 : 1.0} : Vec2{d.x < 0 ? -1.0 : 1.0, 0};
    const double innerDistance = std::max(ax, ay) - G::SurfaceHalfPixels;
    const double outerTilt = 1.0 - SmoothStep(0.0, 16.0, outerDistance);
    const double innerTilt = 1.0 - SmoothStep(0.0, 11.0, innerDistance);
    if (outerTilt >= innerTilt) {
        c = ShadeSlope(c, -1.3 * outerTilt * outerTilt, outward, 0.55);
    } else {
        c = ShadeSlope(c, -1.1 * innerTilt * innerTilt, outward * -1.0, 0.55);
    }
    // A broad lacquer sheen across the whole frame.
    c = Lighten(c, 0.05 * (0.5 + 0.5 * std::sin((d.x - d.y) * 0.004)));
    // The mitre joint and the seam where the frame meets the surface.
    const double seam = 1.0 - SmoothStep(0.4, 1.4, std::abs(ax - ay));
    c = Darken(c, 0.45 * seam);
    c = Darken(c, 0.75 * (1.0 - SmoothStep(0.3, 1.8, innerDistance)));
    return c;
}

Color SurfaceAt(const Noise& noise, Vec2 d) {
    static const WoodLook look{Rgb(0xf4e2ba), Rgb(0xd8b37b), 17.0, 1.6, 0.16, 0.10, 1.5};
    Color c = WoodAt(noise, look, d.x, d.y + 700.0);
    // The lacquer catches the light a little towards the top left.
    const double glow = 1.0 - Clamp01(Length(d - Vec2{-140, -170}) / 760.0);
    c = Lighten(c, 0.10 * glow * glow);
    // The raised frame shades the surface next to it, more on the sides facing away from the light.
    const double s = G::SurfaceHalfPixels;
    const double edge = s - std::max(std::abs(d.x), std::abs(d.y));
    c = Darken(c, 0.22 * (1.0 - SmoothStep(0.0, 9.0, edge)));
    const double top = d.y + s, left = d.x + s;
    c = Darken(c, 0.28 * (1.0 - SmoothStep(0.0, 18.0, top)));
    c = Darken(c, 0.24 * (1.0 - SmoothStep(0.0, 18.0, left)));
    return c;
}

void DrawBaselines(Canvas& c, Vec2 centre) {
    const double b = G::BaselineCentrePixels, g = G::BaselineGapPixels / 2, xc = G::BaseCircleCentrePixels;
    const double redRadius = G::BaseCircleRedDiameterCm / 2 * G::PixelsPerCm;
    for (int side = 0; side < 4; ++side) {
        const double turn = side * Pi / 2;
        auto at = [&](double x, double y) { return centre + Rotate(Vec2{x, y}, turn); };
        c.Line(at(-xc, b - g), at(xc, b - g), LineWidth, Ink);
        c.Line(at(-xc, b + g), at(xc, b + g), LineWidth, Ink);
        for (double x : {-xc, xc}) {
            c.RingStroke(at(x, b), g, LineWidth, Ink);
            c.Circle(at(x, b), redRadius, Red);
        }
    }
}

void DrawCentreRose(Canvas& c, Vec2 centre) {
    const double r = G::CentreCircleRadiusPixels;
    const double spot = G::CentreSpotRadiusPixels;
    c.RingStroke(centre, r, 3.0, Ink);
    c.RingStroke(centre, r - 6.5, 1.4, Ink);

    // An eight-pointed compass rose: long points on the axes, short ones on the diagonals, every point
    // halved into a red and a plain side.
    const PixelRect box = Around(centre, r);
    for (int i = 0; i < 8; ++i) {
        const double a = -Pi / 2 + i * Pi / 4;
        const double tipR = (i % 2 == 0) ? r - 13.0 : r * 0.62;
        const double valleyR = r * 0.3;
        const Vec2 tip = centre + Polar(tipR, a);
        const Vec2 v1 = centre + Polar(valleyR, a - Pi / 8);
        const Vec2 v2 = centre + Polar(valleyR, a + Pi / 8);
        const std::array<Vec2, 3> redHalf{centre, v1, tip};
        const std::array<Vec2, 4> point{centre, v1, tip, v2};
        auto clear = [&](Vec2 p) { return -(sdf::Circle(p, centre, spot + 2.5)); };
        c.Fill(
            box, [&](Vec2 p) { return sdf::Intersect(sdf::Polygon(p, redHalf), clear(p)); },
            WithAlpha(Red, 0.85));
        c.Fill(
            box,
            [&](Vec2 p) {
                const double outline = std::abs(sdf::Polygon(p, point)) - 0.8;
                const double spine = sdf::Segment(p, centre, tip, 0.6);
                return sdf::Intersect(sdf::Union(outline, spine), clear(p));
            },
            Ink);
    }
    c.RingStroke(centre, r * 0.3 + 1.0, 1.2, Ink);
    c.RingStroke(centre, spot, LineWidth, Ink);
    c.Circle(centre, G::BaseCircleRedDiameterCm / 2 * G::PixelsPerCm, Red);
}

void DrawArrows(Canvas& c, Vec2 centre) {
    const double ra = G::ArrowArcRadiusPixels;
    for (int k = 0; k < 4; ++k) {
        const double a = Pi / 4 + k * Pi / 2;
        const Vec2 d = Polar(1.0, a), n{-d.y, d.x};
        const Vec2 start = centre + d * G::ArrowStartPixels;
        const Vec2 end = centre + d * G::ArrowEndPixels;
        // Head at the pocket end, pointing at the pocket.
        const Vec2 back = start - d * 26.0;
        c.Polygon({start, back + n * 9.0, start - d * 19.0, back - n * 9.0}, Ink);
        c.Line(start - d * 19.0, end, LineWidth, Ink);
        // The arc at the inner end bends round the arrow like a bow, bulging towards the centre.
        const Vec2 arcCentre = end + d * ra;
        const double span = 0.55 * Pi;
        c.Fill(
            Around(arcCentre, ra + 4),
            [&](Vec2 p) { return sdf::Arc(p, arcCentre, ra, LineWidth / 2, a + Pi - span, a + Pi + span); },
            Ink);
    }
}

void DrawPocket(Canvas& c, Vec2 centre) {
    const double r = G::PocketRadiusPixels;
    c.FillSoft(
        Around(centre, r + 6), [&](Vec2 p) { return sdf::Circle(p, centre, r + 1.5); }, 2.5,
        Rgb(0x1a0f08, 0.55));
    // The far wall of the hole is the one that faces the light.
    const Vec2 litWall = Normalized(Vec2{-LightX, -LightY});
    c.FillWith(
        Around(centre, r), [&](Vec2 p) { return sdf::Circle(p, centre, r); },
        [&](Vec2 p) {
            const Vec2 q = p - centre;
            const double t = Length(q) / r;
            Color col = Mix(Rgb(0x040303), Rgb(0x1c130d), SmoothStep(0.45, 1.0, t));
            const double lit = std::max(0.0, Dot(Normalized(q), litWall));
            return Lighten(col, 0.10 * lit * SmoothStep(0.7, 1.0, t));
        });
    c.RingStroke(centre, r - 0.5, 1.2, Rgb(0x000000, 0.6));
}

void DrawBoard(ArtContext& ctx) {
    const int size = G::PicturePixels;
    Canvas c(size, size);
    const Vec2 centre = c.Centre();
    const Noise frameNoise(0x0f7a3e11u), surfaceNoise(0x51ab0c22u);
    const Vec2 half{size / 2.0, size / 2.0};
    auto outer = [&](Vec2 p) { return sdf::Box(p, centre, half, 30.0); };
    c.FillWith(c.All(), outer, [&](Vec2 p) {
        const Vec2 d = p - centre;
        if (std::max(std::abs(d.x), std::abs(d.y)) < G::SurfaceHalfPixels) return SurfaceAt(surfaceNoise, d);
        return FrameAt(frameNoise, d, -outer(p));
    });
    DrawBaselines(c, centre);
    DrawCentreRose(c, centre);
    DrawArrows(c, centre);
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) DrawPocket(c, centre + Vec2{sx, sy} * G::PocketCentrePixels);
    }
    ctx.out.Picture("Board/Board", c);
}

// ---------------------------------------------------------------------------------------------------------
// Overlays

void DrawPocketHighlight(ArtContext& ctx) {
    Canvas c(256, 256);
    const Vec2 o = c.Centre();
    c.FillSoft(
        c.All(), [&](Vec2 p) { return sdf::Ring(p, o, 92, 10); }, 26, Rgb(0xffc83a, 0.55));
    c.FillSoft(
        c.All(), [&](Vec2 p) { return sdf::Ring(p, o, 92, 3); }, 6, Rgb(0xfff2b8, 0.9));
    ctx.out.Picture("Board/PocketHighlight", c);
}

void DrawPlacementCircle(ArtContext& ctx, const char* name, Color tone) {
    Canvas c(256, 256);
    const Vec2 o = c.Centre();
    c.Circle(o, 112, WithAlpha(tone, 0.10));
    c.FillSoft(
        c.All(), [&](Vec2 p) { return sdf::Ring(p, o, 114, 4); }, 9, WithAlpha(tone, 0.45));
    c.RingStroke(o, 114, 7, WithAlpha(Lighten(tone, 0.35), 0.95));
    // Dashes inside the ring turn it from a plain outline into something that reads as "place here".
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2 * Pi / 24;
        c.Fill(
            Around(o, 104), [&](Vec2 p) { return sdf::Arc(p, o, 98, 2.2, a - 0.07, a + 0.07); },
            WithAlpha(tone, 0.8));
    }
    ctx.out.Picture(name, c);
}

void DrawTrail(ArtContext& ctx) {
    Canvas c(64, 64);
    const Vec2 o = c.Centre();
    c.Paint(
        c.All(), [&](Vec2 p) { return 1.0 - Clamp01(Length(p - o) / 31.5); },
        [&](Vec2 p) {
            const double t = 1.0 - Clamp01(Length(p - o) / 31.5);
            return Color{1, 1, 1, t};
        });
    ctx.out.Picture("Board/Trail", c);
}

void DrawAimLine(ArtContext& ctx) {
    // A vertical segment meant to be repeated or stretched along the aim; soft white core, faint dark rim
    // so it reads on the pale surface.
    Canvas c(32, 64);
    c.Paint(
        c.All(), [](Vec2) { return 1.0; },
        [](Vec2 p) {
            const double d = std::abs(p.x - 16.0);
            const double core = 1.0 - SmoothStep(3.5, 5.5, d);
            const double rim = (1.0 - SmoothStep(5.5, 8.0, d)) * 0.35;
            return Over(Color{0.1, 0.07, 0.05, rim}, Color{1, 1, 1, 0.92 * core});
        });
    ctx.out.Picture("Board/AimLine", c);
}

void DrawAimArrow(ArtContext& ctx) {
    Canvas c(64, 64);
    const std::vector<Vec2> head{{32, 4}, {58, 50}, {32, 40}, {6, 50}};
    c.Fill(
        c.All(), [&](Vec2 p) { return sdf::Polygon(p, head) - 2.5; }, Rgb(0x1a120c, 0.35));
    c.Polygon(head, Color{1, 1, 1, 0.95});
    ctx.out.Picture("Board/AimArrow", c);
}

void DrawKnob(ArtContext& ctx) {
    Canvas c(96, 96);
    const Vec2 o = c.Centre();
    c.FillSoft(
        c.All(),
        [&](Vec2 p) {
            return sdf::Circle(p, o + Vec2{1.5, 3}, 42);
        },
        3, Rgb(0x000000, 0.35));
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Circle(p, o, 43); },
        [&](Vec2 p) {
            const Vec2 q = p - o;
            const double r = Length(q) / 43.0;
            // Domed: the slope grows towards the rim.
            return ShadeSlope(Rgb(0xe0462a), -1.6 * r * r * r, Normalized(q), 0.7);
        });
    c.RingStroke(o, 31, 2.5, Rgb(0x7a1a0c, 0.6));
    // Two chevrons: the knob slides left and right.
    const Color mark{1, 1, 1, 0.9};
    c.Polygon({{o.x - 24, o.y}, {o.x - 10, o.y - 12}, {o.x - 10, o.y + 12}}, mark);
    c.Polygon({{o.x + 24, o.y}, {o.x + 10, o.y - 12}, {o.x + 10, o.y + 12}}, mark);
    ctx.out.Picture("Board/Knob", c);
}

void DrawSliderTrack(ArtContext& ctx) {
    Canvas c(512, 48);
    const Vec2 o = c.Centre();
    const Noise noise(0x7a11u);
    static const WoodLook look{Rgb(0x6e3b21), Rgb(0x2e150b), 5.0, 0.6, 0.35, 0.2};
    c.FillWith(
        c.All(),
        [&](Vec2 p) {
            return sdf::Box(p, o, {254, 22}, 22);
        },
        [&](Vec2 p) {
            Color wood = WoodAt(noise, look, p.x, p.y * 1.3);
            return Lighten(wood, 0.18 * (1.0 - SmoothStep(2.0, 20.0, p.y)));
        });
    c.FillWith(
        c.All(),
        [&](Vec2 p) {
            return sdf::Box(p, o, {234, 5}, 5);
        },
        [&](Vec2 p) { return Mix(Rgb(0x0e0805), Rgb(0x3a2416), SmoothStep(o.y - 4, o.y + 5, p.y)); });
    ctx.out.Picture("Board/SliderTrack", c, NineSlice{24, 0, 24, 0});
}

void DrawPieceShadow(ArtContext& ctx) {
    Canvas c(128, 128);
    const Vec2 o = c.Centre();
    c.FillSoft(
        c.All(), [&](Vec2 p) { return sdf::Circle(p, o, 50); }, 12, Rgb(0x000000, 0.5));
    ctx.out.Picture("Board/PieceShadow", c);
}

}  // namespace

void DrawBoardArt(ArtContext& ctx) {
    DrawBoard(ctx);
    DrawPocketHighlight(ctx);
    DrawPlacementCircle(ctx, "Board/PlacementCircle", Rgb(0xffffff));
    DrawPlacementCircle(ctx, "Board/PlacementCircleBlocked", Rgb(0xff3b30));
    DrawTrail(ctx);
    DrawAimLine(ctx);
    DrawAimArrow(ctx);
    DrawKnob(ctx);
    DrawSliderTrack(ctx);
    DrawPieceShadow(ctx);
}

}  // namespace carrom::artgen
