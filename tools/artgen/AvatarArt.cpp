// Built-in avatars and the computer opponent's picture.
//
// Avatars are named by their numeric picture id ("UISprite/Avatar/0" is the default one every missing id
// falls back to); each is a friendly face built from a few parameters so they stay distinct and of one
// family. Pictures are full squares: frames may crop them to circles, so faces stay in the middle.

#include "tools/artgen/Art.h"

#include <cmath>
#include <string>

namespace carrom::artgen {

namespace {

// Paints square portraits from layered shapes and hands each finished canvas to the context's
// writer under its own name. DrawAvatarArt runs the sequence: the plain silhouette, then a table
// of Person records that each pass through Background and DrawPerson on a new canvas, then the
// robot. Shapes are signed distance functions, negative inside, and y grows downwards, so smaller
// y is higher on the picture. Later calls cover earlier ones, which makes the order of drawing
// part of each design.
constexpr int Size = 256;

// A style may have a part behind the head, a part on top, or both: Long, Bun and Curly have both,
// Short and Spiky only the top. A new value needs a case in DrawPerson's switch and, if it shows
// behind the head, a block before the ears.
enum class Hair { None, Short, Long, Bun, Spiky, Curly };
enum class Extra { None, Glasses, Cap, Bow, Headband, Beard };
enum class Mouth { Smile, Open, Grin };

// An aggregate filled by position in DrawAvatarArt's table, so reordering fields silently gives
// colours to the wrong parts.
struct Person {
    Color bgTop, bgBottom;
    Color skin;
    // Needed even with Hair::None, because the brows are a darkened form of it; the beard uses it
    // as well.
    Color hair;
    Color shirt;
    Hair hairStyle;
    Extra extra;
    // Read only by Glasses, Cap, Bow and Headband; None and Beard leave it as {}.
    Color extraColor;
    Mouth mouth;
};

// Coverage is 1 at every pixel, so this has to be the first thing drawn on a canvas.
void Background(Canvas& c, Color top, Color bottom) {
    const Vec2 o = c.Centre();
    c.Paint(
        c.All(), [](Vec2) { return 1.0; },
        [&](Vec2 p) {
            Color col = Mix(top, bottom, p.y / Size);
            // A soft halo behind the head.
            const double halo = 1.0 - Clamp01(Length(p - Vec2{o.x, o.y - 14}) / 150.0);
            // Squaring makes the halo fade gently: 75 pixels from its middle halo is 0.5, giving
            // 0.18 * 0.25 = 0.045 of lightening, and from 150 pixels outwards there is none.
            return Lighten(col, 0.18 * halo * halo);
        });
}

// Works from back to front: body, back hair, ears, head, top hair, beard, face, extras.
// Coordinates are absolute and assume a 256 pixel canvas with x = 128 in the middle, so changing
// Size alone would not scale the figure.
void DrawPerson(Canvas& c, const Person& m) {
    const Vec2 head{128, 116};
    const double hr = 60;
    // Shoulders and neck.
    c.FillWith(
        c.All(),
        [&](Vec2 p) {
            // Spans y 192 to 332, so the lower part runs off the canvas and the shoulders meet its
            // bottom edge without a gap.
            return sdf::Box(p, {128, 262}, {96, 70}, 60);
        },
        [&](Vec2 p) { return Mix(Lighten(m.shirt, 0.12), Darken(m.shirt, 0.12), (p.y - 190) / 70); });
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Box(p, {128, 182}, {20, 22}, 8);
        },
        Darken(m.skin, 0.12));

