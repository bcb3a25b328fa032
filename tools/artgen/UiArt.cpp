// Interface pieces: buttons, panels, toggles, bars, the match message's background, the leaderboard's
// crowns and the daily bonus cards.
//
// Pictures meant to stretch carry their nine-slice border in the manifest; their corners are drawn at the
// size they show, and their middles are flat along the stretched direction so stretching leaves no trace.

#include "tools/artgen/Art.h"
#include "tools/artgen/Materials.h"

#include <string>

namespace carrom::artgen {

namespace {

// A rounded slab with a darker lip underneath and a soft gloss on its upper half.
void Slab(Canvas& c, Vec2 size, double radius, Color top, Color bottom, double lip) {
    // The face and its lip share the given height. For a 192 by 96 slab with a lip of 8, the face
    // is centred at y 44 with half height 44, so it covers 0 to 88, and the lip copy, moved down
    // by 8, covers 8 to 96.
    const Vec2 half = size * 0.5;
    const Vec2 o{half.x, half.y - lip / 2};
    const Vec2 body = half - Vec2{0, lip / 2};
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            return sdf::Box(p, o + Vec2{0, lip}, body, radius);
        },
        Darken(bottom, 0.35));
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Box(p, o, body, radius); },
        [&](Vec2 p) { return Mix(top, bottom, Clamp01((p.y - (o.y - body.y)) / (2 * body.y))); });
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            // On that same slab the gloss is centred at 44 - 19.8 = 24.2 with half height 17.6. It
            // runs from about 6.6 to 41.8 and stops just short of the face's middle.
            return sdf::Box(p, o - Vec2{0, body.y * 0.45}, {body.x - 8, body.y * 0.4}, radius * 0.6);
        },
        Rgb(0xffffff, 0.22));
}

void Button(ArtContext& ctx) {
    Canvas c(192, 96);
    Slab(c, {192, 96}, 28, Rgb(0x7ddc4c), Rgb(0x2e9a2a), 8);
    // The border of 34 has to stay wider than the corner radius of 28, or stretching would distort
    // the curves.
    ctx.out.Picture("UI/Button", c, NineSlice{34, 34, 34, 34});
}

void Panel(ArtContext& ctx) {
    Canvas c(256, 256);
    const Vec2 o = c.Centre();
    // The fixed seed gives the same grain on each run.
    const Noise noise(0x9a11u);
    static const WoodLook look{Rgb(0x8a4d2a), Rgb(0x3a1b0c), 7.0, 0.2, 0.3, 0.15, 0.0};
    c.FillSoft(
        c.All(),
        [&](Vec2 p) {
            return sdf::Box(p, o + Vec2{0, 3}, {124, 124}, 36);
        },
        3, Rgb(0x000000, 0.35));
    // Grain runs across the border but not along it, so the stretched edges stay seamless.
    c.FillWith(
        c.All(),
        [&](Vec2 p) {
            return sdf::Box(p, o, {124, 122}, 34);
        },
        [&](Vec2 p) {
            // The grain position is the distance to the nearest picture edge, with the other
            // coordinate held at 0. Points (100, 10) and (180, 10) are both 10 deep and get the
            // same colour, which is what keeps a stretched edge free of streaks.
            return WoodAt(noise, look, 0, std::min({p.x, p.y, 256 - p.x, 256 - p.y}) * 1.0);
        });
    c.Fill(
        c.All(),
        [&](Vec2 p) {
            // Negative for distances from -3 to 0, so this is a 3 pixel line lying wholly inside
            // the wood's edge.
            return std::abs(sdf::Box(p, o, {124, 122}, 34) + 1.5) - 1.5;
        },
        Rgb(0xffd9a0, 0.35));
    c.FillSoft(
        c.All(),
        [&](Vec2 p) {
            // This box is 2 pixels larger on each side than the sheet drawn over it, so only a
            // soft dark rim stays visible and the sheet looks sunk into the wood.
            return sdf::Box(p, o, {104, 102}, 20);
        },
        2, Rgb(0x000000, 0.45));
    c.FillWith(
        c.All(),
        [&](Vec2 p) {
            return sdf::Box(p, o, {102, 100}, 18);
        },
        [&](Vec2 p) {
            // The sheet spans x 26 to 230 and y 28 to 228, so inset is the depth from its nearest
            // side. It is darkened by 12% at the edge, fading to nothing 10 pixels in. These four
            // numbers must follow the box above if it changes.
            const double inset = std::min({p.x - 26, p.y - 28, 230 - p.x, 228 - p.y});
            return Darken(Rgb(0xfbf1dc), 0.12 * (1 - SmoothStep(0, 10, inset)));
        });
    // The sheet's corners end 26 + 18 = 44 pixels from the left and 28 + 18 = 46 from the top, and
    // its edge shading ends at 38, so a border of 48 holds all of them.
    ctx.out.Picture("UI/Panel", c, NineSlice{48, 48, 48, 48});
}

