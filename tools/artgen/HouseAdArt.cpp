// The house advertisements: "HouseAds/<creative>/Banner" (a 320×50 strip), "/Rectangle" (300×250)
// and "/FullScreen" (the interstitial and the rewarded clip, portrait) for each of the game's own
// creatives: the store's strikers, the trick-shot levels and the online tables. No lettering: the
// game writes the server's title and message over the picture, so a new text needs no new art.

#include "tools/artgen/Art.h"
#include "tools/artgen/Materials.h"

#include <functional>
#include <string>

namespace carrom::artgen {

namespace {

// One creative. The id becomes the folder in its three picture names. The subject has to scale
// everything by the half size it is given, because the same function draws at 58, 190 and 240.
struct Theme {
    const char* id;
    Color top, bottom, accent;
    // Draws the creative's subject in the box (centre, half size).
    std::function<void(Canvas&, Vec2, double)> subject;
};

// Has to run before the subject: its first pass paints the whole canvas at full coverage and would
// hide anything already drawn.
void Background(Canvas& c, Color top, Color bottom, Color accent) {
    const double h = c.Height();
    c.Paint(
        c.All(), [](Vec2) { return 1.0; }, [&](Vec2 p) { return Mix(top, bottom, p.y / h); });
    // Soft rays from the centre give the picture depth behind its subject.
    const Vec2 o = c.Centre();
    c.Paint(
        c.All(), [](Vec2) { return 1.0; },
        [&](Vec2 p) {
            const Vec2 q = p - o;
            const double a = std::atan2(q.y, q.x);
            // Twelve rays, one every 30 degrees. The factor must stay a whole number, or a seam
            // would show on the left, where atan2 jumps from Pi to -Pi.
            const double ray = 0.5 + 0.5 * std::cos(a * 12);
            // The accent is at most 7% opaque. The fade ends at 0.6 of the diagonal and the
            // corners lie at 0.5, so the rays grow faint towards the edges without stopping short
            // of them.
            return WithAlpha(accent, 0.07 * ray * (1.0 - SmoothStep(0, Length(c.Size()) * 0.6, Length(q))));
        });
}

void Striker(Canvas& c, Vec2 o, double r, Color rim, Color face, Color mark) {
    // The shadow reaches about 1.12 r, its radius plus the soft edge, so a box of 1.2 r leaves it
    // room.
    c.FillSoft(
        Around(o + Vec2{r * 0.08, r * 0.12}, r * 1.2),
        [&](Vec2 p) {
            return sdf::Circle(p, o + Vec2{r * 0.08, r * 0.12}, r);
        },
        r * 0.12, Rgb(0x000000, 0.35));
    c.FillWith(
        Around(o, r + 2), [&](Vec2 p) { return sdf::Circle(p, o, r); },
        [&](Vec2 p) {
            const Vec2 q = p - o;
            const double t = Length(q) / r;
            // The rim is the outer 16% of the radius. Its slope runs from about 0.19 at t = 0.84
            // through 0 at 0.92 to -0.19 at the edge, so its inner and outer halves are shaded in
            // opposite ways.
            if (t > 0.84) return ShadeSlope(rim, 2.4 * (0.92 - t), Normalized(q), 0.6);
            Color f = Mix(Lighten(face, 0.2), face, t);
            f = Layer(f, sdf::Ring(p, o, r * 0.62, r * 0.03), mark);
            f = Layer(f, sdf::Circle(p, o, r * 0.16), mark);
            return ShadeSlope(f, 0.0, Normalized(q), 0.4);
        });
    const Vec2 hl = o + Vec2{-r * 0.35, -r * 0.4};
    c.FillSoft(
        Around(hl, r * 0.5), [&](Vec2 p) { return sdf::Circle(p, hl, r * 0.22); }, r * 0.2,
        Color{1, 1, 1, 0.25});
}

void Star(Canvas& c, Vec2 o, double r, Color color) {
    // Worked out once here, because the shape function below runs for each sampled point.
    const auto points = StarPoints(o, r, r * 0.45, 5);
    c.Fill(
        Around(o, r + 2), [&](Vec2 p) { return sdf::Polygon(p, points); }, color);
}

// The grain is looked up in pixels from the board's centre: moving the board keeps its grain, and
// a larger board shows more of it instead of a stretched copy.
void Board(Canvas& c, Vec2 o, double half) {
    const Noise noise(77);
    const WoodLook frame{Rgb(0x8a5a34), Rgb(0x5a3a20), 5.0, 0.5, 0.12, 0.06, 2.0};
    c.FillWith(
        Around(o, Vec2{half, half}),
        [&](Vec2 p) {
            return sdf::Box(p, o, {half, half}, half * 0.06);
        },
        [&](Vec2 p) { return WoodAt(noise, frame, (p.x - o.x) * 2, (p.y - o.y) * 2); });
    const double inner = half * 0.86;
    c.Fill(
        Around(o, Vec2{inner, inner}),
        [&](Vec2 p) {
            return sdf::Box(p, o, {inner, inner}, 2);
        },
        Rgb(0xf0d6a6));
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and the quotient the row: i = 2 gives left and bottom, as
        // y grows downwards. A pocket reaches 0.9 + 0.085 = 0.985 of inner, so it stays on the
        // playing field.
        const Vec2 corner = o + Vec2{(i % 2 ? 1 : -1) * inner * 0.9, (i / 2 ? 1 : -1) * inner * 0.9};
        c.Fill(
            Around(corner, inner * 0.1), [&](Vec2 p) { return sdf::Circle(p, corner, inner * 0.085); },
            Rgb(0x1b120c));
    }
    c.Fill(
        Around(o, inner * 0.3), [&](Vec2 p) { return sdf::Ring(p, o, inner * 0.26, inner * 0.012); },
        Rgb(0xb3322a));
    // A few men near the centre.
    for (int i = 0; i < 6; ++i) {
        // Neighbours are 0.09 of inner apart and have radii of 0.05, so they overlap slightly and
        // the later one lies on top.
        const Vec2 m = o + Polar(inner * 0.09, i * Pi / 3);
        c.Fill(
            Around(m, inner * 0.06), [&](Vec2 p) { return sdf::Circle(p, m, inner * 0.05); },
            i % 2 ? Rgb(0x1d1d1d) : Rgb(0xf5efe0));
    }
    c.Fill(
        Around(o, inner * 0.06), [&](Vec2 p) { return sdf::Circle(p, o, inner * 0.05); }, Rgb(0xc8372d));
}

void Coin(Canvas& c, Vec2 o, double r) {
    c.FillWith(
        Around(o, r + 2), [&](Vec2 p) { return sdf::Circle(p, o, r); },
        [&](Vec2 p) {
            // The slope goes from -0.4 at the centre through 0 at half the radius to 0.4 at the
            // edge.
            return ShadeSlope(Rgb(0xf2c14e), 0.8 * (Length(p - o) / r - 0.5), Normalized(p - o), 0.7);
        });
    c.Fill(
        Around(o, r), [&](Vec2 p) { return sdf::Ring(p, o, r * 0.7, r * 0.06); }, Rgb(0xb8862b));
}

// The subjects capture nothing, so a theme can be copied and kept after this call returns.
std::vector<Theme> Themes() {
    return {
        {"Strikers", Rgb(0x1b2a6b), Rgb(0x4a1d6b), Rgb(0x9fc4ff),
         [](Canvas& c, Vec2 o, double s) {
             Striker(c, o + Vec2{-s * 0.55, s * 0.1}, s * 0.34, Rgb(0xd4a017), Rgb(0xffe08a), Rgb(0xa8720c));
             Striker(c, o + Vec2{s * 0.55, s * 0.1}, s * 0.34, Rgb(0x1e88e5), Rgb(0xbfe6ff), Rgb(0x0d47a1));
             // Drawn last because it overlaps both others: it reaches 0.42 s to each side, and
             // they begin at 0.55 - 0.34 = 0.21 s.
             Striker(c, o + Vec2{0, -s * 0.05}, s * 0.42, Rgb(0xe53935), Rgb(0xffc1a8), Rgb(0xb71c1c));
         }},
        {"TrickShots", Rgb(0x0f3d2a), Rgb(0x1e6b45), Rgb(0xc8ffd8),
         [](Canvas& c, Vec2 o, double s) {
             Board(c, o, s * 0.62);
             // The shot's path, in dots, from the striker to a pocket.
             const Vec2 from = o + Vec2{-s * 0.2, s * 0.42}, to = o + Vec2{s * 0.48, -s * 0.48};
             // Steps 1 to 8 of 9 leave out both ends, where the striker and the pocket are.
             for (int i = 1; i < 9; ++i) {
                 const Vec2 d = from + (to - from) * (i / 9.0);
                 c.Fill(
                     Around(d, s * 0.03), [&](Vec2 p) { return sdf::Circle(p, d, s * 0.018); },
                     Rgb(0xffffff, 0.9));
             }
             Striker(c, from, s * 0.09, Rgb(0x1e88e5), Rgb(0xbfe6ff), Rgb(0x0d47a1));
             for (int i = 0; i < 3; ++i)
                 Star(c, o + Vec2{(i - 1) * s * 0.32, -s * 0.82}, s * 0.13, Rgb(0xffd23f));
         }},
        {"Tables", Rgb(0x5a1a12), Rgb(0x2a0d08), Rgb(0xffd8a0),
         [](Canvas& c, Vec2 o, double s) {
             Board(c, o + Vec2{0, -s * 0.1}, s * 0.55);
             // Each coin sits 0.07 s above the one before and covers part of it, so a stack is
             // drawn from the bottom up.
             for (int i = 0; i < 5; ++i) Coin(c, o + Vec2{s * 0.62, s * 0.55 - i * s * 0.07}, s * 0.16);
             for (int i = 0; i < 3; ++i) Coin(c, o + Vec2{-s * 0.62, s * 0.55 - i * s * 0.07}, s * 0.16);
         }},
    };
}

}  // namespace

void DrawHouseAdArt(ArtContext& ctx) {
    for (const Theme& theme : Themes()) {
        const std::string base = std::string("HouseAds/") + theme.id + "/";
        {
            // The strip: the subject small on the left, room for the title on the right.
            Canvas c(640, 100);
            Background(c, theme.top, theme.bottom, theme.accent);
            // The subject's box covers x from 2 to 118 of the 640.
            theme.subject(c, {60, 50}, 58);
            ctx.out.Picture(base + "Banner", c);
        }
        {
            Canvas c(600, 500);
            Background(c, theme.top, theme.bottom, theme.accent);
            theme.subject(c, {300, 230}, 190);
            ctx.out.Picture(base + "Rectangle", c);
        }
        {
            Canvas c(540, 960);
            Background(c, theme.top, theme.bottom, theme.accent);
            // The centre is 80 below the middle of the canvas, which leaves 320 free above the
            // subject's box and 160 below it.
            theme.subject(c, {270, 560}, 240);
            ctx.out.Picture(base + "FullScreen", c);
        }
    }
}

}  // namespace carrom::artgen