    // Hair behind the head.
    if (m.hairStyle == Hair::Long) {
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                // Reaches 72 pixels to each side against the head's 60, so a strip of hair stays
                // visible beside the face once the head is drawn over it.
                return sdf::Box(p, {128, 140}, {72, 66}, 50);
            },
            m.hair);
    }
    if (m.hairStyle == Hair::Bun) c.Circle({128, 48}, 26, m.hair);
    if (m.hairStyle == Hair::Curly) {
        // Nine curls from 1.05 Pi to 1.95 Pi, which is the upper half of the head because y points
        // down; their centres lie just inside its outline.
        for (int i = 0; i < 9; ++i) c.Circle(head + Polar(hr * 0.92, Pi * (1.05 + i * 0.1125)), 20, m.hair);
    }

    // Ears and head.
    for (double s : {-1.0, 1.0}) c.Circle({head.x + s * hr * 0.98, head.y + 6}, 13, Darken(m.skin, 0.06));
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Circle(p, head, hr); },
        [&](Vec2 p) {
            // Shading grows with distance from a point up and to the left of the head's centre.
            // The farthest skin is about 88 pixels away, so shade peaks near 88 / 114 = 0.78.
            const double shade = Clamp01(Length(p - (head + Vec2{-18, -22})) / (hr * 1.9));
            return Darken(Lighten(m.skin, 0.08), 0.16 * shade);
        });

    // Hair on top.
    auto onTop = [&](Vec2 p, double line) {
        // Keeps the part of a circle above the given y. The circle is 4 pixels larger than the
        // head, so hair stands slightly proud of the skull.
        return sdf::Intersect(sdf::Circle(p, head, hr + 4), p.y - line);
    };
    switch (m.hairStyle) {
        case Hair::None:
            break;
        case Hair::Short:
            // The sine bends the hairline between y 84 and 104: lowest near x = 116, highest near
            // x = 168.
            c.Fill(
                c.All(), [&](Vec2 p) { return onTop(p, head.y - 22 + 10 * std::sin((p.x - 90) * 0.06)); },
                m.hair);
            break;
        case Hair::Long:
        case Hair::Bun:
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    // The negated circle cuts a bite out of the fringe, right of centre, which
                    // reads as a parting. At (150, 100) the cap alone would give hair, but the
                    // bite leaves skin.
                    return sdf::Intersect(onTop(p, head.y - 14), -sdf::Circle(p, {150, head.y - 8}, 30));
                },
                m.hair);
            break;
        case Hair::Spiky: {
            std::vector<Vec2> spikes;
            // Even steps are tips at radius 78, odd ones valleys at 52, going from the left over
            // the top to the right. Dividing by 8.0 matters: integer division would put the first
            // eight points at one angle.
            for (int i = 0; i <= 8; ++i) {
                const double a = Pi * (1.0 + i / 8.0);
                spikes.push_back(head + Polar(i % 2 == 0 ? hr + 18 : hr - 8, a));
            }
            // Closes the outline right side first, then left, continuing the direction of the
            // loop; swapped, the edges would cross.
            spikes.push_back(head + Vec2{hr, -8});
            spikes.push_back(head + Vec2{-hr, -8});
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    // The cap fills the valleys so no scalp shows between spikes. The final cut at
                    // y = 100 removes the closing edge and the two end tips, which lie at y = 116,
                    // leaving three tips standing.
                    return sdf::Intersect(sdf::Union(sdf::Polygon(p, spikes), onTop(p, head.y - 20)),
                                          p.y - (head.y - 16));
                },
                m.hair);
            break;
        }
        case Hair::Curly:
            c.Fill(
                c.All(), [&](Vec2 p) { return onTop(p, head.y - 26); }, m.hair);
            break;
    }

    // Comes before the face so that the mouth is painted over it.
    if (m.extra == Extra::Beard) {
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                const double jaw =
                    sdf::Intersect(sdf::Circle(p, head + Vec2{0, 4}, hr + 2), (head.y + 18) - p.y);
                // Leaves an opening from y 135 to 157 around the mouth, whose centre is at y =
                // 140.
                return sdf::Subtract(jaw, sdf::Box(p, {head.x, head.y + 30}, {22, 11}, 11));
            },
            m.hair);
    }

    // Face.
    const Color ink = Rgb(0x2b1d16);
    for (double s : {-1.0, 1.0}) {
        const Vec2 eye{head.x + s * 23, head.y + 4};
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return sdf::Box(p, eye, {7, 9}, 7);
            },
            ink);
        // The offset is not multiplied by s, so both glints sit on the same side as if from one
        // light, while the cheeks below are mirrored.
        c.Circle(eye + Vec2{-2.5, -3.5}, 2.6, Color{1, 1, 1, 0.95});
        c.FillSoft(
            c.All(),
            [&](Vec2 p) {
                return sdf::Circle(p, eye + Vec2{s * 12, 22}, 7);
            },
            5, Rgb(0xff6f7d, 0.35));
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                // Negative angles pick the upper part of the circle, since y points down.
                return sdf::Arc(p, eye + Vec2{0, 6}, 13, 1.8, -Pi * 0.72, -Pi * 0.28);
            },
            WithAlpha(Darken(m.hair, 0.1), 0.9));
    }
    const Vec2 mouth{head.x, head.y + 24};
    switch (m.mouth) {
        case Mouth::Smile:
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    // Positive angles pick the lower part of the circle, so the ends turn up: the
                    // middle is at y = 148, the ends near 141.
                    return sdf::Arc(p, mouth - Vec2{0, 12}, 20, 2.6, Pi * 0.22, Pi * 0.78);
                },
                ink);
            break;
        case Mouth::Open:
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    return sdf::Intersect(sdf::Circle(p, mouth - Vec2{0, 4}, 17), -(p.y - (mouth.y - 2)));
                },
                Rgb(0x6e1f23));
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    // Clipping the tongue to radius 16, one less than the mouth's 17, keeps a thin
                    // dark rim below it.
                    return sdf::Intersect(sdf::Circle(p, mouth + Vec2{0, 12}, 9),
                                          sdf::Circle(p, mouth - Vec2{0, 4}, 16));
                },
                Rgb(0xff7b89));
            break;
        case Mouth::Grin:
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    return sdf::Intersect(sdf::Circle(p, mouth - Vec2{0, 8}, 20), -(p.y - (mouth.y + 1)));
                },
                Rgb(0xffffff));
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    return sdf::Arc(p, mouth - Vec2{0, 8}, 20, 2.2, Pi * 0.08, Pi * 0.92);
                },
                ink);
            // At this height the white shape is about 18 pixels wide on each side of the middle,
            // so 19 covers its straight edge completely.
            c.Line({mouth.x - 19, mouth.y + 1}, {mouth.x + 19, mouth.y + 1}, 2.4, ink);
            break;
    }

    // Extras.
    switch (m.extra) {
        case Extra::None:
            break;
        case Extra::Glasses:
            // Uses the same offsets as the eyes, so the two must be moved together. The rings'
            // centre lines come to x = 121 and 135, and the bridge from 120 to 136 overlaps both.
            for (double s : {-1.0, 1.0}) c.RingStroke({head.x + s * 23, head.y + 4}, 16, 4.5, m.extraColor);
            c.Line({head.x - 8, head.y + 2}, {head.x + 8, head.y + 2}, 4, m.extraColor);
            break;
        case Extra::Cap:
            c.Fill(
                c.All(),
                [&](Vec2 p) { return sdf::Intersect(sdf::Circle(p, head, hr + 5), p.y - (head.y - 20)); },
                m.extraColor);
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    return sdf::Box(p, {head.x + 34, head.y - 20}, {44, 7}, 7);
                },
                Darken(m.extraColor, 0.2));
            c.Circle({head.x, head.y - hr - 2}, 7, Darken(m.extraColor, 0.25));
            break;
        case Extra::Bow: {
            const Vec2 b{head.x + 38, head.y - 48};
            c.Polygon({b, b + Vec2{-24, -16}, b + Vec2{-24, 16}}, m.extraColor);
            c.Polygon({b, b + Vec2{24, -16}, b + Vec2{24, 16}}, m.extraColor);
            c.Circle(b, 8, Darken(m.extraColor, 0.2));
            break;
        }
        case Extra::Headband:
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    // The absolute value turns a height into a strip, 7 pixels either way from y =
                    // 86, which the circle then trims to the head.
                    return sdf::Intersect(sdf::Circle(p, head, hr + 1), std::abs(p.y - (head.y - 30)) - 7);
                },
                m.extraColor);
            break;
        case Extra::Beard:  // drawn with the head, under the face
            break;
    }
}