// Both states share one drawing, and the flag picks the track colour, the knob's side and the
// picture name.
void Toggle(ArtContext& ctx, bool on) {
    Canvas c(128, 64);
    const Vec2 o = c.Centre();
    const Color track = on ? Rgb(0x34c759) : Rgb(0x8e99a4);
    c.FillWith(
        c.All(),
        [&](Vec2 p) {
            // The radius equals the half height, which makes the track's ends half circles.
            return sdf::Box(p, o, {62, 28}, 28);
        },
        [&](Vec2 p) { return Mix(Darken(track, 0.2), track, Clamp01((p.y - 4) / 20)); });
    // The two knob positions mirror each other, 30 pixels either side of the centre at 64.
    const Vec2 knob{on ? 94.0 : 34.0, 32};
    c.FillSoft(
        c.All(),
        [&](Vec2 p) {
            return sdf::Circle(p, knob + Vec2{0, 2}, 23);
        },
        2.5, Rgb(0x000000, 0.3));
    c.FillWith(
        c.All(), [&](Vec2 p) { return sdf::Circle(p, knob, 23); },
        [&](Vec2 p) { return Mix(Rgb(0xffffff), Rgb(0xdfe4ea), Clamp01((p.y - 9) / 46)); });
    ctx.out.Picture(on ? "UI/ToggleOn" : "UI/Toggle", c);
}

void FillBars(ArtContext& ctx) {
    {
        Canvas c(256, 32);
        c.FillWith(
            c.All(),
            [](Vec2 p) {
                return sdf::Box(p, {128, 16}, {127, 15}, 15);
            },
            [](Vec2 p) { return Mix(Rgb(0xfff176), Rgb(0xffa000), Clamp01((p.y - 1) / 30)); });
        c.Fill(
            c.All(),
            [](Vec2 p) {
                return sdf::Box(p, {128, 9}, {116, 4}, 4);
            },
            Rgb(0xffffff, 0.45));
        // The caps end at 1 + 15 = 16, and the gloss, which starts at 12 with 4 pixel corners, is
        // straight from 16 too. The zeros leave the height without a fixed border.
        ctx.out.Picture("UI/FillBar", c, NineSlice{16, 0, 16, 0});
    }
    {
        Canvas c(256, 32);
        c.Fill(
            c.All(),
            [](Vec2 p) {
                return sdf::Box(p, {128, 16}, {127, 15}, 15);
            },
            Rgb(0x1b1f24, 0.75));
        c.FillSoft(
            c.All(),
            [](Vec2 p) {
                // The negated box fills everything outside a slightly smaller shape set 2 pixels
                // lower. The inner box starts at y 5 and the track at y 1, while both end at 31,
                // so the shade gathers under the top edge and the bar looks hollow.
                return -(sdf::Box(p, {128, 18}, {125, 13}, 13));
            },
            3, Rgb(0x000000, 0.4));
        // The inverted shadow also covered the picture outside the track, so that part is cleared
        // here. This must come after the shadow.
        c.Erase(c.All(), [](Vec2 p) { return -sdf::Box(p, {128, 16}, {127, 15}, 15); });
        c.Fill(
            c.All(),
            [](Vec2 p) {
                return std::abs(sdf::Box(p, {128, 16}, {127, 15}, 15) + 0.75) - 0.75;
            },
            Rgb(0xffffff, 0.25));
        ctx.out.Picture("UI/FillBarBack", c, NineSlice{16, 0, 16, 0});
    }
}

void Message(ArtContext& ctx) {
    // White so the message colours (game start, foul) come from the tint; the edge fades so the banner
    // sits softly on the board.
    Canvas c(512, 128);
    c.FillSoft(
        c.All(),
        [](Vec2 p) {
            // The halo reaches 6 pixels past the solid banner on each side, 246 against 240 and 50
            // against 44.
            return sdf::Box(p, {256, 64}, {246, 50}, 30);
        },
        6, Rgb(0xffffff, 0.45));
    c.Fill(
        c.All(),
        [](Vec2 p) {
            return sdf::Box(p, {256, 64}, {240, 44}, 26);
        },
        Rgb(0xffffff));
    // The solid corners end at 16 + 26 = 42 across and 20 + 26 = 46 down, inside the border of 56.
    // That still leaves 128 - 112 = 16 rows to stretch.
    ctx.out.Picture("UI/Message", c, NineSlice{56, 56, 56, 56});
}

