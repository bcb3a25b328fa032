// Interface icons ("Icons/<name>") and status indicators ("UISprite/turnIndicator/...").
//
// Glyph icons (arrows, gear, speaker, ...) are white with a soft drop shadow so they sit on any coloured
// button and can be tinted; icons of things (coin, star, gift, trophy, wheel, face) are drawn in colour.

#include "tools/artgen/Art.h"
#include "tools/artgen/Materials.h"

#include <functional>
#include <string>

namespace carrom::artgen {

namespace {

// The shapes below give their coordinates directly for a 128 canvas, so changing S alone would not
// scale them.
constexpr int S = 128;
constexpr Vec2 O{64, 64};
using Sdf = std::function<double(Vec2)>;

// The point rotated into the first of `count` equal wedges around O, for shapes repeated in a circle.
Vec2 Fold(Vec2 p, int count, double offset = 0) {
    // The result is relative to O and is not a canvas position, so a shape tested against it is
    // placed along the positive x axis, measured from zero.
    const Vec2 q = Rotate(p - O, -offset);
    const double wedge = 2 * Pi / count;
    double a = std::atan2(q.y, q.x);
    // Taking off the nearest whole number of wedges leaves an angle within half a wedge of zero.
    // With 8 wedges of 45 degrees, a point at 100 degrees gives round(2.22) = 2 and folds to 10
    // degrees.
    a -= wedge * std::round(a / wedge);
    return Polar(Length(q), a);
}

// Makes a new vector for each sampled point, which the short outlines here can afford.
double Poly(Vec2 p, std::initializer_list<Vec2> v) {
    return sdf::Polygon(p, std::vector<Vec2>(v));
}

// The shape is a signed distance, negative inside, so taking a number off it grows the outline and
// adding one shrinks it. It is drawn once into a mask, and the shadow and the glyph are both made
// from that mask, so their outlines match.
void GlyphIcon(ArtContext& ctx, const char* name, const Sdf& shape) {
    Canvas mask(S, S);
    mask.Fill(mask.All(), shape, Color{1, 1, 1, 1});
    Canvas c(S, S);
    // The shadow comes first so that the glyph covers it. It lies 4 lower, so a shape reaching
    // below y = 124 would have its shadow cut off by the canvas.
    c.DrawMask(mask, 0, 4, [](Vec2) { return Rgb(0x000000, 0.28); });
    c.DrawMask(mask, 0, 0, [](Vec2 p) { return Mix(Rgb(0xffffff), Rgb(0xe4e9ef), p.y / S); });
    ctx.out.Picture(std::string("Icons/") + name, c);
}

double Speaker(Vec2 p) {
    // The box ends at x = 42 and the cone starts at 36, and this overlap joins them without a
    // seam.
    return sdf::Union(sdf::Box(p, {30, 64}, {12, 15}, 3), Poly(p, {{36, 49}, {62, 26}, {62, 102}, {36, 79}}));
}
double MusicNote(Vec2 p) {
    auto head = [&](Vec2 c) {
        const Vec2 q = Rotate(p - c, 0.45);
        // Scales the ellipse to a unit circle and back by its shorter half axis. The outline is
        // exact, but the distance is only approximate: at q = (30, 0) it gives 11, where the true
        // distance is 15.
        return (Length(Vec2{q.x / 15, q.y / 11}) - 1) * 11;
    };
    double d = sdf::Union(head({40, 94}), head({92, 84}));
    // Each stem runs from the beam down to the middle of its head: y from 18 to 94 here, and from
    // 8 to 84 for the right one, which is higher because the beam slants.
    d = sdf::Union(d, sdf::Box(p, {51, 56}, {4.5, 38}));
    d = sdf::Union(d, sdf::Box(p, {103, 46}, {4.5, 38}));
    return sdf::Union(d, Poly(p, {{47, 18}, {107, 8}, {107, 26}, {47, 36}}));
}
double Person(Vec2 p, Vec2 head, double s) {
    // Everything is measured from the head's centre and scaled by s. The body is a rounded box
    // starting 20 s below it, which leaves a gap of 5 s under the head, and the cut at 62 s gives
    // it a flat bottom.
    const double h = sdf::Circle(p, head, 15 * s);
    const double body = sdf::Intersect(sdf::Box(p, head + Vec2{0, 48 * s}, {28 * s, 28 * s}, 20 * s),
                                       p.y - (head.y + 62 * s));
    return sdf::Union(h, body);
}

void Glyphs(ArtContext& ctx) {
    GlyphIcon(ctx, "Settings", [](Vec2 p) {
        // One tooth on the x axis becomes eight through the fold. It covers radii 33 to 51, so it
        // sinks 5 into the disc of radius 38 and stays attached.
        const Vec2 f = Fold(p, 8);
        const double teeth = sdf::Box(f, {42, 0}, {9, 8.5}, 3);
        return sdf::Subtract(sdf::Union(sdf::Circle(p, O, 38), teeth), sdf::Circle(p, O, 15));
    });
    GlyphIcon(ctx, "Back", [](Vec2 p) {
        return sdf::Union(Poly(p, {{14, 64}, {56, 24}, {56, 104}}), sdf::Box(p, {78, 64}, {34, 12}, 4));
    });
    GlyphIcon(ctx, "Close", [](Vec2 p) {
        return sdf::Union(sdf::Segment(p, {28, 28}, {100, 100}, 10),
                          sdf::Segment(p, {100, 28}, {28, 100}, 10));
    });
    GlyphIcon(ctx, "Sound", [](Vec2 p) {
        double d = Speaker(p);
        // Both waves are centred on the mouth of the cone at x = 62 and open 56.25 degrees to each
        // side of the direction to the right.
        d = sdf::Union(d, sdf::Arc(p, {62, 64}, 18, 5, -Pi / 3.2, Pi / 3.2));
        return sdf::Union(d, sdf::Arc(p, {62, 64}, 38, 5, -Pi / 3.2, Pi / 3.2));
    });
    GlyphIcon(ctx, "SoundOff", [](Vec2 p) {
        const double x =
            sdf::Union(sdf::Segment(p, {78, 48}, {110, 80}, 6), sdf::Segment(p, {110, 48}, {78, 80}, 6));
        return sdf::Union(Speaker(p), x);
    });
    GlyphIcon(ctx, "Music", [](Vec2 p) { return MusicNote(p); });
    GlyphIcon(ctx, "MusicOff", [](Vec2 p) {
        // The slash cuts a gap through the note so it reads at small sizes.
        const double slash = sdf::Segment(p, {16, 14}, {112, 114}, 6);
        // The same line, wider by 7 on each side. It is taken out of the note before the slash is
        // added; the other way round it would remove the slash too.
        const double gap = sdf::Segment(p, {16, 14}, {112, 114}, 13);
        return sdf::Union(sdf::Subtract(MusicNote(p), gap), slash);
    });
    GlyphIcon(ctx, "Home", [](Vec2 p) {
        // The inner triangle turns the roof into a chevron. The body starts at y = 52 and fills
        // the lower part of that cut, so a triangular opening remains from y = 34 to 52.
        const double roof =
            sdf::Subtract(Poly(p, {{64, 12}, {122, 62}, {6, 62}}), Poly(p, {{64, 34}, {100, 66}, {28, 66}}));
        // The door reaches y = 114, past the body's bottom at 112, so it is open at the foot with
        // no sill left under it.
        const double body =
            sdf::Subtract(sdf::Box(p, {64, 82}, {34, 30}, 3), sdf::Box(p, {64, 96}, {10, 18}, 3));
        return sdf::Union(sdf::Union(roof, body), sdf::Box(p, {94, 28}, {6, 14}));
    });
    GlyphIcon(ctx, "Friends", [](Vec2 p) {
        const double back = Person(p, {84, 36}, 0.85);
        const double front = Person(p, {50, 44}, 1.0);
        // The front figure grown by 5. Cutting it out of the back figure leaves a clear band
        // between the two, which would otherwise merge into one white shape.
        const double gap = Person(p, {50, 44}, 1.0) - 5;
        return sdf::Union(sdf::Subtract(back, gap + 5 - 5), front);
    });
    GlyphIcon(ctx, "Leaderboard", [](Vec2 p) {
        double d = sdf::Box(p, {64, 76}, {17, 40}, 3);
        d = sdf::Union(d, sdf::Box(p, {27, 90}, {17, 26}, 3));
        d = sdf::Union(d, sdf::Box(p, {101, 98}, {17, 18}, 3));
        const std::vector<Vec2> star = StarPoints({64, 20}, 13, 5.5, 5);
        return sdf::Union(d, sdf::Polygon(p, star));
    });
    GlyphIcon(ctx, "Store", [](Vec2 p) {
        // A shop front: striped awning over a counter with a door.
        const Vec2 f{std::fmod(p.x - 10, 27.0), p.y};
        double awning = sdf::Box(p, {64, 30}, {54, 14}, 3);
        // Intersecting with 1e9 removes the scallops outside x = 10 to 117, where the repeat would
        // go on, and -1e9 leaves them unchanged within that range.
        awning = sdf::Union(
            awning, sdf::Intersect(sdf::Circle(f, {13.5, 44}, 13.5), p.x > 117 || p.x < 10 ? 1e9 : -1e9));
        const double body =
            sdf::Subtract(sdf::Box(p, {64, 88}, {46, 28}, 3), sdf::Box(p, {82, 96}, {12, 20}, 2));
        const double window = sdf::Box(p, {42, 84}, {14, 11}, 2);
        // The last box clears y = 58 to 62, so the scallops, which end at 57.5, do not run into
        // the shop front.
        return sdf::Union(awning, sdf::Subtract(sdf::Subtract(body, window), sdf::Box(p, {64, 60}, {50, 2})));
    });
    GlyphIcon(ctx, "MoreGames", [](Vec2 p) {
        // Starts far outside any shape, so the first union simply takes the first tile.
        double d = 1e9;
        for (double x : {38.0, 90.0}) {
            for (double y : {38.0, 90.0}) d = sdf::Union(d, sdf::Box(p, {x, y}, {22, 22}, 7));
        }
        return d;
    });
    GlyphIcon(ctx, "Chat", [](Vec2 p) {
        double bubble =
            sdf::Union(sdf::Box(p, {64, 56}, {52, 38}, 18), Poly(p, {{30, 84}, {52, 90}, {22, 114}}));
        // The dots are cut after the tail has been joined on, so they are holes that show the
        // button behind the icon.
        for (double x : {40.0, 64.0, 88.0}) bubble = sdf::Subtract(bubble, sdf::Circle(p, {x, 56}, 7));
        return bubble;
    });
    GlyphIcon(ctx, "Share", [](Vec2 p) {
        const Vec2 a{92, 26}, b{34, 64}, c{92, 102};
        double d = sdf::Union(sdf::Segment(p, a, b, 5), sdf::Segment(p, b, c, 5));
        for (Vec2 v : {a, b, c}) d = sdf::Union(d, sdf::Circle(p, v, 17));
        return d;
    });
    GlyphIcon(ctx, "Lock", [](Vec2 p) {
        // Keeps the part of the ring above y = 62. The legs stand at x = 38 and 90, which is 64 -
        // 26 and 64 + 26, so they carry the ring's band straight down into the body.
        const double shackle = sdf::Intersect(sdf::Ring(p, {64, 50}, 26, 7), p.y - 62);
        const double legs = sdf::Union(sdf::Box(p, {38, 58}, {7, 8}), sdf::Box(p, {90, 58}, {7, 8}));
        const double hole = sdf::Union(sdf::Circle(p, {64, 82}, 8), sdf::Box(p, {64, 94}, {3.5, 11}));
        // The keyhole is taken out of the body alone, before the shackle is joined on.
        return sdf::Union(sdf::Union(shackle, legs), sdf::Subtract(sdf::Box(p, {64, 88}, {42, 30}, 8), hole));
    });
    // Taking 7 off the distance grows the triangle and rounds its corners, so it reaches from x =
    // 33 to 111.
    GlyphIcon(ctx, "Play", [](Vec2 p) { return Poly(p, {{40, 24}, {104, 64}, {40, 104}}) - 7; });
    GlyphIcon(ctx, "Info", [](Vec2 p) {
        const double i = sdf::Union(sdf::Circle(p, {64, 36}, 9), sdf::Box(p, {64, 82}, {8, 26}, 3));
        return sdf::Subtract(sdf::Circle(p, O, 56), i);
    });
}

// ------------------------------------------------------------------------------------------------------
// Coloured icons

void Coin(ArtContext& ctx) {
    Canvas c(S, S);
    c.FillSoft(
        c.All(),
        [](Vec2 p) {
            return sdf::Circle(p, O + Vec2{0, 4}, 54);
        },
        3, Rgb(0x000000, 0.3));
    c.FillWith(
        c.All(), [](Vec2 p) { return sdf::Circle(p, O, 56); },
        [](Vec2 p) {
            const Vec2 q = p - O;
            const double r = Length(q) / 56;
            // The outer 18% slopes from 0 down to -2.2 at the edge, for example -1.1 at r = 0.91.
            // A narrow band from 0.74 to 0.82 slopes the other way and sets the rim off from the
            // flat face.
            const double slope = r > 0.82 ? -2.2 * (r - 0.82) / 0.18 : (r > 0.74 ? 1.2 : 0);
            return ShadeSlope(Mix(Rgb(0xffd54a), Rgb(0xf0a500), (q.y / 56 + 1) / 2), slope, Normalized(q),
                              0.7);
        });
    const std::vector<Vec2> star = StarPoints(O, 26, 11, 5);
    // A dark copy 2 lower, drawn first, shows under the bright star and makes it look raised.
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Polygon(p - Vec2{0, 2}, star);
        },
        Rgb(0xb97800));
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Polygon(p, star); },
        [](Vec2 p) { return Mix(Rgb(0xfff3b0), Rgb(0xffc629), (p.y - 38) / 52); });
    ctx.out.Picture("Icons/Coin", c);
}

