#pragma once
// Draws a DrawList with SDL_Renderer into a window (the platform module owns the window and the
// SDL_Renderer). Textures are made from Pictures the first time they are drawn and kept while the
// Picture lives; texts are rendered with SDL_ttf once per string, size and style and kept while used.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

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
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    SDL_Texture* TextureFor(const std::shared_ptr<const Picture>& picture);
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
    std::unordered_map<const Picture*, PictureTexture> textures_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::unordered_map<int, TTF_Font*> fontsBySize_;  // key: size * 2 + bold
    std::function<void(SDL_Renderer*)> afterDraw_;
    bool fontFailureLogged_ = false;
};

}  // namespace engine
