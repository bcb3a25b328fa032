// Country flags, "UISprite/Flags/<country name>": the one list of countries the game knows, each with its
// flag.
//
// Names are spelled the way the game server's country list carries them, so a player's `country` field
// finds its picture by exact name; "World" is the flag of players without a country. Flags share one
// 3:2 frame so lists line up, and are simplified (no fine emblems) so they stay readable at icon size.

#include "tools/artgen/Art.h"
#include "tools/artgen/Materials.h"

#include <functional>
#include <string>

namespace carrom::artgen {

namespace {

// Painters mix sizes derived from these with plain pixel positions such as {124, 66}, so the
// designs hold for this 192 by 128 frame alone. Both are integers: divisions that must keep a
// fraction use a double, as in H / 3.0.
constexpr int W = 192, H = 128;
// Shared by the corner cut and the dark edge in Finish, which have to follow the same curve.
constexpr double Rounding = 7.0;

void Rect(Canvas& c, double x0, double y0, double x1, double y1, Color col) {
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Box(p, {(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2});
        },
        col);
}
void HStripes(Canvas& c, std::initializer_list<Color> cols) {
    // Bands share the height equally, so uneven stripes are made by repeating a colour: red, gold,
    // gold, red gives 32, 64 and 32 pixels. The division is in doubles; with three bands the first
    // two meet at 42.67, inside a pixel row.
    const double h = double(H) / cols.size();
    int i = 0;
    for (Color col : cols) Rect(c, 0, h * i, W, h * (i + 1), col), ++i;
}
void VStripes(Canvas& c, std::initializer_list<Color> cols) {
    const double w = double(W) / cols.size();
    int i = 0;
    for (Color col : cols) Rect(c, w * i, 0, w * (i + 1), H, col), ++i;
}
void Star(Canvas& c, Vec2 at, double r, Color col, int points = 5, double rotation = -Pi / 2) {
    // The ratio 0.382 makes a regular five-pointed star, whose edges line up across the figure.
    // Other counts use a plain half. The default rotation of -Pi / 2 points one tip up, as y grows
    // downwards.
    const double inner = points == 5 ? r * 0.382 : r * 0.5;
    c.Polygon(StarPoints(at, r, inner, points, rotation), col);
}
// A crescent: the disc at `at` minus a disc of radius `cutR` moved by `cut`.
void Crescent(Canvas& c, Vec2 at, double r, Vec2 cut, double cutR, Color col) {
    // Subtracting can just remove area, so the box of the full disc is enough wherever the cut
    // lies. The crescent opens in the direction of `cut`: {8, 0} opens it to the right.
    c.Fill(
        Around(at, r),
        [&](Vec2 p) { return sdf::Subtract(sdf::Circle(p, at, r), sdf::Circle(p, at + cut, cutR)); }, col);
}
// A Nordic cross whose upright stands at x = `at` (pixels from the hoist).
void NordicCross(Canvas& c, double at, double width, Color col) {
    // Both bars have one colour, so their overlap doesn't show. Bordered crosses take two calls,
    // the wide one first: 30 white then 15 blue leaves 7.5 pixels of white on each side.
    Rect(c, 0, H / 2.0 - width / 2, W, H / 2.0 + width / 2, col);
    Rect(c, at - width / 2, 0, at + width / 2, H, col);
}

void UnionJack(Canvas& c) {
    // Sizes come from the canvas rather than W and H, because this also draws the small version
    // for the canton.
    const double w = c.Width(), h = c.Height();
    // A constant negative distance means inside everywhere, so this floods the canvas.
    c.Fill(
        c.All(), [](Vec2) { return -1.0; }, Rgb(0x012169));
    const Color white = Rgb(0xffffff), red = Rgb(0xc8102e);
    c.Line({0, 0}, {w, h}, h * 0.2, white);
    c.Line({0, h}, {w, 0}, h * 0.2, white);
    // The red saltire is counterchanged: it sits on the clockwise side of each white arm.
    const Vec2 d1 = Normalized(Vec2{w, h}), d2 = Normalized(Vec2{w, -h});
    // The normals of the two diagonals; on screen `n1` points down and left, `n2` down and right.
    const Vec2 n1{-d1.y, d1.x}, n2{-d2.y, d2.x};
    // The offset's sign flips at the centre so the red changes sides there. At h = 128 it is 4.48
    // and the red is 8.45 wide, so a shifted stroke lies about 0.3 to 8.7 pixels from the
    // diagonal, inside the white arm's 12.8.
    const double off = h * 0.035;
    c.Line({0, 0}, {w / 2, h / 2}, h * 0.066, red);
    c.Line(Vec2{0, 0} + n1 * off, Vec2{w / 2, h / 2} + n1 * off, h * 0.066, red);
    c.Line(Vec2{w / 2, h / 2} - n1 * off, Vec2{w, h} - n1 * off, h * 0.066, red);
    c.Line(Vec2{0, h} - n2 * off, Vec2{w / 2, h / 2} - n2 * off, h * 0.066, red);
    c.Line(Vec2{w / 2, h / 2} + n2 * off, Vec2{w, 0} + n2 * off, h * 0.066, red);
    // The upright cross comes after the diagonals to cover their meeting point. White is h / 3
    // wide and the red on top h / 5, which leaves a white border of h / 15, about 8.5 pixels at h
    // = 128. The boxes run past the canvas, so no ends show.
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Union(sdf::Box(p, {w / 2, h / 2}, {w, h / 6}),
                              sdf::Box(p, {w / 2, h / 2}, {h / 6, h}));
        },
        white);
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Union(sdf::Box(p, {w / 2, h / 2}, {w, h / 10}),
                              sdf::Box(p, {w / 2, h / 2}, {h / 10, h}));
        },
        red);
}
void UnionJackCanton(Canvas& c) {
    // Drawing on a quarter-size canvas clips the diagonals and the cross at the canton's edge. The
    // result is opaque and replaces what lies beneath, so callers must paint the ground first.
    Canvas jack(W / 2, H / 2);
    UnionJack(jack);
    c.Draw(jack, 0, 0);
}