void StarIcon(ArtContext& ctx, bool full) {
    Canvas c(S, S);
    const std::vector<Vec2> star = StarPoints(O + Vec2{0, 4}, 58, 26, 5);
    // Adding 3 pulls the outline in by 3. The full and the empty star both use it, so the two
    // icons can replace each other without a shift.
    auto rounded = [&](Vec2 p) { return sdf::Polygon(p, star) + 3; };
    if (full) {
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return rounded(p - Vec2{0, 4});
            },
            Rgb(0x000000, 0.25));
        // Undoes the inset, giving the plain polygon. The fill drawn next is 3 smaller, so 3 of
        // this darker colour stays visible as a border.
        c.Fill(
            c.All(), [&](Vec2 p) { return rounded(p) - 3; }, Rgb(0xc77800));
        c.FillWith(c.All(), rounded, [](Vec2 p) { return Mix(Rgb(0xfff07a), Rgb(0xffb300), p.y / S); });
        // The sheen lies 10 further in than the fill and stops at y = 58, so it lights only the
        // upper part of the star.
        c.Fill(
            c.All(), [&](Vec2 p) { return sdf::Intersect(rounded(p) + 10, p.y - 58); }, Rgb(0xffffff, 0.35));
    } else {
        c.Fill(c.All(), rounded, Rgb(0x2b3440, 0.55));
        // Turns the shape into an outline 5 wide lying inside its edge: a distance of -4 gives 1.5
        // - 2.5 = -1 and is drawn, while -6 gives 3.5 - 2.5 = 1 and is not.
        c.Fill(
            c.All(), [&](Vec2 p) { return std::abs(rounded(p) + 2.5) - 2.5; }, Rgb(0xb8c2cc));
    }
    ctx.out.Picture(full ? "Icons/Star" : "Icons/StarEmpty", c);
}

