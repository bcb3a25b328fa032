// Animated emoji faces for the in-game chat: "Sprite/EmojiSprites/<n>/<frame>" for n = 1..12, eight
// frames each. The game shows each frame for three rendered frames and loops, so every animation is a
// cycle: frame i is drawn at phase i / 8 and the last frame leads smoothly back into the first.

#include "tools/artgen/Art.h"

#include <functional>
#include <string>

namespace carrom::artgen {

namespace {

// The painters below use plain pixel positions for a 128 by 128 picture with the face centred near
// (64, 66), so changing S or R alone would leave the features behind.
constexpr int S = 128;
constexpr int Frames = 8;
constexpr double R = 50;
const Color Ink = Rgb(0x5d3a1a);
const Color Yellow = Rgb(0xffd84d), Orange = Rgb(0xffa41b);

double Ellipse(Vec2 p, Vec2 c, Vec2 r) {
    // Approximates the distance to an ellipse: the point is scaled so the outline becomes a unit
    // circle, then the result is scaled back by the smaller radius. The zero line is exact, but
    // along the longer axis values are too small. With r = {14, 7}, a point 14 pixels past the
    // long end yields 7, so edges there come out softer.
    return (Length(Vec2{(p.x - c.x) / r.x, (p.y - c.y) / r.y}) - 1) * std::min(r.x, r.y);
}

void Face(Canvas& c, Vec2 o, Color top = Yellow, Color bottom = Orange) {
    // The shadow has to go first: it is a disc 2 pixels smaller and 4 lower than the face, so the
    // body covers nearly all of it and leaves a soft crescent underneath.
    c.FillSoft(
        c.All(),
        [&](Vec2 p) {
            return sdf::Circle(p, o + Vec2{0, 4}, R - 2);
        },
        3, Rgb(0x000000, 0.25));
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Circle(p, o, R); },
        [&](Vec2 p) {
            // The gradient spreads from a point up and left of the centre over 85 pixels. The
            // farthest spot on the face is about 73 pixels away, so the mix stops near 0.86 and
            // never quite reaches `bottom`.
            return Mix(top, bottom, Clamp01(Length(p - (o + Vec2{-14, -18})) / (R * 1.7)));
        });
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return Ellipse(p, o + Vec2{-16, -30}, {14, 7});
        },
        Rgb(0xffffff, 0.35));
}
void Eye(Canvas& c, Vec2 at, Vec2 r = {6, 9}, Vec2 look = {}) {
    c.Fill(
        c.All(), [&](Vec2 p) { return Ellipse(p, at, r); }, Ink);
    // `look` moves the highlight alone; a caller that wants the whole eye to turn has to move
    // `at`.
    c.Circle(at + look + Vec2{-r.x * 0.3, -r.y * 0.35}, std::min(r.x, r.y) * 0.38, Rgb(0xffffff, 0.9));
}
// A closed or happy eye: an arc bulging up (smiling) or down (sleeping).
void ClosedEye(Canvas& c, Vec2 at, bool up) {
    // The centre is pushed 6 pixels away from the bulge to keep the arc near `at`: with `up`,
    // radius 10 puts its top at at.y - 4 and its ends about 1.5 below at.y. As y points down,
    // negative angles lie above the centre.
    const Vec2 centre = at + Vec2{0, up ? 6.0 : -6.0};
    const double a0 = up ? -Pi * 0.85 : Pi * 0.15, a1 = up ? -Pi * 0.15 : Pi * 0.85;
    c.Fill(
        c.All(), [&](Vec2 p) { return sdf::Arc(p, centre, 10, 2.6, a0, a1); }, Ink);
}
void Smile(Canvas& c, Vec2 o, double width = 24, double y = 10) {
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            // `width` is the arc's radius, not the mouth's span. The lowest point lands y + width
            // / 2 below `o`, which is 22 with the defaults, so a wider smile also sits lower.
            return sdf::Arc(p, o + Vec2{0, y - width * 0.5}, width, 3, Pi * 0.2, Pi * 0.8);
        },
        Ink);
}
void Frown(Canvas& c, Vec2 o, double y = 26) {
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Arc(p, o + Vec2{0, y + 10}, 16, 3, -Pi * 0.8, -Pi * 0.2);
        },
        Ink);
}
void OpenMouth(Canvas& c, Vec2 at, double w, double h) {
    // Three layers in fixed order: dark cavity, teeth, tongue. The term at.y - p.y is negative
    // below at.y, so intersecting with it keeps the lower half of the ellipse, and `at` marks the
    // middle of the flat upper lip.
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Intersect(Ellipse(p, at, {w, h}), at.y - p.y);
        },
        Rgb(0x6e1f1f));
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Intersect(sdf::Intersect(Ellipse(p, at, {w, h}), at.y - p.y), p.y - (at.y + 5));
        },
        Rgb(0xffffff));
    // The tongue starts 0.4 * h below the lip, so it needs no cut at the top, just the mouth's
    // outline to hold it in.
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Intersect(Ellipse(p, at + Vec2{0, h * 0.75}, {w * 0.55, h * 0.35}),
                                  Ellipse(p, at, {w, h}));
        },
        Rgb(0xff6b7a));
}
void Tear(Canvas& c, Vec2 at, double size, double alpha = 1) {
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            // The triangle's base corners sit about 0.985 * size from the centre, just within the
            // circle, so the tip grows out of the drop without a notch.
            return sdf::Union(sdf::Circle(p, at, size),
                              sdf::Polygon(p, std::vector<Vec2>{at + Vec2{-size * 0.9, -size * 0.4},
                                                                at + Vec2{0, -size * 2.4},
                                                                at + Vec2{size * 0.9, -size * 0.4}}));
        },
        Rgb(0x4fc3f7, 0.9 * alpha));
}
void Heart(Canvas& c, Vec2 at, double size, Color col) {
    c.Fill(
        c.All(), [&](Vec2 p) { return sdf::Heart(p, at, size); }, col);
}
void Brow(Canvas& c, Vec2 a, Vec2 b) {
    c.Line(a, b, 5, Ink);
}

