/*
 * Rasterises antialiased shapes into a floating-point pixel buffer and exports the result as PNG.
 * A shape method works out a bounding box and a signed-distance function, and Fill turns these
 * into a coverage value per pixel that ends in Blend, the source-over step. Later calls paint over
 * earlier ones, so call order is layer order. Reads divide colour by alpha again, both in Get and
 * in ToRgba8, whose bytes SavePng copies into an SDL surface.
 */
#include "tools/artgen/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cassert>
#include <cstring>
#include <memory>

namespace carrom::artgen {

PixelRect Around(Vec2 c, double radius) {
    return Around(c, Vec2{radius, radius});
}

PixelRect Around(Vec2 c, Vec2 half) {
    // Two extra pixels on each side hold the soft edge, and floor and ceil widen the box to whole
    // pixels: centre 10 with half 3.5 gives 4 to 16.
    return {int(std::floor(c.x - half.x - 2)), int(std::floor(c.y - half.y - 2)),
            int(std::ceil(c.x + half.x + 2)), int(std::ceil(c.y + half.y + 2))};
}

Canvas::Canvas(int width, int height)
    : width(width), height(height), pixels(std::size_t(width) * height * 4, 0.0) {
    assert(width > 0 && height > 0);
}

Color Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const double* px = &pixels[(std::size_t(y) * width + x) * 4];
    if (px[3] <= 0) return {0, 0, 0, 0};
    return {px[0] / px[3], px[1] / px[3], px[2] / px[3], px[3]};
}

void Canvas::Blend(int x, int y, Color c, double coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const double a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    double* px = &pixels[(std::size_t(y) * width + x) * 4];
    // Stored colour is already multiplied by alpha, so scaling the old values by `keep` is enough:
    // white at 0.5 over opaque black gives 0.5 in each colour and alpha 1.
    const double keep = 1.0 - a;
    px[0] = c.r * a + px[0] * keep;
    px[1] = c.g * a + px[1] * keep;
    px[2] = c.b * a + px[2] * keep;
    px[3] = a + px[3] * keep;
}

void Canvas::Circle(Vec2 c, double r, Color col) {
    Fill(
        Around(c, r), [&](Vec2 p) { return sdf::Circle(p, c, r); }, col);
}

void Canvas::RingStroke(Vec2 c, double r, double w, Color col) {
    // `r` is the middle line of the stroke, which therefore ends at r + w / 2, inside the box.
    Fill(
        Around(c, r + w), [&](Vec2 p) { return sdf::Ring(p, c, r, w * 0.5); }, col);
}

void Canvas::Line(Vec2 a, Vec2 b, double w, Color col) {
    const PixelRect box{
        int(std::floor(std::min(a.x, b.x) - w - 2)), int(std::floor(std::min(a.y, b.y) - w - 2)),
        int(std::ceil(std::max(a.x, b.x) + w + 2)), int(std::ceil(std::max(a.y, b.y) + w + 2))};
    Fill(
        box, [&](Vec2 p) { return sdf::Segment(p, a, b, w * 0.5); }, col);
}

void Canvas::Polygon(const std::vector<Vec2>& points, Color col) {
    // The box starts inverted, so an empty point list leaves nothing to paint once Clip has run.
    PixelRect box{width, height, 0, 0};
    for (const Vec2& v : points) {
        box.x0 = std::min(box.x0, int(std::floor(v.x)) - 2);
        box.y0 = std::min(box.y0, int(std::floor(v.y)) - 2);
        box.x1 = std::max(box.x1, int(std::ceil(v.x)) + 2);
        box.y1 = std::max(box.y1, int(std::ceil(v.y)) + 2);
    }
    Fill(
        box, [&](Vec2 p) { return sdf::Polygon(p, points); }, col);
}

void Canvas::RoundRect(Vec2 topLeft, Vec2 size, double radius, Color col) {
    const Vec2 half = size * 0.5, c = topLeft + half;
    Fill(
        Around(c, half), [&](Vec2 p) { return sdf::Box(p, c, half, radius); }, col);
}

void Canvas::Draw(const Canvas& src, int dx, int dy, Color tint) {
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            Color c = src.Get(x, y);
            if (c.a <= 0) continue;
            Blend(x + dx, y + dy, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
    }
}

PixelRect Canvas::Clip(PixelRect r) const {
    // A box wholly off the canvas comes out with x0 >= x1 or y0 >= y1, which the pixel loops treat
    // as empty.
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width), std::min(r.y1, height)};
}

std::vector<unsigned char> Canvas::ToRgba8() const {
    std::vector<unsigned char> out(std::size_t(width) * height * 4);
    auto to8 = [](double v) { return static_cast<unsigned char>(std::lround(Clamp01(v) * 255.0)); };
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        const double* px = &pixels[i * 4];
        const double a = Clamp01(px[3]);
        const unsigned char a8 = to8(a);
        if (a8 == 0) continue;  // fully transparent pixels stay 0,0,0,0 so they compress and compare cleanly
        // Alpha is at least 0.5 / 255 here, so the division back to straight colour can't hit
        // zero.
        out[i * 4 + 0] = to8(px[0] / a);
        out[i * 4 + 1] = to8(px[1] / a);
        out[i * 4 + 2] = to8(px[2] / a);
        out[i * 4 + 3] = a8;
    }
    return out;
}

std::string Canvas::SavePng(const std::filesystem::path& path) const {
    struct SurfaceDeleter {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return std::string("cannot create a surface: ") + SDL_GetError();
    const std::vector<unsigned char> rgba = ToRgba8();
    auto* dst = static_cast<unsigned char*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        // Rows are copied one at a time because an SDL surface may pad them: `pitch` is its row
        // length in bytes, while the source rows are tightly packed.
        std::memcpy(dst + std::size_t(y) * surface->pitch, rgba.data() + std::size_t(y) * width * 4,
                    std::size_t(width) * 4);
    }
    if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
        return "cannot write " + path.string() + ": " + IMG_GetError();
    }
    return {};
}

}  // namespace carrom::artgen