void Gift(ArtContext& ctx) {
    Canvas c(S, S);
    const Color red = Rgb(0xe53935), ribbon = Rgb(0xffd54f);
    c.FillSoft(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {64, 90}, {44, 30}, 6);
        },
        3, Rgb(0x000000, 0.3));
    c.FillWith(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {64, 86}, {42, 30}, 5);
        },
        [&](Vec2 p) { return Mix(red, Darken(red, 0.25), (p.x - 22) / 84); });
    c.FillWith(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {64, 50}, {48, 12}, 5);
        },
        [&](Vec2 p) { return Mix(Lighten(red, 0.15), red, (p.y - 38) / 24); });
    c.Fill(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {64, 80}, {9, 42});
        },
        ribbon);
    // The sign mirrors both the place and the tilt, so one pass draws the left loop of the bow and
    // the other the right.
    for (double s : {-1.0, 1.0}) {
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                const Vec2 q = Rotate(p - Vec2{64 + s * 18, 28}, s * -0.5);
                return (Length(Vec2{q.x / 20, q.y / 11}) - 1) * 11;
            },
            ribbon);
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                // Has to use the same centre and tilt as the loop above, so that the darker
                // ellipse stays in its middle and reads as the hollow.
                const Vec2 q = Rotate(p - Vec2{64 + s * 18, 28}, s * -0.5);
                return (Length(Vec2{q.x / 11, q.y / 5}) - 1) * 5;
            },
            Darken(ribbon, 0.25));
    }
    // The knot comes last and covers the inner ends of both loops.
    c.Circle({64, 36}, 9, Darken(ribbon, 0.1));
    ctx.out.Picture("Icons/Gift", c);
}