using Draw = std::function<void(Canvas&, double)>;  // phase 0..1

std::vector<Draw> Emojis() {
    // Position in this list decides the picture's number, so inserting a face in the middle
    // renumbers those after it. The lambdas capture nothing and can outlive this function.
    std::vector<Draw> e;
    // 1: laughing, bouncing, with tears of joy.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{64, 66 - 4 * std::abs(std::sin(Pi * 2 * t))};
        Face(c, o);
        ClosedEye(c, o + Vec2{-18, -12}, true);
        ClosedEye(c, o + Vec2{18, -12}, true);
        OpenMouth(c, o + Vec2{0, 10}, 26, 22 + 3 * std::sin(Pi * 4 * t));
        for (double s : {-1.0, 1.0}) Tear(c, o + Vec2{s * 38, -2 + 10 * t}, 6, 1 - 0.6 * t);
    });
    // 2: heart eyes that beat.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{64, 66};
        Face(c, o);
        // Negative half-waves are clamped away, leaving a rest between beats: the hearts measure
        // 23.6 in frames 1 and 5 and 20 in the others.
        const double beat = 1 + 0.18 * std::max(0.0, std::sin(Pi * 4 * t));
        for (double s : {-1.0, 1.0}) Heart(c, o + Vec2{s * 18, -10}, 20 * beat, Rgb(0xe53950));
        Smile(c, o, 22, 16);
    });
    // 3: a wink with the tongue out.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{64, 66};
        Face(c, o);
        Eye(c, o + Vec2{-18, -12});
        // With eight frames this closes the eye in frames 2 to 5 (t = 0.25 to 0.625).
        const double closed = t > 0.2 && t < 0.7;
        if (closed)
            ClosedEye(c, o + Vec2{18, -10}, true);
        else
            Eye(c, o + Vec2{18, -12});
        Smile(c, o, 24, 14);
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return sdf::Intersect(Ellipse(p, o + Vec2{6, 22}, {9, 11}), o.y + 16 - p.y);
            },
            Rgb(0xff6b7a));
    });
    // 4: cool, with a glint running over the sunglasses.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{64, 66};
        Face(c, o);
        const Color glass = Rgb(0x1c1f26);
        for (double s : {-1.0, 1.0})
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    return sdf::Box(p, o + Vec2{s * 19, -10}, {15, 10}, 7);
                },
                glass);
        c.Line(o + Vec2{-40, -16}, o + Vec2{40, -16}, 4, glass);
        // The band starts and ends clear of both lenses, which span -33 to 33 around `o`, so no
        // glint shows in frames 0 and 7 and the jump back to the start is hidden. The 0.6 factor
        // on y slants it.
        const double x = -50 + 100 * t;
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                const double band = std::abs((p.x - o.x - x) + (p.y - o.y) * 0.6) - 3;
                return sdf::Intersect(band, sdf::Union(sdf::Box(p, o + Vec2{-19, -10}, {14, 9}, 6),
                                                       sdf::Box(p, o + Vec2{19, -10}, {14, 9}, 6)));
            },
            Rgb(0xffffff, 0.75));
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return sdf::Arc(p, o + Vec2{6, 2}, 18, 3, Pi * 0.2, Pi * 0.6);
            },
            Ink);
    });
    // 5: angry, reddening and shaking, with steam.
    e.push_back([](Canvas& c, double t) {
        const double heat = 0.5 - 0.5 * std::cos(2 * Pi * t);
        const Vec2 o{64 + 3 * std::sin(Pi * 8 * t), 68};
        Face(c, o, Mix(Rgb(0xffb74d), Rgb(0xff7043), heat), Mix(Rgb(0xf4511e), Rgb(0xc62828), heat));
        Brow(c, o + Vec2{-30, -26}, o + Vec2{-8, -16});
        Brow(c, o + Vec2{30, -26}, o + Vec2{8, -16});
        Eye(c, o + Vec2{-17, -6}, {5, 6});
        Eye(c, o + Vec2{17, -6}, {5, 6});
        Frown(c, o, 22);
        for (double s : {-1.0, 1.0}) {
            // The puffs run half a cycle apart. Each grows as it rises and has faded to about 0.11
            // alpha by its last step, which hides the jump back to the bottom.
            const double rise = std::fmod(t + (s > 0 ? 0.5 : 0), 1.0);
            c.Circle({64 + s * 44, 24 - 14 * rise}, 6 + 5 * rise, Rgb(0xffffff, 0.85 * (1 - rise)));
        }
    });
    // 6: crying, tears running down.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{64, 66};
        Face(c, o, Rgb(0xffe082), Rgb(0xffb300));
        Brow(c, o + Vec2{-28, -20}, o + Vec2{-10, -26});
        Brow(c, o + Vec2{28, -20}, o + Vec2{10, -26});
        ClosedEye(c, o + Vec2{-18, -6}, false);
        ClosedEye(c, o + Vec2{18, -6}, false);
        OpenMouth(c, o + Vec2{0, 22}, 14, 10);
        for (double s : {-1.0, 1.0}) {
            for (int k = 0; k < 2; ++k) {
                // Two tears per eye share one path half a cycle apart, so when one starts again
                // the other is halfway down.
                const double u = std::fmod(t + k * 0.5, 1.0);
                Tear(c, o + Vec2{s * 22, 6 + 36 * u}, 5, 1 - u * 0.7);
            }
        }
    });
    // 7: surprised, the mouth opening and closing.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{64, 66};
        Face(c, o);
        // A raised cosine: 0 at frame 0 and 1 at frame 4, with no jerk at the wrap. Brows, eyes
        // and mouth share it and so move together.
        const double open = 0.5 - 0.5 * std::cos(2 * Pi * t);
        for (double s : {-1.0, 1.0}) {
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    return sdf::Arc(p, o + Vec2{s * 18, -18 - 4 * open}, 10, 2.5, -Pi * 0.8, -Pi * 0.2);
                },
                Ink);
            Eye(c, o + Vec2{s * 18, -6}, {6.5, 8.5 + 2 * open});
        }
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return Ellipse(p, o + Vec2{0, 24}, {8 + 3 * open, 8 + 6 * open});
            },
            Rgb(0x6e1f1f));
    });
    // 8: asleep, Zs drifting up.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{64, 70};
        Face(c, o);
        ClosedEye(c, o + Vec2{-18, -4}, false);
        ClosedEye(c, o + Vec2{18, -4}, false);
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return Ellipse(p, o + Vec2{0, 24}, {5, 4 + 2 * std::sin(2 * Pi * t)});
            },
            Rgb(0x6e1f1f));
        for (int k = 0; k < 2; ++k) {
            const double u = std::fmod(t + k * 0.5, 1.0);
            // Each Z drifts 22 right and 28 up while its half-size grows from 6 toward 12 and its
            // alpha falls toward 0.2.
            const Vec2 z{84 + 22 * u, 36 - 28 * u};
            const double s = 6 + 6 * u;
            const Color col = Rgb(0x5c6bc0, 1 - u * 0.8);
            c.Line(z + Vec2{-s, -s}, z + Vec2{s, -s}, 3, col);
            c.Line(z + Vec2{s, -s}, z + Vec2{-s, s}, 3, col);
            c.Line(z + Vec2{-s, s}, z + Vec2{s, s}, 3, col);
        }
    });
    // 9: thinking, eyes looking from side to side.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{64, 66};
        Face(c, o);
        const Vec2 look{6 * std::sin(2 * Pi * t), -2};
        Brow(c, o + Vec2{-28, -26}, o + Vec2{-10, -28});
        Brow(c, o + Vec2{10, -32}, o + Vec2{28, -26});
        for (double s : {-1.0, 1.0}) {
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    return Ellipse(p, o + Vec2{s * 18, -10}, {10, 11});
                },
                Rgb(0xffffff));
            Eye(c, o + Vec2{s * 18, -10} + look, {5, 6});
        }
        c.Line(o + Vec2{-10, 24}, o + Vec2{14, 20}, 4, Ink);
    });
    // 10: blowing a kiss, a heart floating away.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{60, 68};
        Face(c, o);
        ClosedEye(c, o + Vec2{-18, -10}, true);
        Eye(c, o + Vec2{18, -12});
        // Two right-hand half circles, one above the other, make puckered lips in the shape of a
        // 3.
        for (double y : {-4.0, 4.0}) {
            c.Fill(
                c.All(),
                [&](Vec2 p) {
                    return sdf::Arc(p, o + Vec2{-2, 22 + y}, 5, 2.5, -Pi * 0.5, Pi * 0.5);
                },
                Ink);
        }
        for (double s : {-1.0, 1.0}) c.Circle(o + Vec2{s * 30, 10}, 7, Rgb(0xff7b8a, 0.45));
        const double u = t;
        Heart(c, o + Vec2{26 + 22 * u, 14 - 34 * u}, 12 + 8 * u, Rgb(0xe53950, 1 - 0.7 * u));
    });
    // 11: sad, the head rocking.
    e.push_back([](Canvas& c, double t) {
        // The tilted face needs its own canvas, since its pixels are read back while `c` is being
        // painted.
        Canvas face(S, S);
        const Vec2 o{64, 66};
        Face(face, o, Rgb(0xffe082), Rgb(0xffb300));
        Brow(face, o + Vec2{-28, -20}, o + Vec2{-10, -26});
        Brow(face, o + Vec2{28, -20}, o + Vec2{10, -26});
        Eye(face, o + Vec2{-17, -8}, {5, 7});
        Eye(face, o + Vec2{17, -8}, {5, 7});
        Frown(face, o, 20 + 2 * std::sin(2 * Pi * t));
        const double tilt = 0.12 * std::sin(2 * Pi * t);
        // Rotating by resampling keeps the edges smooth without a second drawing path.
        c.Paint(
            c.All(), [](Vec2) { return 1.0; },
            [&](Vec2 p) {
                // The mapping runs backwards: each target pixel is turned by -tilt around (64,
                // 110), low on the face, to find its source, so rotation leaves no holes. Floor
                // matters for negative results, where a plain cast would turn -0.3 into column 0;
                // Get answers transparent outside the canvas.
                const Vec2 q = Rotate(p - Vec2{64, 110}, -tilt) + Vec2{64, 110};
                return face.Get(int(std::floor(q.x)), int(std::floor(q.y)));
            });
    });
    // 12: silly, tongue out and cross-eyed, shaking its head.
    e.push_back([](Canvas& c, double t) {
        const Vec2 o{64 + 5 * std::sin(2 * Pi * t), 66};
        Face(c, o);
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return Ellipse(p, o + Vec2{-18, -12}, {11, 12});
            },
            Rgb(0xffffff));
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return Ellipse(p, o + Vec2{18, -14}, {8, 9});
            },
            Rgb(0xffffff));
        Eye(c, o + Vec2{-13, -10}, {5, 6});
        Eye(c, o + Vec2{14, -12}, {4, 5});
        Smile(c, o, 26, 12);
        const double wag = 4 * std::sin(4 * Pi * t);
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return sdf::Intersect(Ellipse(p, o + Vec2{wag, 26}, {11, 14}), o.y + 17 - p.y);
            },
            Rgb(0xff6b7a));
        c.Line(o + Vec2{wag, 20}, o + Vec2{wag, 32}, 2, Rgb(0xd84a5a));
    });
    return e;
}

}  // namespace

void DrawEmojiArt(ArtContext& ctx) {
    const std::vector<Draw> emojis = Emojis();
    for (std::size_t n = 0; n < emojis.size(); ++n) {
        for (int f = 0; f < Frames; ++f) {
            Canvas c(S, S);
            // Painters add layers without clearing, hence the fresh canvas per frame. The phase
            // stops at 7 / 8, because phase 1 is phase 0 of the next round.
            emojis[n](c, double(f) / Frames);
            ctx.out.Picture("Sprite/EmojiSprites/" + std::to_string(n + 1) + "/" + std::to_string(f), c);
        }
    }
}

}  // namespace carrom::artgen
