/*
 * Walks a frame's draw list in order and turns its commands into SDL calls, converting world
 * commands to pixels through the list's camera. Quads take the first route that fits: gradient
 * bands, a pixel-exact shrunk copy, or two plain or textured triangles. Caches are filled on
 * demand while drawing and emptied by a periodic purge. Those keyed by a picture's address also
 * hold a weak pointer, because a freed picture's address can be given to a new one. Text and
 * shrunk copies age by the drawn-frame counter.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/PictureResize.h"

namespace engine {
namespace {

// Clamping comes first because a value such as 1.2 would give 306, which does not fit a byte;
// rounding then takes 0.5 to 128.
SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Text textures unused for this many frames are released (timers make a new string every second).
constexpr uint64_t kTextKeepFrames = 120;
// A gradient row is left out when the blend of the stops around it misses it by less than half a colour
// step: invisible, and a smooth ramp of 256 rows becomes a handful of bands.
constexpr float kGradientTolerance = 0.5f / 255;

Color RowColor(const Picture& p, int y) {
    const auto px = p.At(0, y);
    return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
}

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) <= kGradientTolerance && std::abs(a.g - b.g) <= kGradientTolerance &&
           std::abs(a.b - b.b) <= kGradientTolerance && std::abs(a.a - b.a) <= kGradientTolerance;
}

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// A failed SDL_ttf start is logged and leaves ttfReady_ false; pictures and lines still draw,
// while TextFor finds no font and text is left out.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Fonts fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    if (TTF_Init() != 0)
        LogError(std::string("SDL_ttf: ") + TTF_GetError());
    else
        ttfReady_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Textures belong to the borrowed renderer, so they go while it still exists. Fonts close before
// TTF_Quit, and a shrunk-copy entry may hold no texture yet.
SdlRenderer::~SdlRenderer() {
    for (auto& [_, t] : textures_) SDL_DestroyTexture(t.texture);
    for (auto& [_, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [_, t] : sized_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [_, f] : fontsBySize_) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

// A hit counts only if the stored weak pointer still leads to this same picture; otherwise the
// entry was left by a freed one and is replaced. A failure is logged and not cached, so the next
// draw tries again.
SDL_Texture* SdlRenderer::TextureFor(const std::shared_ptr<const Picture>& picture) {
    auto it = textures_.find(picture.get());
    if (it != textures_.end()) {
        if (it->second.picture.lock() == picture) return it->second.texture;
        SDL_DestroyTexture(it->second.texture);  // an old picture at a reused address
        textures_.erase(it);
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       picture->width, picture->height);
    if (!t) {
        LogError("texture for " + picture->name + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, picture->pixels.data(), picture->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_[picture.get()] = {picture, t};
    return t;
}

// Null sends DrawQuad on to the full-size texture rather than dropping the quad.
SDL_Texture* SdlRenderer::SizedTextureFor(const std::shared_ptr<const Picture>& picture, int width,
                                          int height) {
    const SizedKey key{picture.get(), width, height};
    auto it = sized_.find(key);
    if (it != sized_.end() && it->second.picture.lock() != picture) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);  // an old picture's address
        sized_.erase(it);
        it = sized_.end();
    }
    if (it == sized_.end()) {
        sized_.emplace(key, SizedTexture{picture, nullptr, frame_});
        return nullptr;
    }
    SizedTexture& entry = it->second;
    // Worked out before lastUsed is overwritten. Noted in frame 10 and drawn again in 11, 10 + 1
    // equals 11 and the copy is made; drawn next in 14 instead, it does not match and the wait
    // starts over.
    const bool shownLastFrame = entry.lastUsed + 1 == frame_;
    entry.lastUsed = frame_;
    if (entry.texture || !shownLastFrame) return entry.texture;
    const auto shrunk = ShrinkPicture(*picture, width, height);
    entry.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!entry.texture) return nullptr;
    SDL_UpdateTexture(entry.texture, nullptr, shrunk->pixels.data(), width * 4);
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    // The copy is drawn at exactly its own size, so one texel lands on one pixel and there is
    // nothing to filter.
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeNearest);
    return entry.texture;
}

// The result is cached because the search compares rows many times over. Callers pass pictures at
// least two rows high. The reference points into gradients_ and is good until that entry is
// replaced or purged.
const SdlRenderer::Gradient& SdlRenderer::GradientFor(const std::shared_ptr<const Picture>& picture) {
    auto it = gradients_.find(picture.get());
    if (it != gradients_.end() && it->second.picture.lock() == picture) return it->second;
    Gradient g{picture, {}};
    const Picture& p = *picture;
    const int h = p.height;
    // A filtered texture is flat beyond the outer texel centres and a straight blend between them.
    auto at = [h](int y) { return (static_cast<float>(y) + 0.5f) / static_cast<float>(h); };
    // With four rows the centres lie at 0.125, 0.375, 0.625 and 0.875; the extra stops at 0 and 1
    // repeat the outer rows to keep the edges flat.
    g.stops.push_back({0.f, RowColor(p, 0)});
    int anchor = 0;
    g.stops.push_back({at(0), RowColor(p, 0)});
    while (anchor < h - 1) {
        // The farthest row that a straight blend from the anchor still reproduces every row before.
        int end = anchor + 1;
        // Neighbouring rows have none between them to miss, so a band spans at least one step and
        // the outer loop advances. An even ramp reaches the last row in one band, leaving four
        // stops in all.
        for (int next = anchor + 2; next < h; ++next) {
            const Color a = RowColor(p, anchor), b = RowColor(p, next);
            bool straight = true;
            for (int y = anchor + 1; y < next && straight; ++y)
                straight =
                    Near(RowColor(p, y),
                         Mix(a, b, static_cast<float>(y - anchor) / static_cast<float>(next - anchor)));
            if (!straight) break;
            end = next;
        }
        g.stops.push_back({at(end), RowColor(p, end)});
        anchor = end;
    }
    g.stops.push_back({1.f, RowColor(p, h - 1)});
    return gradients_[picture.get()] = std::move(g);
}

// Places a left and a right vertex per stop and joins neighbouring stops into bands. The tint is
// multiplied into the vertex colours. False means SDL refused the geometry, and DrawQuad then
// tries its other routes.
bool SdlRenderer::DrawGradient(const DrawCommand& c, Vec2 center, Vec2 half) {
    const Gradient& g = GradientFor(c.picture);
    const float rad = c.rotation * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
    std::vector<SDL_Vertex> v;
    std::vector<int> indices;
    v.reserve(g.stops.size() * 2);
    indices.reserve(g.stops.size() * 6);
    for (const auto& [stop, color] : g.stops) {
        // Flipping mirrors the positions but keeps the order of the stops, so neighbours still
        // share a band: 0.125 moves to 0.875.
        const float t = c.flipY ? 1 - stop : stop;
        const float y = half.y - 2 * half.y * t;  // y-up, top first
        const SDL_Color col = ToSdl(Times(color, c.color));
        for (float x : {-half.x, half.x}) {
            const Vec2 r{x * cs - y * sn, x * sn + y * cs};
            v.push_back({{center.x + r.x, center.y - r.y}, col, {0, 0}});
        }
        const int n = static_cast<int>(v.size());
        // The last four vertices are the previous stop's left and right, then this one's. For n =
        // 4 the triangles are 0, 1, 3 and 0, 3, 2.
        if (n >= 4)
            for (int i : {n - 4, n - 3, n - 1, n - 4, n - 1, n - 2}) indices.push_back(i);
    }
    return SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
                              static_cast<int>(indices.size())) == 0;
}

TTF_Font* SdlRenderer::FontFor(int pixelSize, bool bold) {
    // Size and weight share one number without clashes: 24 bold is 49 and 25 regular is 50.
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = fontsBySize_.find(key); it != fontsBySize_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? fonts_.bold : fonts_.regular).c_str(), pixelSize);
    if (!f) {
        // A failed open is not cached, so later texts try again; the flag keeps the log to one
        // line across all sizes.
        if (!fontFailureLogged_) LogError(std::string("font: ") + TTF_GetError());
        fontFailureLogged_ = true;
        return nullptr;
    }
    fontsBySize_[key] = f;
    return f;
}

// The pointer leads into texts_, whose entries stay put as the map grows, and is good until Purge
// removes the entry. Null means no font or a failed render, and DrawText then skips the command.
const SdlRenderer::TextTexture* SdlRenderer::TextFor(const std::string& text, int pixelSize, bool bold,
                                                     int wrapWidth, int column) {
    // An unwrapped, centred "Score" at 24 pixels gets the key 24r0.1|Score. The text comes last,
    // so nothing in it can be mistaken for another field.
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + "." +
                      std::to_string(column) + "|" + text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = ttfReady_ ? FontFor(pixelSize, bold) : nullptr;
    if (!font) return nullptr;
    // White text, tinted per command with the texture's colour and alpha modulation.
    const SDL_Color white{255, 255, 255, 255};
    // Alignment is a setting of the font, which texts of the same size and weight share, so it is
    // set again before a wrapped render.
    if (wrapWidth > 0)
        TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                    : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                                    static_cast<Uint32>(wrapWidth))
                                   : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    TextTexture entry{t, s->w, s->h, frame_};
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(std::move(key), entry).first->second;
}

// The special routes are tried first; the two triangles at the end also handle rotation, partial
// uv ranges and enlargement.
void SdlRenderer::DrawQuad(const DrawCommand& c, const DrawList& list) {
    Vec2 center = c.center, half = c.size / 2;
    if (c.space == DrawSpace::World) {
        center = list.camera->WorldToScreen(c.center);
        half = half * list.camera->pixelsPerUnit;
    }
    // A stretched column of colours: bands of vertex colours draw it without sampling a texture.
    if (c.picture && c.picture->width == 1 && c.picture->height >= 2 && c.uvMin == Vec2{0, 0} &&
        c.uvMax == Vec2{1, 1} && DrawGradient(c, center, half))
        return;
    // Upright and smaller than the picture: drawn texel for pixel, on whole pixels, from a copy of the
    // size shown. The copy is averaged down from the picture, so it is sharper than the filtered
    // texture was, and the rasteriser reads one texel per pixel instead of filtering four.
    const int w = static_cast<int>(std::lround(2 * half.x)), h = static_cast<int>(std::lround(2 * half.y));
    // Whole turns such as 720 degrees count as upright. The size shown must be at most three
    // quarters of the picture both ways: 200 x 100 pixels qualify at 150 x 75 but not at 151 x 75,
    // as 604 exceeds 600.
    if (c.picture && std::fmod(c.rotation, 360.f) == 0 && c.uvMin == Vec2{0, 0} && c.uvMax == Vec2{1, 1} &&
        w >= 1 && h >= 1 && w * 4 <= c.picture->width * 3 && h * 4 <= c.picture->height * 3) {
        if (SDL_Texture* sized = SizedTextureFor(c.picture, w, h)) {
            const SDL_Color col = ToSdl(c.color);
            // Quads of the same picture and size share this texture, so tint and alpha are set
            // again for each draw.
            SDL_SetTextureColorMod(sized, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(sized, col.a);
            const SDL_Rect dst{static_cast<int>(std::lround(center.x - w / 2.f)),
                               static_cast<int>(std::lround(center.y - h / 2.f)), w, h};
            const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyEx(renderer_, sized, nullptr, &dst, 0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
            return;
        }
    }
    SDL_Texture* texture = c.picture ? TextureFor(c.picture) : nullptr;
    // Without its texture a picture would come out as a plain rectangle of the tint, so the quad
    // is dropped.
    if (c.picture && !texture) return;
    float u0 = c.uvMin.x, u1 = c.uvMax.x, v0 = c.uvMin.y, v1 = c.uvMax.y;
    if (c.flipX) std::swap(u0, u1);
    if (c.flipY) std::swap(v0, v1);
    const float rad = c.rotation * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
    // Corners in a y-up frame around the centre, turned counter-clockwise, then flipped to y-down.
    const Vec2 local[4] = {{-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
    const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const SDL_Color col = ToSdl(c.color);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        // At 90 degrees the upper left corner (-2, 1) turns to (-1, -2), the lower left on screen
        // once y is subtracted.
        const Vec2 r{local[i].x * cs - local[i].y * sn, local[i].x * sn + local[i].y * cs};
        v[i].position = {center.x + r.x, center.y - r.y};
        v[i].color = col;
        v[i].tex_coord = {uv[i].x, uv[i].y};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
}

void SdlRenderer::DrawLine(const DrawCommand& c, const DrawList& list) {
    Vec2 a = c.from, b = c.to;
    float width = c.width;
    if (c.space == DrawSpace::World) {
        a = list.camera->WorldToScreen(a);
        b = list.camera->WorldToScreen(b);
        width *= list.camera->pixelsPerUnit;
    }
    const Vec2 d = b - a;
    if (d.SqrLength() < 1e-6f) return;
    // Hairlines stay visible at one pixel.
    const Vec2 n = Vec2{-d.y, d.x}.Normalized() * (std::max(width, 1.f) / 2);
    const SDL_Color ca = ToSdl(c.color), cb = ToSdl(c.endColor);
    // From (10, 20) to (30, 20) at width 4 the offset is (0, 2), so the corners lie at y 22 and
    // 18.
    SDL_Vertex v[4] = {{{a.x + n.x, a.y + n.y}, ca, {0, 0}},
                       {{b.x + n.x, b.y + n.y}, cb, {0, 0}},
                       {{b.x - n.x, b.y - n.y}, cb, {0, 0}},
                       {{a.x - n.x, a.y - n.y}, ca, {0, 0}}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

// Text is rendered at its final pixel size instead of being scaled, so a change of camera zoom
// leads to new textures. With a zero size the alignment is relative to the centre point itself.
void SdlRenderer::DrawText(const DrawCommand& c, const DrawList& list) {
    Vec2 center = c.center, size = c.size;
    float fontSize = c.fontSize;
    if (c.space == DrawSpace::World) {
        center = list.camera->WorldToScreen(c.center);
        size = size * list.camera->pixelsPerUnit;
        fontSize *= list.camera->pixelsPerUnit;
    }
    const int px = static_cast<int>(std::lround(fontSize));
    if (px < 1) return;
    const int wrap = c.wrap && size.x >= 1 ? static_cast<int>(size.x) : 0;
    const int a = static_cast<int>(c.alignment);
    // Relies on the anchors being numbered row by row: 5 gives column 2 and row 1, right and
    // middle.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const TextTexture* t = TextFor(c.text, px, c.bold, wrap, column);
    if (!t) return;
    const Rect box = Rect::FromCenter(center, size);
    const float x = column == 0   ? box.x
                    : column == 1 ? box.center().x - t->width / 2.f
                                  : box.x + box.width - t->width;
    const float y = row == 0   ? box.y
                    : row == 1 ? box.center().y - t->height / 2.f
                               : box.y + box.height - t->height;
    const SDL_Color col = ToSdl(c.color);
    SDL_SetTextureColorMod(t->texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t->texture, col.a);
    const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(t->width),
                        static_cast<float>(t->height)};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
}

// Vertices are taken three at a time as separate triangles, there being no index list. Both arrays
// are read with one index, so their lengths must match.
void SdlRenderer::DrawMesh(const DrawCommand& c, const DrawList& list) {
    if (c.vertices.size() < 3 || c.uvs.size() != c.vertices.size()) return;
    SDL_Texture* texture = c.picture ? TextureFor(c.picture) : nullptr;
    if (c.picture && !texture) return;
    const SDL_Color col = ToSdl(c.color);
    std::vector<SDL_Vertex> verts(c.vertices.size());
    for (size_t i = 0; i < c.vertices.size(); ++i) {
        const Vec2 p =
            c.space == DrawSpace::World ? list.camera->WorldToScreen(c.vertices[i]) : c.vertices[i];
        verts[i] = {{p.x, p.y}, col, {c.uvs[i].x, c.uvs[i].y}};
    }
    SDL_RenderGeometry(renderer_, texture, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
}

std::shared_ptr<const Picture> SdlRenderer::ReadPixels(SDL_Renderer* renderer, std::string name) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        LogError(std::string("screenshot: ") + SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
        LogError(std::string("screenshot: ") + SDL_GetError());
        return nullptr;
    }
    // The frame is opaque even where a blend left alpha below one.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return Picture::FromPixels(std::move(name), w, h, std::move(px));
}

// Ages are counted in drawn frames, so skipped ones age nothing. Present calls this every 60 drawn
// frames, so an unused text goes 121 to 180 drawn frames after its last use. Full-size textures
// have no age limit and go once their picture has.
void SdlRenderer::Purge() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.picture.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(gradients_, [](const auto& entry) { return entry.second.picture.expired(); });
    for (auto it = sized_.begin(); it != sized_.end();) {
        if (it->second.picture.expired() || frame_ - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = sized_.erase(it);
        } else {
            ++it;
        }
    }
}

// A list that matches the last one drawn returns early, leaving the frame counter and caches
// alone. A pending AfterDrawOnce action forces a full draw even then, so that it finds a fresh
// frame.
void SdlRenderer::Present(const DrawList& list) {
    // The window keeps what was presented last; drawing it again would cost a full frame of fills.
    if (!afterDraw_ && shown_ && shown_->SameDrawing(list)) {
        ++skipped_;
        return;
    }
    shown_ = list;
    // Advanced before the commands run, so that their cache stamps carry this frame's number.
    ++frame_;
    const SDL_Color clear = ToSdl(list.clearColor);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    std::optional<Rect> clip;
    for (const DrawCommand& c : list.commands) {
        // The draw methods read list.camera without a check of their own and rely on this test.
        if (c.space == DrawSpace::World && !list.camera) continue;
        if (c.clip != clip) {
            clip = c.clip;
            if (clip) {
                const SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
                                 static_cast<int>(std::ceil(clip->width)),
                                 static_cast<int>(std::ceil(clip->height))};
                SDL_RenderSetClipRect(renderer_, &r);
            } else {
                SDL_RenderSetClipRect(renderer_, nullptr);
            }
        }
        switch (c.kind) {
            case DrawKind::Quad:
                DrawQuad(c, list);
                break;
            case DrawKind::Line:
                DrawLine(c, list);
                break;
            case DrawKind::Text:
                DrawText(c, list);
                break;
            case DrawKind::Mesh:
                DrawMesh(c, list);
                break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (afterDraw_) {
        // Taken out and cleared before the call, so the action runs once and may itself register
        // another, which then waits for the next frame.
        auto action = std::move(afterDraw_);
        afterDraw_ = nullptr;
        action(renderer_);
    }
    SDL_RenderPresent(renderer_);
    if (frame_ % 60 == 0) Purge();
}

}  // namespace engine