void SpinnerIcon(ArtContext& ctx) {
    Canvas c(S, S);
    // Lower than O, to make room at the top for the pointer.
    const Vec2 o{64, 68};
    c.FillSoft(
        c.All(),
        [&](Vec2 p) {
            return sdf::Circle(p, o + Vec2{0, 3}, 54);
        },
        3, Rgb(0x000000, 0.3));
    c.Circle(o, 56, Rgb(0xffc107));
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Circle(p, o, 49); },
        [&](Vec2 p) {
            const Vec2 q = p - o;
            // The angle is shifted to 0 to 2 Pi and divided into eighths. At exactly Pi the
            // division gives 8, and the remainder brings it back to sector 0 instead of a ninth.
            const int seg = int(std::floor((std::atan2(q.y, q.x) + Pi) / (Pi / 4))) % 8;
            return Hue(seg / 8.0, 0.75, 0.95);
        });
    // The spokes use the same steps of Pi / 4 as the sectors, so they cover the borders between
    // colours.
    for (int i = 0; i < 8; ++i) c.Line(o, o + Polar(49, i * Pi / 4), 2, Rgb(0xffffff, 0.9));
    // The radius 52.5 is the middle of the rim, which runs from 49 to 56. The extra Pi / 16 puts
    // the dots to either side of each spoke instead of in line with it.
    for (int i = 0; i < 16; ++i) c.Circle(o + Polar(52.5, i * Pi / 8 + Pi / 16), 2.4, Rgb(0xfff8e1));
    c.Circle(o, 11, Rgb(0xffffff));
    c.Circle(o, 6, Rgb(0xffa000));
    // The tip at y = 24 reaches 5 into the coloured disc, whose top is at 68 - 49 = 19. It is
    // drawn last to lie over the rim.
    c.Polygon({{54, 2}, {74, 2}, {64, 24}}, Rgb(0xd32f2f));
    ctx.out.Picture("Icons/Spinner", c);
}

