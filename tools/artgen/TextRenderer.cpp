/*
 * Turns a string into a tightly cropped canvas of white pixels whose alpha is the glyph coverage.
 * Render asks Font for a handle cached by size, weight and outline, lets SDL_ttf draw the line,
 * converts the result to RGBA and copies out the inked box. Only the first failure's message is
 * kept in the shared error string. A TtfSession must be alive before the first font opens and must
 * outlive the renderer, which closes its cached fonts when destroyed.
 */
#include "tools/artgen/TextRenderer.h"

#include <SDL.h>

#include <string>

namespace carrom::artgen {

namespace {
constexpr const char* RegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}  // namespace

TtfSession::TtfSession() : ok(TTF_Init() == 0) {}

TtfSession::~TtfSession() {
    if (ok) TTF_Quit();
}

// The outline is part of the key because it is a setting on the handle: plain and outlined text of
// one size need separate fonts. A failed open is not cached, so the next call tries again.
TTF_Font* TextRenderer::Font(int pointSize, bool bold, int outline) {
    const auto key = std::make_tuple(pointSize, bold, outline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFont(bold ? BoldFont : RegularFont, pointSize);
    if (!font) {
        if (error.empty()) error = std::string("cannot open font: ") + TTF_GetError();
        return nullptr;
    }
    // Light hinting keeps glyph shapes true at large sizes, where we mostly draw.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontOutline(font, outline);
    fonts.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(font));
    return font;
}

std::optional<Canvas> TextRenderer::Render(std::string_view text, int pointSize, bool bold, int outline) {
    TTF_Font* font = Font(pointSize, bold, outline);
    if (!font) return std::nullopt;
    const std::string s(text);
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) {
        if (error.empty()) error = std::string("cannot render text: ") + TTF_GetError();
        return std::nullopt;
    }
    // RGBA32 puts the bytes in R, G, B, A order on any host, so alpha is at offset 3 below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        if (error.empty()) error = std::string("cannot convert text: ") + SDL_GetError();
        return std::nullopt;
    }
    // Crop to the inked rows and columns so callers can centre the glyphs, not the font's line box.
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    const auto* px = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        for (int x = 0; x < rgba->w; ++x) {
            if (px[std::size_t(y) * rgba->pitch + x * 4 + 3] == 0) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    // No pixel had any alpha, as with a string of spaces. That is not a failure, so the caller
    // gets a blank canvas.
    if (x1 < 0) {
        SDL_FreeSurface(rgba);
        return Canvas(1, 1);
    }
    Canvas out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double a = px[std::size_t(y) * rgba->pitch + x * 4 + 3] / 255.0;
            out.Blend(x - x0, y - y0, Color{1, 1, 1, a});
        }
    }
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace carrom::artgen