void Crowns(ArtContext& ctx) {
    const Color tones[3] = {Rgb(0xffc107), Rgb(0xc0c8d2), Rgb(0xd08a4a)};
    const Color gems[3] = {Rgb(0xe53935), Rgb(0x1e88e5), Rgb(0x43a047)};
    for (int rank = 0; rank < 3; ++rank) {
        Canvas c(128, 128);
        const Color metal = tones[rank];
        // Left tip, valley, middle tip, valley, right tip, then the two base corners, listed in
        // order around the outline.
        const std::vector<Vec2> crown{{14, 40},  {40, 66},   {64, 26}, {88, 66},
                                      {114, 40}, {104, 100}, {24, 100}};
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                // Subtracting 3 from the distance grows the shape by 3 pixels and rounds its
                // points. The crown itself does the same, so shadow and metal match.
                return sdf::Polygon(p - Vec2{0, 4}, crown) - 3;
            },
            Rgb(0x000000, 0.28));
        c.FillWith(
            c.All(), [&](Vec2 p) { return sdf::Polygon(p, crown) - 3; },
            [&](Vec2 p) { return Mix(Lighten(metal, 0.4), Darken(metal, 0.25), Clamp01((p.y - 26) / 80)); });
        c.Fill(
            c.All(),
            [](Vec2 p) {
                return sdf::Box(p, {64, 104}, {44, 9}, 4);
            },
            Darken(metal, 0.15));
        for (Vec2 tip : {Vec2{14, 38}, Vec2{64, 22}, Vec2{114, 38}}) c.Circle(tip, 8, Lighten(metal, 0.3));
        c.Circle({64, 80}, 9, gems[rank]);
        c.Circle({61, 77}, 3, Rgb(0xffffff, 0.7));
        // Ranks count from 0 for the colour tables but from 1 in the picture names.
        ctx.out.Picture("UISprite/Crown/" + std::to_string(rank + 1), c);
    }
}

void DailyBonusCards(ArtContext& ctx) {
    struct Card {
        const char* name;
        int width;
        bool active;
    };
    for (const Card& card : {Card{"activePanel", 160, true}, Card{"inActivePanel", 160, false},
                             Card{"activeBigPanel", 336, true}, Card{"inActiveBigPanel", 336, false}}) {
        Canvas c(card.width, 200);
        // The 4 pixel margin on each side leaves room for the active card's glow.
        const Vec2 o = c.Centre(), half{card.width / 2.0 - 4, 96};
        const Color top = card.active ? Rgb(0xffe082) : Rgb(0x5c6b7a);
        const Color bottom = card.active ? Rgb(0xffa726) : Rgb(0x34404d);
        if (card.active) {
            c.FillSoft(
                c.All(), [&](Vec2 p) { return sdf::Box(p, o, half, 20); }, 4, Rgb(0xfff59d, 0.8));
        }
        c.FillWith(
            c.All(), [&](Vec2 p) { return sdf::Box(p, o, half, 18); },
            [&](Vec2 p) { return Mix(top, bottom, p.y / 200); });
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return std::abs(sdf::Box(p, o, half - Vec2{6, 6}, 13)) - 1.5;
            },
            Rgb(0xffffff, card.active ? 0.6 : 0.2));
        c.Fill(
            c.All(),
            [&](Vec2 p) {
                return sdf::Box(p, {o.x, 30}, {half.x - 10, 18}, 10);
            },
            Rgb(0x000000, 0.18));
        // The top border of 56 takes in the header strip, which spans y 12 to 48, so a taller card
        // keeps its height. The other borders of 24 clear the card's corners, which end at 4 + 18
        // = 22, and the inner line's, which end at 10 + 13 = 23.
        ctx.out.Picture(std::string("UISprite/DailyBonusSprite/") + card.name, c, NineSlice{24, 56, 24, 24});
    }
}

}  // namespace

// The pieces share nothing but the context. Each must use its own picture name, because the writer
// records a name drawn twice as an error.
void DrawUiArt(ArtContext& ctx) {
    Button(ctx);
    Panel(ctx);
    Toggle(ctx, false);
    Toggle(ctx, true);
    FillBars(ctx);
    Message(ctx);
    Crowns(ctx);
    DailyBonusCards(ctx);
}

}  // namespace carrom::artgen