void Trophy(ArtContext& ctx) {
    Canvas c(S, S);
    const Color gold = Rgb(0xffc107);
    auto cup = [](Vec2 p) {
        double bowl = sdf::Intersect(sdf::Circle(p, {64, 30}, 40), p.y - 72);
        // Removes all of the circle above y = 14, which gives the cup its flat mouth.
        bowl = sdf::Intersect(bowl, 14 - p.y);
        // Adding 1e9 pushes the inner part of the ring far outside the shape, so only the handle's
        // outer side is left. It still meets the bowl, whose edge is near x = 25 at this height;
        // the right handle mirrors this.
        double d = sdf::Union(bowl, sdf::Ring(p, {24, 40}, 14, 5) + (p.x > 30 ? 1e9 : 0));
        d = sdf::Union(d, sdf::Ring(p, {104, 40}, 14, 5) + (p.x < 98 ? 1e9 : 0));
        d = sdf::Union(d, sdf::Box(p, {64, 84}, {7, 14}));
        d = sdf::Union(d, sdf::Box(p, {64, 100}, {24, 5}, 2));
        return sdf::Union(d, sdf::Box(p, {64, 112}, {34, 8}, 3));
    };
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return cup(p - Vec2{0, 4});
        },
        Rgb(0x000000, 0.28));
    c.FillWith(c.All(), cup, [&](Vec2 p) {
        // The sheen is brightest at x = 44 and darkest near x = 96, half a wave further on, so the
        // light seems to come from the left.
        const double sheen = 0.5 + 0.5 * std::cos((p.x - 44) * 0.06);
        return Mix(Darken(gold, 0.25), Lighten(gold, 0.45), sheen);
    });
    c.Fill(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {64, 112}, {18, 3}, 1.5);
        },
        Rgb(0xa06a00));
    c.Polygon(StarPoints({64, 40}, 15, 6.5, 5), Rgb(0xfff3c4));
    ctx.out.Picture("Icons/Trophy", c);
}