// Maple leaf in unit coordinates (y down), stem at the bottom.
std::vector<Vec2> MapleLeaf(Vec2 at, double s) {
    const Vec2 right[] = {{0.05, 1.0},   {0.05, 0.58}, {0.52, 0.66},  {0.44, 0.48}, {0.88, 0.1},
                          {0.74, 0.04},  {0.82, -0.2}, {0.54, -0.12}, {0.5, -0.28}, {0.3, -0.04},
                          {0.38, -0.56}, {0.2, -0.48}, {0.0, -0.95}};
    // The table holds the right half from stem to tip. The loop walks it backwards with x negated
    // and starts at the second-last entry, since the tip at x = 0 belongs to both halves: 13
    // points become 25. `i` must be signed for the test i >= 0 to end the loop.
    std::vector<Vec2> v;
    for (const Vec2& p : right) v.push_back(at + p * s);
    for (int i = int(std::size(right)) - 2; i >= 0; --i) v.push_back(at + Vec2{-right[i].x, right[i].y} * s);
    return v;
}

// One country: the name serves as picture file name and list entry, the function paints a blank W
// by H canvas, and Finish adds the shared look.
struct Flag {
    const char* name;
    std::function<void(Canvas&)> draw;
    // False leaves the painted outline alone: no rounded corners and no dark edge, as for Nepal's
    // pennants.
    bool rectangular = true;
};

const Color White = Rgb(0xffffff);

