// The online tables' medallions ("UISprite/OnlineClubSprites/<table name>") and the matching screen's
// searching animation ("UISprite/Searching/<frame>").
//
// A medallion is a coin-like disc in the table's metal with a ring of studs and the table's rank as a
// star count; the searching animation is a ring of dots with a bright head running round it.

#include "tools/artgen/Art.h"
#include "tools/artgen/Materials.h"

#include <string>
#include <vector>

namespace carrom::artgen {

namespace {

constexpr int S = 256;
constexpr Vec2 O{128, 128};

struct Metal {
    const char* name;
    std::uint32_t light, dark, rim;
    int stars;
};

void Medallion(ArtContext& ctx, const Metal& m) {
    Canvas c(S, S);
    c.FillSoft(
        c.All(),
        [](Vec2 p) {
            return sdf::Circle(p, O + Vec2{0, 8}, 112);
        },
        6, Rgb(0x000000, 0.35));
    c.FillWith(
        c.All(), [](Vec2 p) { return sdf::Circle(p, O, 116); },
        [&](Vec2 p) {
            const Vec2 q = p - O;
            return Mix(Rgb(m.rim), Darken(Rgb(m.rim), 0.35), (q.y / 116 + 1) / 2);
        });
    c.FillWith(
        c.All(), [](Vec2 p) { return sdf::Circle(p, O, 96); },
        [&](Vec2 p) {
            const Vec2 q = p - O;
            const double r = Length(q) / 96;
            const double slope = r > 0.85 ? -2.0 * (r - 0.85) / 0.15 : 0;
            return ShadeSlope(Mix(Rgb(m.light), Rgb(m.dark), (q.y / 96 + 1) / 2), slope, Normalized(q), 0.6);
        });
    for (int i = 0; i < 16; ++i) {
        const Vec2 stud = O + Polar(106, 2 * Pi * i / 16);
        c.Fill(
            c.All(), [&](Vec2 p) { return sdf::Circle(p, stud, 4.5); }, Lighten(Rgb(m.light), 0.5));
    }
    // The rank: one to four stars in an arc across the middle.
    for (int i = 0; i < m.stars; ++i) {
        const double spread = 44;
        const double x = O.x + (i - (m.stars - 1) / 2.0) * spread;
        const std::vector<Vec2> star = StarPoints(Vec2{x, O.y + 6}, 24, 10, 5);
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return sdf::Polygon(p - Vec2{0, 3}, star);
            },
            Darken(Rgb(m.dark), 0.45));
        c.Fill(
            c.All(), [&](Vec2 p) { return sdf::Polygon(p, star); }, Lighten(Rgb(m.light), 0.7));
    }
    ctx.out.Picture(std::string("UISprite/OnlineClubSprites/") + m.name, c);
}

void Searching(ArtContext& ctx) {
    constexpr int kFrames = 12;
    constexpr int kDots = 12;
    for (int f = 0; f < kFrames; ++f) {
        Canvas c(S, S);
        for (int d = 0; d < kDots; ++d) {
            const int behind = (f - d + kDots) % kDots;  // 0 is the head
            const double alpha = behind == 0 ? 1.0 : std::max(0.15, 0.85 - behind * 0.12);
            const double radius = behind == 0 ? 17 : 13 - behind * 0.4;
            const Vec2 at = O + Polar(92, 2 * Pi * d / kDots - Pi / 2);
            c.Fill(
                c.All(), [&](Vec2 p) { return sdf::Circle(p, at, radius); },
                WithAlpha(Mix(Rgb(0xffd54a), Rgb(0xf7e6c4), behind / 12.0), alpha));
        }
        ctx.out.Picture("UISprite/Searching/" + std::to_string(f), c);
    }
}

}  // namespace

void DrawTableArt(ArtContext& ctx) {
    const Metal metals[] = {
        {"Bronze", 0xe0a070, 0x8a5228, 0x5a3418, 1},  {"Silver", 0xf2f4f7, 0x9aa3ad, 0x5e6670, 1},
        {"Gold", 0xffe08a, 0xc08a1e, 0x7a5410, 2},    {"Platinum", 0xe8f2f2, 0x8fb0b4, 0x4c6a70, 2},
        {"Diamond", 0xbfefff, 0x3fa6d8, 0x1d5a80, 3}, {"Master", 0xe6b3ff, 0x8a3fc0, 0x4a1d70, 3},
        {"Royal", 0xff9a8a, 0xc02a2a, 0x701414, 4},
    };
    for (const Metal& m : metals) Medallion(ctx, m);
    Searching(ctx);
}

}  // namespace carrom::artgen
