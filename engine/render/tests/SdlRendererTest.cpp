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