std::vector<Flag> Flags() {
    // The list is built anew on each call, and names and pictures both come from it, so an entry
    // added here shows up in both. The painters capture nothing. Within a painter later shapes
    // cover earlier ones, so the ground comes first.
    std::vector<Flag> f;
    f.push_back({"India", [](Canvas& c) {
                     HStripes(c, {Rgb(0xff9933), White, Rgb(0x138808)});
                     const Vec2 o{W / 2.0, H / 2.0};
                     const Color navy = Rgb(0x000080);
                     c.RingStroke(o, 17, 2.6, navy);
                     // 24 spokes, 15 degrees apart. They reach 16, just past the ring's inner edge
                     // at 17 - 1.3 = 15.7, so no gap opens.
                     for (int i = 0; i < 24; ++i) c.Line(o, o + Polar(16, i * Pi / 12), 1.1, navy);
                     c.Circle(o, 3.5, navy);
                 }});
    f.push_back({"Pakistan", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0x01411c));
                     Rect(c, 0, 0, W / 4.0, H, White);
                     // The cut moves right and up, so the crescent opens toward the upper right.
                     // The star fits inside the cut disc: its tips reach at most about 20 from
                     // that disc's centre, and the radius is 27.
                     Crescent(c, {124, 66}, 32, {10, -8}, 27, White);
                     Star(c, {138, 50}, 11, White, 5, -Pi / 2 + 0.6);
                 }});
    f.push_back({"Bangladesh", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0x006a4e));
                     c.Circle({W * 0.45, H / 2.0}, 38, Rgb(0xf42a41));
                 }});
    f.push_back(
        {"Sri Lanka", [](Canvas& c) {
             const Color gold = Rgb(0xf7b718), maroon = Rgb(0x8d153a);
             // The gold ground doubles as the frame: the panels leave 8 pixels uncovered along the
             // edges and between x = 52 and 60.
             Rect(c, 0, 0, W, H, gold);
             Rect(c, 8, 8, 30, H - 8, Rgb(0x00534e));
             Rect(c, 30, 8, 52, H - 8, Rgb(0xff7300));
             Rect(c, 60, 8, W - 8, H - 8, maroon);
             // The lion, reduced to its silhouette: body, head, raised paw with the sword.
             c.RoundRect({92, 62}, {58, 30}, 12, gold);
             c.Circle({140, 56}, 15, gold);
             c.Line({96, 90}, {92, 104}, 6, gold);
             c.Line({144, 90}, {148, 104}, 6, gold);
             c.Line({150, 64}, {166, 42}, 4, gold);
             c.Line({166, 42}, {170, 30}, 2.5, gold);
             c.Line({92, 70}, {76, 56}, 4, gold);
             for (Vec2 k : {Vec2{70, 18}, Vec2{W - 18.0, 18}, Vec2{70, H - 18.0}, Vec2{W - 18.0, H - 18.0}}) {
                 c.Fill(
                     Around(k, 8), [&](Vec2 p) { return sdf::Heart(p, k, 11); }, gold);
             }
         }});
    f.push_back({"Nepal",
                 [](Canvas& c) {
                     const std::vector<Vec2> shape{{28, 4}, {156, 64}, {70, 64}, {160, 124}, {28, 124}};
                     // The same outline is filled twice. Adding 6 to the distance moves the edge 6
                     // pixels inward, so the blue of the first pass remains as a border.
                     c.Fill(
                         c.All(), [&](Vec2 p) { return sdf::Polygon(p, shape); }, Rgb(0x003893));
                     c.Fill(
                         c.All(), [&](Vec2 p) { return sdf::Polygon(p, shape) + 6; }, Rgb(0xdc143c));
                     Crescent(c, {60, 44}, 13, {0, -6}, 12, White);
                     Star(c, {60, 47}, 8, White, 12);
                     Star(c, {62, 96}, 15, White, 12);
                 },
                 false});
    f.push_back({"United States", [](Canvas& c) {
                     // H * i stays an exact integer until the division, so neighbouring stripes
                     // compute the same boundary. Even rows are red, which puts red at top and
                     // bottom.
                     for (int i = 0; i < 13; ++i)
                         Rect(c, 0, H * i / 13.0, W, H * (i + 1) / 13.0, i % 2 ? White : Rgb(0xb22234));
                     const double cw = W * 0.4, ch = H * 7 / 13.0;
                     Rect(c, 0, 0, cw, ch, Rgb(0x3c3b6e));
                     // Nine rows alternate six and five stars: 5 * 6 + 4 * 5 = 50.
                     for (int row = 0; row < 9; ++row) {
                         const int n = row % 2 == 0 ? 6 : 5;
                         for (int k = 0; k < n; ++k) {
                             const double x = cw / 12 * (row % 2 == 0 ? 1 + 2 * k : 2 + 2 * k);
                             Star(c, {x, ch / 10 * (row + 1)}, 3.0, White);
                         }
                     }
                 }});
    f.push_back({"United Kingdom", [](Canvas& c) { UnionJack(c); }});
    f.push_back({"Canada", [](Canvas& c) {
                     const Color red = Rgb(0xd80621);
                     Rect(c, 0, 0, W, H, White);
                     Rect(c, 0, 0, W / 4.0, H, red);
                     Rect(c, W * 0.75, 0, W, H, red);
                     c.Polygon(MapleLeaf({W / 2.0, H / 2.0 - 2}, 40), red);
                 }});
    f.push_back({"Australia", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0x00008b));
                     UnionJackCanton(c);
                     Star(c, {W / 4.0, H * 0.77}, 15, White, 7);
                     for (Vec2 s : {Vec2{144, 100}, Vec2{120, 56}, Vec2{144, 22}, Vec2{166, 48}})
                         Star(c, s, 8, White, 7);
                     Star(c, {154, 66}, 4.5, White);
                 }});
    f.push_back({"New Zealand", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0x00247d));
                     UnionJackCanton(c);
                     for (Vec2 s : {Vec2{144, 104}, Vec2{120, 60}, Vec2{144, 24}, Vec2{166, 52}}) {
                         // The smaller red star on the same centre leaves a white rim.
                         Star(c, s, 10, White);
                         Star(c, s, 7, Rgb(0xcc142b));
                     }
                 }});
    f.push_back({"United Arab Emirates", [](Canvas& c) {
                     HStripes(c, {Rgb(0x00732f), White, Rgb(0x000000)});
                     Rect(c, 0, 0, W / 4.0, H, Rgb(0xff0000));
                 }});
    f.push_back({"Saudi Arabia", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0x006c35));
                     // The creed as a band of flowing strokes above the sword.
                     for (int i = 0; i < 7; ++i) {
                         const double x = 52 + i * 13;
                         c.Fill(
                             Around({x, 50}, 14),
                             [&](Vec2 p) {
                                 return sdf::Arc(p, {x, 52}, 7, 1.6, -Pi, 0.3);
                             },
                             White);
                         c.Line({x + 6, 52}, {x + 6, 34.0 + (i % 3) * 4}, 2.2, White);
                     }
                     c.Line({48, 64}, {148, 64}, 2.2, White);
                     c.Line({50, 84}, {140, 84}, 3.4, White);
                     c.Line({140, 80}, {140, 88}, 3, White);
                     c.Polygon({{40, 84}, {52, 80}, {52, 88}}, White);
                 }});
    f.push_back({"Qatar", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0x8a1538));
                     // The outline goes down the serrated edge: inner corners at x = 56 on every
                     // ninth of the height, with a tip at x = 76 halfway between. Ten inner
                     // corners enclose nine tips; `i < 9` stops a tenth tip below the flag, and
                     // {0, H} closes the shape.
                     std::vector<Vec2> band{{0, 0}};
                     for (int i = 0; i <= 9; ++i) {
                         band.push_back({56, H * i / 9.0});
                         if (i < 9) band.push_back({76, H * (i + 0.5) / 9.0});
                     }
                     band.push_back({0, H});
                     c.Polygon(band, White);
                 }});
    f.push_back({"Kuwait", [](Canvas& c) {
                     HStripes(c, {Rgb(0x007a3d), White, Rgb(0xce1126)});
                     // The slanted edges end at H / 3 and 2 * H / 3, exactly where the stripes
                     // meet.
                     c.Polygon({{0, 0}, {64, H / 3.0}, {64, H * 2 / 3.0}, {0, H}}, Rgb(0x000000));
                 }});
    f.push_back({"Oman", [](Canvas& c) {
                     HStripes(c, {White, Rgb(0xdb161b), Rgb(0x008000)});
                     Rect(c, 0, 0, 60, H, Rgb(0xdb161b));
                     // The khanjar, simplified: two crossed swords behind a curved dagger.
                     c.Line({12, 12}, {44, 36}, 2.5, White);
                     c.Line({44, 12}, {12, 36}, 2.5, White);
                     c.Fill(
                         c.All(),
                         [](Vec2 p) {
                             return sdf::Arc(p, {24, 22}, 8, 2.2, 0, Pi * 0.6);
                         },
                         White);
                     c.Line({28, 10}, {28, 26}, 3.5, White);
                 }});
    f.push_back({"Bahrain", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0xce1126));
                     std::vector<Vec2> band{{0, 0}};
                     // The same zigzag as Qatar's with five teeth, each 25.6 pixels high and 26
                     // deep.
                     for (int i = 0; i <= 5; ++i) {
                         band.push_back({50, H * i / 5.0});
                         if (i < 5) band.push_back({76, H * (i + 0.5) / 5.0});
                     }
                     band.push_back({0, H});
                     c.Polygon(band, White);
                 }});
    f.push_back({"Malaysia", [](Canvas& c) {
                     for (int i = 0; i < 14; ++i)
                         Rect(c, 0, H * i / 14.0, W, H * (i + 1) / 14.0, i % 2 ? White : Rgb(0xcc0001));
                     const double ch = H * 8 / 14.0;
                     Rect(c, 0, 0, W / 2.0, ch, Rgb(0x010066));
                     const Color yellow = Rgb(0xffcc00);
                     Crescent(c, {38, ch / 2}, 25, {8, 0}, 21, yellow);
                     Star(c, {66, ch / 2}, 18, yellow, 14);
                 }});
    f.push_back({"Singapore", [](Canvas& c) {
                     HStripes(c, {Rgb(0xef3340), White});
                     Crescent(c, {40, 32}, 22, {8, 0}, 20, White);
                     for (int i = 0; i < 5; ++i)
                         Star(c, Vec2{58, 33} + Polar(11, -Pi / 2 + i * 2 * Pi / 5), 4.5, White);
                 }});
    f.push_back({"Indonesia", [](Canvas& c) { HStripes(c, {Rgb(0xce1126), White}); }});
    f.push_back({"Japan", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, White);
                     c.Circle({W / 2.0, H / 2.0}, H * 0.3, Rgb(0xbc002d));
                 }});
    f.push_back({"China", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0xee1c25));
                     const Color yellow = Rgb(0xffff00);
                     Star(c, {32, 32}, 19, yellow);
                     for (Vec2 s : {Vec2{64, 13}, Vec2{77, 26}, Vec2{77, 45}, Vec2{64, 58}}) {
                         const Vec2 d = Vec2{32, 32} - s;
                         // The direction to the large star becomes the rotation, so a tip of each
                         // small star points at it. For {64, 13}, d is {-32, 19} and the angle
                         // about 149 degrees.
                         Star(c, s, 6.5, yellow, 5, std::atan2(d.y, d.x));
                     }
                 }});
    f.push_back({"France", [](Canvas& c) { VStripes(c, {Rgb(0x002395), White, Rgb(0xed2939)}); }});
    f.push_back({"Germany", [](Canvas& c) { HStripes(c, {Rgb(0x000000), Rgb(0xdd0000), Rgb(0xffce00)}); }});
    f.push_back({"Italy", [](Canvas& c) { VStripes(c, {Rgb(0x009246), White, Rgb(0xce2b37)}); }});
    f.push_back({"Spain", [](Canvas& c) {
                     HStripes(c, {Rgb(0xaa151b), Rgb(0xf1bf00), Rgb(0xf1bf00), Rgb(0xaa151b)});
                     // The arms, reduced to a crowned shield beside two pillars.
                     c.RoundRect({48, 48}, {24, 30}, 8, Rgb(0xaa151b));
                     c.RoundRect({54, 40}, {12, 7}, 2, Rgb(0xc8a800));
                     for (double x : {40.0, 78.0}) c.RoundRect({x, 46}, {6, 34}, 2, Rgb(0xb0b0b0));
                 }});
    f.push_back({"Netherlands", [](Canvas& c) { HStripes(c, {Rgb(0xae1c28), White, Rgb(0x21468b)}); }});
    f.push_back({"Russia", [](Canvas& c) { HStripes(c, {White, Rgb(0x0039a6), Rgb(0xd52b1e)}); }});
    f.push_back({"Brazil", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0x009c3b));
                     c.Polygon({{W / 2.0, 12}, {W - 16.0, H / 2.0}, {W / 2.0, H - 12.0}, {16, H / 2.0}},
                               Rgb(0xffdf00));
                     const Vec2 o{W / 2.0, H / 2.0};
                     c.Circle(o, 30, Rgb(0x002776));
                     // The arc's centre lies 58 below the disc's and its radius is 64, so the
                     // band's crest passes about 6 above the middle. Intersecting with the disc
                     // trims its ends.
                     c.Fill(
                         Around(o, 30),
                         [&](Vec2 p) {
                             return sdf::Intersect(sdf::Arc(p, o + Vec2{-8, 58}, 64, 3, -Pi * 0.8, -Pi * 0.2),
                                                   sdf::Circle(p, o, 30));
                         },
                         White);
                     Random rnd(0xb7a2);
                     for (int i = 0; i < 14; ++i) {
                         // The square root spreads the stars evenly over the area; without it they
                         // would crowd at the middle. Angles between 0.1 and Pi - 0.1 lie in the
                         // lower half, and 26 plus the largest radius 1.8 stays within the disc's
                         // 30.
                         const Vec2 s = o + Polar(26 * std::sqrt(rnd.Uniform()), rnd.Range(0.1, Pi - 0.1));
                         c.Circle(s, rnd.Range(0.9, 1.8), White);
                     }
                 }});
    f.push_back({"South Africa", [](Canvas& c) {
                     HStripes(c, {Rgb(0xe03c31), Rgb(0x001489)});
                     const Vec2 fork{W * 0.42, H / 2.0};
                     // The forked shape at a given half-thickness. The arms start outside the left
                     // edge and the bar runs 20 pixels past the right one, so their outer ends
                     // don't show. Using it twice, with 25.6 then 15.36, leaves about 10 pixels of
                     // white around the green.
                     auto y = [&](Vec2 p, double half) {
                         return sdf::Union(
                             sdf::Union(sdf::Segment(p, {-20, -14}, fork, half),
                                        sdf::Segment(p, {-20, H + 14.0}, fork, half)),
                             sdf::Box(p, {(fork.x + W) / 2 + 10, fork.y}, {(W - fork.x) / 2 + 10, half}));
                     };
                     c.Fill(
                         c.All(), [&](Vec2 p) { return y(p, H * 0.2); }, White);
                     c.Fill(
                         c.All(), [&](Vec2 p) { return y(p, H * 0.12); }, Rgb(0x007749));
                     c.Polygon({{0, H * 0.2}, {W * 0.3, H / 2.0}, {0, H * 0.8}}, Rgb(0xffb612));
                     c.Polygon({{0, H * 0.3}, {W * 0.21, H / 2.0}, {0, H * 0.7}}, Rgb(0x000000));
                 }});
    f.push_back({"Nigeria", [](Canvas& c) { VStripes(c, {Rgb(0x008751), White, Rgb(0x008751)}); }});
    f.push_back({"Kenya", [](Canvas& c) {
                     // The white ground shows through the gaps 38 to 46 and 82 to 90 as thin
                     // dividing stripes.
                     Rect(c, 0, 0, W, H, White);
                     Rect(c, 0, 0, W, 38, Rgb(0x000000));
                     Rect(c, 0, 46, W, 82, Rgb(0xbb0000));
                     Rect(c, 0, 90, W, H, Rgb(0x006600));
                     const Vec2 o{W / 2.0, H / 2.0};
                     // The spears go under the shield, which hides their crossing.
                     c.Line({o.x - 22, o.y + 40}, {o.x + 22, o.y - 40}, 2.5, White);
                     c.Line({o.x + 22, o.y + 40}, {o.x - 22, o.y - 40}, 2.5, White);
                     c.Fill(
                         Around(o, Vec2{18, 44}),
                         [&](Vec2 p) {
                             return (Length(Vec2{(p.x - o.x) / 16, (p.y - o.y) / 40}) - 1) * 16;
                         },
                         Rgb(0x000000));
                     c.Fill(
                         Around(o, Vec2{18, 44}),
                         [&](Vec2 p) {
                             // A vertical strip 14 wide, clipped to the shield, leaves its black
                             // sides visible.
                             return sdf::Intersect(
                                 (Length(Vec2{(p.x - o.x) / 16, (p.y - o.y) / 40}) - 1) * 16,
                                 std::abs(p.x - o.x) - 7);
                         },
                         Rgb(0xbb0000));
                     c.Fill(
                         Around(o, 8),
                         [&](Vec2 p) {
                             return (Length(Vec2{(p.x - o.x) / 4, (p.y - o.y) / 8}) - 1) * 4;
                         },
                         White);
                 }});
    f.push_back({"Egypt", [](Canvas& c) {
                     HStripes(c, {Rgb(0xce1126), White, Rgb(0x000000)});
                     const Color gold = Rgb(0xc09300);
                     const Vec2 o{W / 2.0, H / 2.0};
                     c.Polygon({o + Vec2{-18, -12}, o + Vec2{-6, -6}, o + Vec2{0, -16}, o + Vec2{6, -6},
                                o + Vec2{18, -12}, o + Vec2{10, 12}, o + Vec2{0, 18}, o + Vec2{-10, 12}},
                               gold);
                 }});
    f.push_back({"Turkey", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0xe30a17));
                     Crescent(c, {72, 64}, 32, {8, 0}, 26, White);
                     Star(c, {110, 64}, 14, White, 5, Pi);
                 }});
    f.push_back({"Sweden", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0x006aa7));
                     NordicCross(c, 70, 22, Rgb(0xfecc00));
                 }});
    f.push_back({"Norway", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0xba0c2f));
                     NordicCross(c, 70, 30, White);
                     NordicCross(c, 70, 15, Rgb(0x00205b));
                 }});
    f.push_back({"Denmark", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0xc8102e));
                     NordicCross(c, 70, 18, White);
                 }});
    f.push_back({"Finland", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, White);
                     NordicCross(c, 70, 30, Rgb(0x002f6c));
                 }});
    f.push_back({"Switzerland", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0xda291c));
                     const Vec2 o{W / 2.0, H / 2.0};
                     c.Fill(
                         c.All(),
                         [&](Vec2 p) {
                             return sdf::Union(sdf::Box(p, o, {36, 11}), sdf::Box(p, o, {11, 36}));
                         },
                         White);
                 }});
    f.push_back({"Ireland", [](Canvas& c) { VStripes(c, {Rgb(0x169b62), White, Rgb(0xff883e)}); }});
    f.push_back({"Poland", [](Canvas& c) { HStripes(c, {White, Rgb(0xdc143c)}); }});
    f.push_back({"Ukraine", [](Canvas& c) { HStripes(c, {Rgb(0x0057b7), Rgb(0xffd700)}); }});
    f.push_back({"South Korea", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, White);
                     const Vec2 o{W / 2.0, H / 2.0};
                     // About 33.7 degrees, the slope of the diagonal of a 3:2 frame. Disc and
                     // trigrams both follow it.
                     const double r = 30, tilt = std::atan2(2.0, 3.0);
                     const Color red = Rgb(0xcd2e3a), blue = Rgb(0x0047a0), ink = Rgb(0x000000);
                     c.FillWith(
                         Around(o, r), [&](Vec2 p) { return sdf::Circle(p, o, r); },
                         [&](Vec2 p) {
                             // Turning the point back by the tilt makes the dividing line
                             // horizontal. Each half starts plain, then a disc of radius 15 on the
                             // left is made red and one on the right blue, which bends the line
                             // into an S. For q = {-15, 5}: lower half, so blue at first, then red
                             // by the left disc.
                             const Vec2 q = Rotate(p - o, -tilt);
                             bool upper = q.y < 0;
                             if (Length(q - Vec2{-r / 2, 0}) < r / 2) upper = true;
                             if (Length(q - Vec2{r / 2, 0}) < r / 2) upper = false;
                             return upper ? red : blue;
                         });
                     // Trigrams: bars per line, 1 whole or 2 broken, listed from the centre outwards.
                     const int pattern[4][3] = {{1, 1, 1}, {2, 1, 2}, {2, 2, 2}, {1, 2, 1}};
                     // Index `t` pairs a pattern row with a direction: upper left, upper right,
                     // lower right, lower left. Reordering one table means reordering the other.
                     const double angles[4] = {Pi + tilt, -tilt, tilt, Pi - tilt};
                     for (int t = 0; t < 4; ++t) {
                         const Vec2 d = Polar(1, angles[t]), n{-d.y, d.x};
                         for (int line = 0; line < 3; ++line) {
                             const Vec2 m = o + d * (48 + line * 8);
                             if (pattern[t][line] == 1) {
                                 c.Line(m - n * 12, m + n * 12, 5, ink);
                             } else {
                                 c.Line(m - n * 12, m - n * 2, 5, ink);
                                 c.Line(m + n * 2, m + n * 12, 5, ink);
                             }
                         }
                     }
                 }});
    f.push_back({"Thailand", [](Canvas& c) {
                     const Color red = Rgb(0xa51931), blue = Rgb(0x2d2a4a);
                     // Six equal bands with blue twice give the proportions 1:1:2:1:1.
                     HStripes(c, {red, White, blue, blue, White, red});
                 }});
    f.push_back({"Vietnam", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0xda251d));
                     // An upright star reaches 38 above its centre but about 31 below it; moving
                     // it down 3 evens out the margins.
                     Star(c, {W / 2.0, H / 2.0 + 3}, 38, Rgb(0xffff00));
                 }});
    f.push_back({"Philippines", [](Canvas& c) {
                     HStripes(c, {Rgb(0x0038a8), Rgb(0xce1126)});
                     // 0.866 is the height of an equilateral triangle with side 1, so all three
                     // sides equal H.
                     c.Polygon({{0, 0}, {H * 0.866, H / 2.0}, {0, H}}, White);
                     const Color gold = Rgb(0xfcd116);
                     Star(c, {36, H / 2.0}, 19, gold, 8, 0);
                     // The disc of 10 hides the star's inner corners at 9.5, so the rays seem to
                     // grow out of it.
                     c.Circle({36, H / 2.0}, 10, gold);
                     for (Vec2 s : {Vec2{12, 14}, Vec2{12, H - 14.0}, Vec2{H * 0.74, H / 2.0}})
                         Star(c, s, 7, gold);
                 }});
    f.push_back({"Mexico", [](Canvas& c) {
                     VStripes(c, {Rgb(0x006847), White, Rgb(0xce1126)});
                     const Vec2 o{W / 2.0, H / 2.0};
                     c.Fill(
                         Around(o, 26), [&](Vec2 p) { return sdf::Arc(p, o, 20, 2.5, Pi * 0.1, Pi * 0.9); },
                         Rgb(0x3c8a3c));
                     c.Circle(o + Vec2{0, -2}, 12, Rgb(0x8c5a2b));
                     c.Circle(o + Vec2{5, -12}, 5, Rgb(0x8c5a2b));
                     c.Polygon({o + Vec2{-6, -4}, o + Vec2{-22, -16}, o + Vec2{-10, 4}}, Rgb(0x6b4220));
                 }});
    f.push_back({"Argentina", [](Canvas& c) {
                     HStripes(c, {Rgb(0x74acdf), White, Rgb(0x74acdf)});
                     const Vec2 o{W / 2.0, H / 2.0};
                     const Color sun = Rgb(0xf6b40e);
                     Star(c, o, 17, sun, 16, 0);
                     c.Circle(o, 9, sun);
                 }});
    f.push_back({"Maldives", [](Canvas& c) {
                     Rect(c, 0, 0, W, H, Rgb(0xd21034));
                     Rect(c, 32, 32, W - 32.0, H - 32.0, Rgb(0x007e3a));
                     Crescent(c, {W / 2.0 + 4, H / 2.0}, 22, {8, 0}, 19, White);
                 }});
    f.push_back({"Afghanistan", [](Canvas& c) {
                     VStripes(c, {Rgb(0x000000), Rgb(0xbe0000), Rgb(0x009900)});
                     const Vec2 o{W / 2.0, H / 2.0};
                     c.RingStroke(o, 26, 3, White);
                     c.RoundRect(o + Vec2{-10, -8}, {20, 18}, 3, White);
                     c.Polygon({o + Vec2{-12, -8}, o + Vec2{0, -18}, o + Vec2{12, -8}}, White);
                 }});
    f.push_back({"World", [](Canvas& c) {
                     c.Paint(
                         c.All(), [](Vec2) { return 1.0; },
                         [](Vec2 p) { return Mix(Rgb(0x4fc3f7), Rgb(0x1565c0), p.y / H); });
                     const Vec2 o{W / 2.0, H / 2.0};
                     const double r = 46;
                     c.Circle(o, r, Rgb(0x1e88e5));
                     // Continents as soft blobs, kept inside the globe.
                     Noise land(0x3a7du);
                     c.Fill(
                         Around(o, r),
                         [&](Vec2 p) {
                             // Noise above -0.08 counts as land, and the factor 20 brings the
                             // slope nearer to pixel units: 0.02 gives -2, inside; -0.18 gives 2,
                             // outside. At 0.035 per pixel one noise unit spans about 29 pixels.
                             return sdf::Intersect(-(land.Fractal(p.x * 0.035, p.y * 0.035, 3) + 0.08) * 20,
                                                   sdf::Circle(p, o, r));
                         },
                         Rgb(0x66bb6a));
                     const Color grid = Rgb(0xffffff, 0.75);
                     c.RingStroke(o, r, 3, White);
                     // Meridians are ellipses of full height and 0.45 or 0.85 of the width. Taking
                     // the absolute distance minus 1 keeps a line about 2 pixels wide along the
                     // outline instead of the filled shape.
                     for (double k : {0.45, 0.85}) {
                         c.Fill(
                             Around(o, r),
                             [&](Vec2 p) {
                                 return std::abs(Length(Vec2{(p.x - o.x) / (r * k), (p.y - o.y) / r}) - 1) *
                                            r * k -
                                        1.0;
                             },
                             grid);
                     }
                     c.Line(o + Vec2{0, -r}, o + Vec2{0, r}, 2, grid);
                     for (double y : {-0.5, 0.0, 0.5}) {
                         // Half the chord at that height, so the parallels end on the globe's rim:
                         // y = 0.5 gives 46 * 0.866 = 39.8.
                         const double half = r * std::sqrt(1 - y * y);
                         c.Line(o + Vec2{-half, y * r}, o + Vec2{half, y * r}, 2, grid);
                     }
                 }});
    return f;
}