// Head and shoulders share one flat colour; the gap between y 154 and 170 is what separates them.
void DrawDefaultAvatar(ArtContext& ctx) {
    Canvas c(Size, Size);
    Background(c, Rgb(0xdfe5ec), Rgb(0xb8c3cf));
    const Color figure = Rgb(0x8795a6);
    c.Circle({128, 104}, 50, figure);
    c.Fill(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {128, 250}, {88, 80}, 70);
        },
        figure);
    ctx.out.Picture("UISprite/Avatar/0", c);
}

// Antenna and ears go first because the head, from y 60 to 196 and x 44 to 212, hides their inner
// ends.
void DrawBot(ArtContext& ctx) {
    Canvas c(Size, Size);
    Background(c, Rgb(0x3a4a6b), Rgb(0x1b2338));
    const Color metal = Rgb(0xc9d3e0);
    // Antenna, ears, head, face screen.
    c.Line({128, 62}, {128, 34}, 6, Darken(metal, 0.2));
    c.FillSoft(
        c.All(),
        [](Vec2 p) {
            return sdf::Circle(p, {128, 30}, 10);
        },
        8, Rgb(0xff4d4d, 0.5));
    c.Circle({128, 30}, 10, Rgb(0xff4d4d));
    for (double s : {-1.0, 1.0}) c.RoundRect({128 + s * 86 - 10, 100}, {20, 56}, 8, Darken(metal, 0.25));
    c.FillWith(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {128, 128}, {84, 68}, 28);
        },
        [&](Vec2 p) { return Mix(Lighten(metal, 0.2), Darken(metal, 0.15), (p.y - 60) / 136); });
    c.Fill(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {128, 124}, {64, 44}, 18);
        },
        Rgb(0x0e1a2b));
    const Color glow = Rgb(0x3ff2ff);
    for (double s : {-1.0, 1.0}) {
        c.FillSoft(
            c.All(),
            [&](Vec2 p) {
                return sdf::Circle(p, {128 + s * 28, 114}, 12);
            },
            8, WithAlpha(glow, 0.4));
        c.Circle({128 + s * 28, 114}, 11, glow);
    }
    c.Fill(
        c.All(),
        [](Vec2 p) {
            return sdf::Arc(p, {128, 128}, 22, 3, Pi * 0.25, Pi * 0.75);
        },
        glow);
    // Body with a panel of lights.
    c.FillWith(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {128, 250}, {80, 48}, 24);
        },
        [&](Vec2 p) { return Mix(metal, Darken(metal, 0.3), (p.y - 205) / 50); });
    const Color lights[3] = {Rgb(0xffd23f), Rgb(0x4dff88), Rgb(0xff6b6b)};
    for (int i = 0; i < 3; ++i) c.Circle({100.0 + i * 28, 232}, 7, lights[i]);
    ctx.out.Picture("Bot", c);
}

}  // namespace

