#pragma once
// Draws a DrawList with SDL_Renderer into a window (the platform module owns the window and the
// SDL_Renderer). Textures are made from Pictures the first time they are drawn and kept while the
// Picture lives; texts are rendered with SDL_ttf once per string, size and style and kept while used;
// fonts open on the first text of their size.
//
// Drawing is what a frame costs with a software rasteriser (Mesa's llvmpipe fills every pixel on the
// CPU), so a frame that would draw exactly what the window already shows is neither drawn nor
// presented; a picture shown upright and smaller than it is, at the same size two frames running, is
// drawn from a copy shrunk to that size (one texel per pixel, instead of filtering a texture several
// times larger); and a picture one pixel wide (a vertical gradient stretched over the screen) is drawn as
// bands of vertex colours, which look the same as the filtered texture and sample no texture.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// The DejaVu faces Debian's fonts-dejavu-core installs.
struct SdlFonts {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class SdlRenderer : public Renderer {
public:
    using Fonts = SdlFonts;

    // `renderer` is borrowed and must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer, Fonts fonts = Fonts{});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Present(const DrawList& list) override;
    void Invalidate() override { shown_.reset(); }
    // Frames drawn and presented so far, and frames skipped because nothing changed.
    uint64_t drawnFrames() const { return frame_; }
    uint64_t skippedFrames() const { return skipped_; }

    // Called once after the frame is drawn and before it is shown (screenshots read the frame here).
    void AfterDrawOnce(std::function<void(SDL_Renderer*)> action) { afterDraw_ = std::move(action); }
    // The pixels of what the renderer holds now (call from AfterDrawOnce); null on failure.
    static std::shared_ptr<const Picture> ReadPixels(SDL_Renderer* renderer, std::string name);
    SDL_Renderer* sdlRenderer() const { return renderer_; }

private:
    struct PictureTexture {
        std::weak_ptr<const Picture> picture;
        SDL_Texture* texture = nullptr;
    };
    // A one-pixel-wide picture as colour stops down its height (0 top, 1 bottom); rows that a straight
    // blend of their neighbours reproduces are left out.
    struct Gradient {
        std::weak_ptr<const Picture> picture;
        std::vector<std::pair<float, Color>> stops;
    };
    // A picture shrunk to the size it is shown at. Made on the second drawn frame in a row that shows
    // it at that size, so a picture whose size is being animated is never shrunk frame by frame.
    struct SizedTexture {
        std::weak_ptr<const Picture> picture;
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    struct SizedKey {
        const Picture* picture;
        int width, height;
        bool operator==(const SizedKey&) const = default;
    };
    struct SizedKeyHash {
        size_t operator()(const SizedKey& k) const {
            return std::hash<const void*>()(k.picture) ^ (static_cast<size_t>(k.width) * 73856093u) ^
                   (static_cast<size_t>(k.height) * 19349663u);
        }
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    SDL_Texture* TextureFor(const std::shared_ptr<const Picture>& picture);
    // The texture of `picture` shrunk to width × height, or null while it is not worth making.
    SDL_Texture* SizedTextureFor(const std::shared_ptr<const Picture>& picture, int width, int height);
    const Gradient& GradientFor(const std::shared_ptr<const Picture>& picture);
    bool DrawGradient(const DrawCommand& c, Vec2 center, Vec2 half);
    const TextTexture* TextFor(const std::string& text, int pixelSize, bool bold, int wrapWidth, int column);
    TTF_Font* FontFor(int pixelSize, bool bold);
    void DrawQuad(const DrawCommand& c, const DrawList& list);
    void DrawLine(const DrawCommand& c, const DrawList& list);
    void DrawText(const DrawCommand& c, const DrawList& list);
    void DrawMesh(const DrawCommand& c, const DrawList& list);
    void Purge();

    SDL_Renderer* renderer_;
    Fonts fonts_;
    bool ttfReady_ = false;
    uint64_t frame_ = 0;
    uint64_t skipped_ = 0;
    std::optional<DrawList> shown_;  // what the window shows now, while it is known
    std::unordered_map<const Picture*, PictureTexture> textures_;
    std::unordered_map<const Picture*, Gradient> gradients_;
    std::unordered_map<SizedKey, SizedTexture, SizedKeyHash> sized_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::unordered_map<int, TTF_Font*> fontsBySize_;  // key: size * 2 + bold
    std::function<void(SDL_Renderer*)> afterDraw_;
    bool fontFailureLogged_ = false;
};

}  // namespace engine
