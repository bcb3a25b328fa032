/*
 * Turns encoded image bytes or files into Pictures, and Pictures back into PNG, through SDL
 * surfaces. Both decoding routes end in FromSurface, which converts to one pixel layout and copies
 * the bytes out, so a decoded Picture keeps no tie to SDL. Encoding goes the other way through
 * ToSurface, which wraps the pixels without a copy. The batch loader prepares the PNG decoder on
 * the calling thread before it starts helpers.
 */
#include "engine/resources/PictureCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Takes ownership of raw and frees it on each return path, so callers must not touch it
// afterwards.
std::shared_ptr<const Picture> FromSurface(std::string name, SDL_Surface* raw,
                                           std::array<int, 4> border = {}) {
    SurfacePtr loaded(raw);
    // RGBA32 is R, G, B, A in memory whatever the byte order, which is what Picture promises.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        LogWarning("picture " + name + ": cannot convert: " + SDL_GetError());
        return nullptr;
    }
    const int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_LockSurface(rgba.get()) != 0) {
        LogWarning("picture " + name + ": cannot lock: " + SDL_GetError());
        return nullptr;
    }
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // Copied row by row because SDL may pad rows: a row of 3 pixels holds 12 bytes of colour, yet
    // pitch can be larger, while Picture wants rows packed.
    for (int y = 0; y < h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * w * 4, src + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(rgba.get());
    return Picture::FromPixels(std::move(name), w, h, std::move(px), border);
}

// The result must not outlive picture, since freeing the surface leaves the borrowed pixels alone
// and nothing keeps them alive for it.
SurfacePtr ToSurface(const Picture& picture) {
    // The surface borrows the picture's pixels; it is only read from.
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.pixels.data()),
                                                         picture.width, picture.height, 32, picture.width * 4,
                                                         SDL_PIXELFORMAT_RGBA32));
}

}  // namespace

std::shared_ptr<const Picture> DecodePicture(std::string name, std::span<const uint8_t> bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands rw to SDL_image, which closes it on success and on failure, so it needs no close
    // here.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        LogWarning("picture " + name + ": cannot decode: " + IMG_GetError());
        return nullptr;
    }
    return FromSurface(std::move(name), s);
}

std::shared_ptr<const Picture> LoadPictureFile(std::string name, const std::filesystem::path& path,
                                               std::array<int, 4> border) {
    SDL_Surface* s = IMG_Load(path.string().c_str());
    if (!s) {
        LogWarning("picture " + name + ": cannot load " + path.string() + ": " + IMG_GetError());
        return nullptr;
    }
    return FromSurface(std::move(name), s, border);
}

void PreparePictureDecoding() {
    // SDL_image sets its PNG reader up on first use, which is not safe from two threads at once.
    IMG_Init(IMG_INIT_PNG);
}

std::vector<std::shared_ptr<const Picture>> LoadPictureFiles(std::span<const PictureFile> files,
                                                             unsigned threads) {
    std::vector<std::shared_ptr<const Picture>> out(files.size());
    if (files.empty()) return out;
    PreparePictureDecoding();
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Taking the index and advancing the counter is one atomic step, so each file goes to one
        // worker and no two threads write the same slot of out. A slow file holds up only its own
        // worker.
        for (size_t i = next++; i < files.size(); i = next++)
            out[i] = LoadPictureFile(files[i].name, files[i].path, files[i].border);
    };
    // The calling thread works too, hence the minus one: 3 files with 8 threads give min(3, 8) - 1
    // = 2 helpers. A thread count of 0 is treated as 1, and the early return for no files keeps
    // the subtraction from wrapping.
    const unsigned helpers = static_cast<unsigned>(std::min<size_t>(files.size(), std::max(1u, threads))) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
    // The workers use out, next and files by reference, so all must finish before this returns.
    for (std::thread& t : pool) t.join();
    return out;
}

std::optional<std::vector<uint8_t>> EncodePng(const Picture& picture) {
    SurfacePtr s = ToSurface(picture);
    if (!s) return std::nullopt;
    // SDL has no growable memory stream, so write into a buffer sized for the worst case: stored
    // (uncompressed) deflate blocks add a filter byte per row and a few bytes per block to the raw pixels.
    std::vector<uint8_t> buffer(picture.pixels.size() + static_cast<size_t>(picture.height) * 16 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (!rw) return std::nullopt;
    // The 0 keeps rw open after saving, because its position is still needed to learn how many
    // bytes were written.
    if (IMG_SavePNG_RW(s.get(), rw, 0) != 0) {
        SDL_RWclose(rw);
        LogWarning("picture " + picture.name + ": cannot encode: " + IMG_GetError());
        return std::nullopt;
    }
    const Sint64 written = SDL_RWtell(rw);
    SDL_RWclose(rw);
    if (written <= 0) return std::nullopt;
    buffer.resize(static_cast<size_t>(written));
    return buffer;
}

bool SavePng(const Picture& picture, const std::filesystem::path& path) {
    SurfacePtr s = ToSurface(picture);
    if (!s || IMG_SavePNG(s.get(), path.string().c_str()) != 0) {
        LogWarning("picture " + picture.name + ": cannot save " + path.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
