/*
 * Shrinks a picture by area averaging in two passes, across and then down. Spans works out once
 * per axis which source cells each output cell covers and with what weight. The first pass leaves
 * floats multiplied by opacity, and the second sums those by row and divides the opacity out
 * again. Keeping the intermediate sums as floats means rounding happens only at the end.
 */
#include "engine/resources/PictureResize.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// For each output cell along one axis, the source cells it covers and how much of each.
struct Span {
    int first = 0;
    std::vector<float> weights;
};

// The weights of one output cell add up to about 1. Going from 5 cells to 2, step is 2.5: cell 0
// covers 0 to 2.5 with weights 0.4, 0.4, 0.2, and cell 1 starts at source cell 2 with 0.2, 0.4,
// 0.4, so the middle cell is shared.
std::vector<Span> Spans(int from, int to) {
    std::vector<Span> spans(static_cast<size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double a = i * step, b = (i + 1) * step;
        Span& s = spans[static_cast<size_t>(i)];
        s.first = static_cast<int>(std::floor(a));
        // The cap at from - 1 keeps a rounding error in b from reaching past the last source cell.
        const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
        for (int k = s.first; k <= last; ++k)
            s.weights.push_back(
                static_cast<float>((std::min<double>(b, k + 1) - std::max<double>(a, k)) / step));
    }
    return spans;
}

}  // namespace

std::shared_ptr<const Picture> ShrinkPicture(const Picture& picture, int width, int height) {
    assert(width >= 1 && height >= 1 && width <= picture.width && height <= picture.height);
    const std::vector<Span> xs = Spans(picture.width, width), ys = Spans(picture.height, height);
    // Rows first: premultiplied sums of each source row over every output column.
    std::vector<float> rows(static_cast<size_t>(picture.height) * static_cast<size_t>(width) * 4);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* src = picture.pixels.data() + static_cast<size_t>(y) * picture.width * 4;
        float* dst = rows.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const Span& s = xs[static_cast<size_t>(x)];
            for (size_t k = 0; k < s.weights.size(); ++k) {
                const uint8_t* p = src + static_cast<size_t>(s.first + static_cast<int>(k)) * 4;
                // Colour counts in proportion to opacity. An opaque red texel averaged with a
                // transparent green one sums to red 255 * 127.5 and alpha 127.5, which later
                // divides back to pure red 255 with alpha 128.
                const float w = s.weights[k] * p[3];
                acc[0] += p[0] * w;
                acc[1] += p[1] * w;
                acc[2] += p[2] * w;
                acc[3] += w;
            }
            std::copy(acc, acc + 4, dst + static_cast<size_t>(x) * 4);
        }
    }
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        const Span& s = ys[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < s.weights.size(); ++k) {
                const float* p =
                    rows.data() + (static_cast<size_t>(s.first + static_cast<int>(k)) * width + x) * 4;
                for (int ch = 0; ch < 4; ++ch) acc[ch] += p[ch] * s.weights[k];
            }
            uint8_t* d = out.data() + (static_cast<size_t>(y) * width + x) * 4;
            // acc[3] is the covered opacity in 0..255; colours come back out of premultiplied form.
            const float alpha = acc[3];
            // A fully transparent result has no colour to recover, so it becomes black instead of
            // dividing by zero.
            for (int ch = 0; ch < 3; ++ch)
                d[ch] =
                    alpha > 0 ? static_cast<uint8_t>(std::clamp(std::lround(acc[ch] / alpha), 0L, 255L)) : 0;
            d[3] = static_cast<uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
        }
    }
    return Picture::FromPixels(picture.name, width, height, std::move(out));
}

}  // namespace engine