// A light sheen and a fine dark edge, so pale flags keep their outline on white panels.
void Finish(Canvas& c, bool rectangular) {
    const Vec2 o = c.Centre();
    // The negated box covers everything outside the rounded frame, so this removes the corners. It
    // must precede the copy below, which then carries the cut into the sheen's mask.
    if (rectangular) c.Erase(c.All(), [&](Vec2 p) { return -sdf::Box(p, o, {W / 2.0, H / 2.0}, Rounding); });
    Canvas sheen(W, H);
    sheen.Paint(
        sheen.All(), [](Vec2) { return 1.0; },
        [](Vec2 p) {
            // The wave stays within 0 to 1; above 0.5 it lightens by at most 0.06 alpha and below
            // it darkens by at most 0.05, along slanted bands.
            const double wave = 0.5 + 0.5 * std::sin(p.x * 0.045 - p.y * 0.02);
            return wave > 0.5 ? Color{1, 1, 1, 0.12 * (wave - 0.5)} : Color{0, 0, 0, 0.10 * (0.5 - wave)};
        });
    // The snapshot's alpha is the mask, so the sheen stays on painted pixels and Nepal's empty
    // background remains transparent.
    const Canvas shape = c;
    c.DrawMask(shape, 0, 0, [&](Vec2 p) { return sheen.Get(int(p.x), int(p.y)); });
    if (rectangular) {
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return std::abs(sdf::Box(p, o, {W / 2.0, H / 2.0}, Rounding) + 0.6) - 0.6;
            },
            Rgb(0x000000, 0.28));
    }
}

}  // namespace

std::vector<std::string> FlagCountryNames() {
    std::vector<std::string> names;
    // Reading names creates the painters but runs none of them, and gives the same order in which
    // the pictures are drawn.
    for (const Flag& f : Flags()) names.push_back(f.name);
    return names;
}

void DrawFlagArt(ArtContext& ctx) {
    for (const Flag& flag : Flags()) {
        // The canvas starts transparent; Finish runs after the painter because it cuts, shades and
        // outlines what is already there.
        Canvas c(W, H);
        flag.draw(c);
        Finish(c, flag.rectangular);
        ctx.out.Picture(std::string("UISprite/Flags/") + flag.name, c);
    }
}

}  // namespace carrom::artgen
