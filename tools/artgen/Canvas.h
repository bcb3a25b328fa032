#pragma once
// An RGBA picture being drawn, kept premultiplied in doubles so that many translucent layers blend
// without banding; converted to 8-bit RGBA only when saved.
//
// Pixel (x, y) covers the square [x, x+1) x [y, y+1); shapes are sampled at pixel centres (x+0.5, y+0.5).

#include "tools/artgen/Shapes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace carrom::artgen {

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open: [x0, x1) x [y0, y1)
};

// Pixels touched by a shape centred at c that reaches at most `radius` from it (plus the AA fringe).
PixelRect Around(Vec2 c, double radius);
PixelRect Around(Vec2 c, Vec2 half);

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }
    Vec2 Size() const { return {double(width), double(height)}; }
    Vec2 Centre() const { return {width * 0.5, height * 0.5}; }
    PixelRect All() const { return {0, 0, width, height}; }

    // Straight-alpha colour of a pixel (transparent black outside the canvas).
    Color Get(int x, int y) const;
    // Source-over of `c` at `coverage` on one pixel.
    void Blend(int x, int y, Color c, double coverage = 1.0);

    // The general primitive: for every pixel centre p in `box`, blends paint(p) at coverage(p).
    template <class CoverageFn, class PaintFn>
    void Paint(PixelRect box, CoverageFn&& coverage, PaintFn&& paint) {
        box = Clip(box);
        for (int y = box.y0; y < box.y1; ++y) {
            for (int x = box.x0; x < box.x1; ++x) {
                const Vec2 p{x + 0.5, y + 0.5};
                const double cov = coverage(p);
                if (cov <= 0) continue;
                Blend(x, y, paint(p), cov);
            }
        }
    }

    // A shape given by its signed distance, in one colour or painted per pixel.
    template <class SdfFn>
    void Fill(PixelRect box, SdfFn&& shape, Color c) {
        Paint(
            box, [&](Vec2 p) { return Coverage(shape(p)); }, [&](Vec2) { return c; });
    }
    template <class SdfFn, class PaintFn>
    void FillWith(PixelRect box, SdfFn&& shape, PaintFn&& paint) {
        Paint(
            box, [&](Vec2 p) { return Coverage(shape(p)); }, paint);
    }
    // A blurred shape (glows, shadows): coverage falls from 1 to 0 over `softness` pixels each side.
    template <class SdfFn>
    void FillSoft(PixelRect box, SdfFn&& shape, double softness, Color c) {
        Paint(
            box, [&](Vec2 p) { return 1.0 - SmoothStep(-softness, softness, shape(p)); },
            [&](Vec2) { return c; });
    }

    // Multiplies existing alpha by (1 - coverage of the shape): cuts holes.
    template <class SdfFn>
    void Erase(PixelRect box, SdfFn&& shape) {
        box = Clip(box);
        for (int y = box.y0; y < box.y1; ++y) {
            for (int x = box.x0; x < box.x1; ++x) {
                const double keep = 1.0 - Coverage(shape(Vec2{x + 0.5, y + 0.5}));
                if (keep >= 1.0) continue;
                double* px = &pixels[(std::size_t(y) * width + x) * 4];
                for (int i = 0; i < 4; ++i) px[i] *= keep;
            }
        }
    }

    // Convenience shapes.
    void Circle(Vec2 c, double r, Color col);
    void RingStroke(Vec2 c, double r, double width, Color col);
    void Line(Vec2 a, Vec2 b, double width, Color col);
    void Polygon(const std::vector<Vec2>& points, Color col);
    void RoundRect(Vec2 topLeft, Vec2 size, double radius, Color col);

    // Source-over of another canvas with its top-left at (dx, dy), tinted by multiplying with `tint`.
    void Draw(const Canvas& src, int dx, int dy, Color tint = {1, 1, 1, 1});
    // Uses src's alpha as a mask: blends paint(p) (p in this canvas) where src is opaque.
    template <class PaintFn>
    void DrawMask(const Canvas& src, int dx, int dy, PaintFn&& paint) {
        for (int y = 0; y < src.height; ++y) {
            for (int x = 0; x < src.width; ++x) {
                const double a = src.pixels[(std::size_t(y) * src.width + x) * 4 + 3];
                if (a <= 0) continue;
                Blend(x + dx, y + dy, paint(Vec2{x + dx + 0.5, y + dy + 0.5}), a);
            }
        }
    }

    // 8-bit straight RGBA, row by row, top row first; rounding is exact so output is reproducible.
    std::vector<unsigned char> ToRgba8() const;
    // Writes a PNG; returns an error message, empty on success.
    std::string SavePng(const std::filesystem::path& path) const;

private:
    PixelRect Clip(PixelRect r) const;

    int width;
    int height;
    std::vector<double> pixels;  // premultiplied r, g, b, a per pixel
};

}  // namespace carrom::artgen