void EmojiIcon(ArtContext& ctx) {
    Canvas c(S, S);
    c.FillSoft(
        c.All(),
        [](Vec2 p) {
            return sdf::Circle(p, O + Vec2{0, 4}, 54);
        },
        3, Rgb(0x000000, 0.3));
    c.FillWith(
        c.All(), [](Vec2 p) { return sdf::Circle(p, O, 56); },
        [](Vec2 p) {
            // Measured from a point up and left of the centre, so the face is lightest there and
            // darkens towards the lower right.
            return Mix(Rgb(0xffe566), Rgb(0xffb300), Length(p - Vec2{48, 40}) / 100);
        });
    const Color ink = Rgb(0x5d3a1a);
    for (double x : {46.0, 82.0})
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                // The corner radius equals the half width, which makes each eye an upright
                // capsule.
                return sdf::Box(p, {x, 50}, {6, 10}, 6);
            },
            ink);
    c.Fill(
        c.All(),
        [](Vec2 p) {
            // With y growing downwards, angles between 0 and Pi lie below the centre, so the arc
            // bends down into a smile.
            return sdf::Arc(p, {64, 62}, 28, 4.5, Pi * 0.18, Pi * 0.82);
        },
        ink);
    ctx.out.Picture("Icons/Emoji", c);
}

// ------------------------------------------------------------------------------------------------------
// Indicators

void StatusDot(ArtContext& ctx, const char* name, Color col) {
    Canvas c(64, 64);
    const Vec2 o = c.Centre();
    c.Circle(o, 30, Rgb(0xffffff));
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Circle(p, o, 24); },
        [&](Vec2 p) {
            // The light centre is off to the upper left, so the far edge is about 35 away. The
            // clamp keeps the mix at 1 beyond 30.
            return Mix(Lighten(col, 0.35), col, Clamp01(Length(p - (o + Vec2{-8, -8})) / 30));
        });
    ctx.out.Picture(name, c);
}

void TurnIndicators(ArtContext& ctx) {
    // The ring round the picture of the player whose turn it is; the white one is filled radially by the
    // turn clock and tinted, so its band is even all round.
    {
        Canvas c(256, 256);
        const Vec2 o = c.Centre();
        c.FillSoft(
            c.All(), [&](Vec2 p) { return sdf::Ring(p, o, 112, 6); }, 12, Rgb(0xffd54f, 0.6));
        c.FillWith(
            c.All(), [&](Vec2 p) { return sdf::Ring(p, o, 112, 7); },
            [&](Vec2 p) {
                // The cosine peaks at -0.75 Pi, the upper left with y downwards. The ring is
                // palest there and deepest at the lower right, and it has no seam because the wave
                // closes over a full turn.
                const double t = 0.5 + 0.5 * std::cos(std::atan2(p.y - o.y, p.x - o.x) + Pi * 0.75);
                return Mix(Rgb(0xffa000), Rgb(0xfff59d), t);
            });
        ctx.out.Picture("UISprite/turnIndicator/Turn", c);
    }
    {
        Canvas c(256, 256);
        const Vec2 o = c.Centre();
        c.Fill(
            c.All(), [&](Vec2 p) { return sdf::Ring(p, o, 114, 9); }, Rgb(0xffffff));
        ctx.out.Picture("UISprite/turnIndicator/TurnTimer", c);
    }
    {
        // An arrow that bobs above the side to play.
        Canvas c(64, 64);
        const std::vector<Vec2> arrow{{20, 6}, {44, 6}, {44, 30}, {58, 30}, {32, 58}, {6, 30}, {20, 30}};
        // The shadow, grown by 1 and moved down by 3, ends at y = 62 and so stays within the 64
        // canvas.
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return sdf::Polygon(p - Vec2{0, 3}, arrow) - 1;
            },
            Rgb(0x000000, 0.3));
        c.FillWith(
            c.All(), [&](Vec2 p) { return sdf::Polygon(p, arrow) - 1; },
            [](Vec2 p) { return Mix(Rgb(0xfff176), Rgb(0xff9800), p.y / 64); });
        ctx.out.Picture("UISprite/turnIndicator/TurnArrow", c);
    }
}

}  // namespace

// Each call draws on canvases of its own, so no icon depends on pixels left by another.
void DrawIconArt(ArtContext& ctx) {
    Glyphs(ctx);
    Coin(ctx);
    StarIcon(ctx, true);
    StarIcon(ctx, false);
    Gift(ctx);
    SpinnerIcon(ctx);
    Trophy(ctx);
    EmojiIcon(ctx);
    StatusDot(ctx, "UISprite/turnIndicator/Online", Rgb(0x2ecc40));
    StatusDot(ctx, "UISprite/turnIndicator/Offline", Rgb(0x9aa5b1));
    TurnIndicators(ctx);
}

}  // namespace carrom::artgen
