#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: RGBA8, straight alpha, rows top to bottom. Immutable once made, shared by
// everyone who draws it (the renderer caches one texture per Picture).
struct Picture {
    std::string name;  // the resource name it was loaded by, or the name given to FromPixels
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
    // Edges in picture pixels (left, top, right, bottom) that keep their size when the picture is
    // stretched as nine slices; all zero for pictures meant to scale as a whole.
    std::array<int, 4> border{};

    bool HasBorder() const { return border[0] || border[1] || border[2] || border[3]; }

    // A picture made in code (a downloaded avatar, a test pattern). Asserts pixels holds width*height*4
    // bytes.
    static std::shared_ptr<const Picture> FromPixels(std::string name, int width, int height,
                                                     std::vector<uint8_t> rgba,
                                                     std::array<int, 4> border = {});
    // A picture of one colour.
    static std::shared_ptr<const Picture> Filled(std::string name, int width, int height,
                                                 std::array<uint8_t, 4> rgba);

    std::array<uint8_t, 4> At(int x, int y) const;  // asserts the pixel is inside
};

}  // namespace engine
