#pragma once
// Renders text into canvases with the DejaVu fonts shipped by Debian's fonts-dejavu-core.
//
// Requires TTF_Init to have been called (see TtfSession). Not thread-safe: one renderer per thread, and
// only one thread at a time, because FreeType's library object is shared underneath.

#include "tools/artgen/Canvas.h"

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace carrom::artgen {

// Owns TTF_Init/TTF_Quit for the life of the program.
class TtfSession {
public:
    TtfSession();
    ~TtfSession();
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
    bool Ok() const { return ok; }

private:
    bool ok;
};

class TextRenderer {
public:
    TextRenderer() = default;

    // White text on transparent, tightly cropped to its glyphs' box. `outline` > 0 renders the glyphs grown
    // by that many pixels, for drawing an outline behind the plain text. Empty on a font failure, which is
    // reported once through Error().
    std::optional<Canvas> Render(std::string_view text, int pointSize, bool bold, int outline = 0);
    const std::string& Error() const { return error; }

private:
    struct FontCloser {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    TTF_Font* Font(int pointSize, bool bold, int outline);

    std::map<std::tuple<int, bool, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts;
    std::string error;
};

// Draws `text` centred on `centre`, filled by `paint`, with an optional dark outline of `outline` pixels.
// Returns false when the font could not be used.
template <class PaintFn>
bool DrawText(Canvas& canvas, TextRenderer& text, std::string_view s, Vec2 centre, int pointSize, bool bold,
              PaintFn&& paint, int outline = 0, Color outlineColor = {0, 0, 0, 1}) {
    std::optional<Canvas> body = text.Render(s, pointSize, bold);
    if (!body) return false;
    if (outline > 0) {
        std::optional<Canvas> edge = text.Render(s, pointSize, bold, outline);
        if (!edge) return false;
        const int ex = int(std::lround(centre.x - edge->Width() * 0.5));
        const int ey = int(std::lround(centre.y - edge->Height() * 0.5));
        canvas.DrawMask(*edge, ex, ey, [&](Vec2) { return outlineColor; });
    }
    const int bx = int(std::lround(centre.x - body->Width() * 0.5));
    const int by = int(std::lround(centre.y - body->Height() * 0.5));
    canvas.DrawMask(*body, bx, by, paint);
    return true;
}

}  // namespace carrom::artgen
