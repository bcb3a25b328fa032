// The SDL backend drawing real pixels into an offscreen surface (the software renderer needs no window).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/sdl/SdlRenderer.h"

using namespace engine;

namespace {

struct Offscreen {
    Offscreen(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Offscreen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

}  // namespace

TEST(SdlRenderer, DrawsWorldQuadsScreenMeshesTextsAndClips) {
    Offscreen target(200, 100);
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    SdlRenderer sdl(target.renderer);

    DrawList list;
    list.screenSize = {200, 100};
    list.clearColor = Color::Black();
    list.camera = CameraView{{0, 0}, 10, {200, 100}};
    DrawCommand quad;  // 2x2 world units at (-5, 0): pixels 40..60 across, 40..60 down
    quad.picture = Picture::Filled("Red", 4, 4, {255, 0, 0, 255});
    quad.center = {-5, 0};
    quad.size = {2, 2};
    list.commands.push_back(quad);
    DrawCommand half = quad;  // half-transparent blue over it, flat colour
    half.picture = nullptr;
    half.color = {0, 0, 1, 0.5f};
    list.commands.push_back(half);
    DrawCommand clipped;  // a green screen rect of which only the clip survives
    clipped.space = DrawSpace::Screen;
    clipped.center = {150, 50};
    clipped.size = {100, 100};
    clipped.color = {0, 1, 0, 1};
    clipped.clip = Rect{140, 0, 20, 100};
    list.commands.push_back(clipped);
    DrawCommand text;
    text.kind = DrawKind::Text;
    text.space = DrawSpace::Screen;
    text.text = "CARROM";
    text.center = {100, 85};
    text.size = {200, 30};
    text.fontSize = 24;
    text.bold = true;
    list.commands.push_back(text);

    std::shared_ptr<const Picture> shot;
    sdl.AfterDrawOnce([&](SDL_Renderer* r) { shot = SdlRenderer::ReadPixels(r, "shot"); });
    sdl.Present(list);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width, 200);
    ASSERT_EQ(shot->height, 100);

    const auto px = shot->At(50, 50);
    EXPECT_NEAR(px[0], 128, 3);  // red under half blue
    EXPECT_NEAR(px[2], 127, 3);
    EXPECT_EQ(shot->At(10, 10), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(shot->At(150, 50)[1], 255);
    EXPECT_EQ(shot->At(120, 50)[1], 0) << "outside the clip";
    int lit = 0;
    for (int x = 40; x < 160; ++x)
        for (int y = 72; y < 98; ++y) lit += shot->At(x, y)[0] > 128;
    EXPECT_GT(lit, 100) << "the text was rendered with the DejaVu font";
}

namespace {

std::array<uint8_t, 4> SurfaceAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

DrawCommand ScreenQuad(std::shared_ptr<const Picture> picture, Vec2 center, Vec2 size) {
    DrawCommand c;
    c.space = DrawSpace::Screen;
    c.picture = std::move(picture);
    c.center = center;
    c.size = size;
    return c;
}

}  // namespace

TEST(SdlRenderer, AFrameThatDrawsWhatTheWindowShowsIsSkippedUntilInvalidated) {
    Offscreen target(40, 40);
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    SdlRenderer sdl(target.renderer);
    DrawList list;
    list.screenSize = {40, 40};
    list.commands.push_back(ScreenQuad(nullptr, {20, 20}, {20, 20}));
    list.commands.back().color = Color::Rgb(255, 0, 0);
    const std::array<uint8_t, 4> red{255, 0, 0, 255};

    sdl.Present(list);
    ASSERT_EQ(SurfaceAt(target.surface, 20, 20), red);
    // Paint over what was drawn: a skipped frame leaves it, a drawn one repaints it.
    auto scribble = [&] {
        SDL_FillRect(target.surface, nullptr, SDL_MapRGBA(target.surface->format, 0, 0, 9, 255));
    };
    scribble();
    list.frame = 2;  // the frame number alone changes nothing on screen
    sdl.Present(list);
    EXPECT_EQ(SurfaceAt(target.surface, 20, 20)[2], 9);
    EXPECT_EQ(sdl.skippedFrames(), 1u);

    sdl.Invalidate();
    sdl.Present(list);
    EXPECT_EQ(SurfaceAt(target.surface, 20, 20), red);

    scribble();
    list.commands.back().center.x = 21;
    sdl.Present(list);
    EXPECT_EQ(SurfaceAt(target.surface, 20, 20), red);
    scribble();
    list.clearColor = Color::Rgb(0, 255, 0);
    sdl.Present(list);
    EXPECT_EQ(SurfaceAt(target.surface, 2, 2), (std::array<uint8_t, 4>{0, 255, 0, 255}));

    scribble();
    bool saved = false;
    sdl.AfterDrawOnce([&](SDL_Renderer*) { saved = true; });
    sdl.Present(list);  // a screenshot is always drawn
    EXPECT_TRUE(saved);
    EXPECT_EQ(SurfaceAt(target.surface, 20, 20), red);
    EXPECT_EQ(sdl.drawnFrames(), 5u);
}

TEST(SdlRenderer, StretchedColumnsAndShrunkPicturesLookAsTheyShould) {
    Offscreen target(100, 100);
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    SdlRenderer sdl(target.renderer);
    DrawList list;
    list.screenSize = {100, 100};
    // A column from black to white over its two texels, stretched to 100 pixels: flat beyond the
    // texel centres, a straight blend between them.
    auto column = Picture::FromPixels("Column", 1, 2, {0, 0, 0, 255, 255, 255, 255, 255});
    list.commands.push_back(ScreenQuad(column, {25, 50}, {50, 100}));
    // A one-pixel checkerboard shown at a quarter of its size: each pixel averages sixteen texels.
    std::vector<uint8_t> checker;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t v = (x + y) % 2 ? 255 : 0;
            checker.insert(checker.end(), {v, v, v, 255});
        }
    list.commands.push_back(ScreenQuad(Picture::FromPixels("Checker", 64, 64, checker), {75, 50}, {16, 16}));

    sdl.Present(list);
    EXPECT_EQ(SurfaceAt(target.surface, 25, 5), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(SurfaceAt(target.surface, 25, 95), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_NEAR(SurfaceAt(target.surface, 25, 50)[0], 128, 4);
    EXPECT_NEAR(SurfaceAt(target.surface, 25, 37)[0], 64, 4);

    sdl.Invalidate();
    sdl.Present(list);  // the second frame at that size draws the shrunk copy
    for (int y = 43; y < 57; ++y)
        for (int x = 68; x < 82; ++x)
            EXPECT_NEAR(SurfaceAt(target.surface, x, y)[0], 128, 2) << x << "," << y;
    EXPECT_EQ(SurfaceAt(target.surface, 75, 40)[0], 0) << "nothing outside the 16 pixels";
}