void DrawAvatarArt(ArtContext& ctx) {
    DrawDefaultAvatar(ctx);
    const Color skins[] = {Rgb(0xf6d2b8), Rgb(0xe8b48f), Rgb(0xc68642),
                           Rgb(0x8d5524), Rgb(0xffdbac), Rgb(0xd9a066)};
    // Position decides the picture id: the first entry becomes 1 and the twelfth 12. Add new
    // people at the end, since inserting or removing one earlier gives every later face a
    // different id.
    const Person people[] = {
        {Rgb(0xffb74d),
         Rgb(0xf57c00),
         skins[1],
         Rgb(0x3b2416),
         Rgb(0x1e88e5),
         Hair::Short,
         Extra::None,
         {},
         Mouth::Smile},
        {Rgb(0x81d4fa), Rgb(0x0288d1), skins[0], Rgb(0x6d3b1f), Rgb(0xe91e63), Hair::Long, Extra::Bow,
         Rgb(0xff4081), Mouth::Open},
        {Rgb(0xa5d6a7),
         Rgb(0x388e3c),
         skins[3],
         Rgb(0x1b1b1b),
         Rgb(0xffc107),
         Hair::Curly,
         Extra::None,
         {},
         Mouth::Grin},
        {Rgb(0xce93d8), Rgb(0x7b1fa2), skins[2], Rgb(0x2a1a10), Rgb(0x26a69a), Hair::Short, Extra::Glasses,
         Rgb(0x263238), Mouth::Smile},
        {Rgb(0xef9a9a),
         Rgb(0xd32f2f),
         skins[4],
         Rgb(0xe0a526),
         Rgb(0x3949ab),
         Hair::Bun,
         Extra::None,
         {},
         Mouth::Smile},
        {Rgb(0x80cbc4), Rgb(0x00796b), skins[5], Rgb(0x3e2723), Rgb(0xff7043), Hair::None, Extra::Cap,
         Rgb(0xd32f2f), Mouth::Grin},
        {Rgb(0xfff59d),
         Rgb(0xfbc02d),
         skins[1],
         Rgb(0x4e342e),
         Rgb(0x5e35b1),
         Hair::Spiky,
         Extra::None,
         {},
         Mouth::Open},
        {Rgb(0x9fa8da),
         Rgb(0x303f9f),
         skins[2],
         Rgb(0x212121),
         Rgb(0x8bc34a),
         Hair::Short,
         Extra::Beard,
         {},
         Mouth::Smile},
        {Rgb(0xf48fb1), Rgb(0xc2185b), skins[0], Rgb(0xb23c17), Rgb(0x00acc1), Hair::Long, Extra::Headband,
         Rgb(0xffeb3b), Mouth::Grin},
        {Rgb(0xbcaaa4), Rgb(0x5d4037), skins[3], Rgb(0x111111), Rgb(0xf44336), Hair::Curly, Extra::Glasses,
         Rgb(0xffffff), Mouth::Smile},
        {Rgb(0xb3e5fc), Rgb(0x0277bd), skins[4], Rgb(0x8d6e63), Rgb(0x43a047), Hair::Spiky, Extra::Headband,
         Rgb(0xe53935), Mouth::Grin},
        {Rgb(0xffcc80), Rgb(0xef6c00), skins[5], Rgb(0x2e1b0f), Rgb(0x6a1b9a), Hair::Bun, Extra::Glasses,
         Rgb(0x6a1b9a), Mouth::Open},
    };
    // Starts at 1 because DrawDefaultAvatar has already written 0.
    int id = 1;
    for (const Person& p : people) {
        Canvas c(Size, Size);
        Background(c, p.bgTop, p.bgBottom);
        DrawPerson(c, p);
        ctx.out.Picture("UISprite/Avatar/" + std::to_string(id++), c);
    }
    DrawBot(ctx);
}

}  // namespace carrom::artgen
