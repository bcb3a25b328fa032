/*
 * Builds shared RGBA8 pictures from raw bytes and reads single pixels back. Filled passes its
 * bytes on to FromPixels, so the size checks there cover both, and At relies on the row-by-row
 * layout they enforce.
 */
#include "engine/resources/Picture.h"

#include <cassert>

namespace engine {

std::shared_ptr<const Picture> Picture::FromPixels(std::string name, int width, int height,
                                                   std::vector<uint8_t> rgba, std::array<int, 4> border) {
    assert(width >= 0 && height >= 0);
    assert(rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    auto p = std::make_shared<Picture>();
    p->name = std::move(name);
    p->width = width;
    p->height = height;
    p->pixels = std::move(rgba);
    p->border = border;
    return p;
}

std::shared_ptr<const Picture> Picture::Filled(std::string name, int width, int height,
                                               std::array<uint8_t, 4> rgba) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        for (size_t k = 0; k < 4; ++k) px[i + k] = rgba[k];
    return FromPixels(std::move(name), width, height, std::move(px));
}

std::array<uint8_t, 4> Picture::At(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    // Rows follow each other without padding: in a picture 4 wide, pixel (1, 2) starts at byte (2
    // * 4 + 1) * 4 = 36.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

}  // namespace engine
