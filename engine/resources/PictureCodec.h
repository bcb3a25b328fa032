#pragma once
// PNG (and whatever else SDL_image reads) to and from Pictures. Needs no window or video subsystem.
// Failures are values: an empty result, with the reason logged once by the caller's context.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/resources/Picture.h"

namespace engine {

// Decodes an encoded picture (PNG, JPEG, ...) held in memory; null and a logged line on failure.
std::shared_ptr<const Picture> DecodePicture(std::string name, std::span<const uint8_t> bytes);
// Decodes a picture file; null and a logged line on failure.
std::shared_ptr<const Picture> LoadPictureFile(std::string name, const std::filesystem::path& path,
                                               std::array<int, 4> border = {});
// Sets up the decoders so that pictures can then be decoded on several threads at once; call it on
// one thread before starting others (LoadPictureFiles does).
void PreparePictureDecoding();
// One file for LoadPictureFiles.
struct PictureFile {
    std::string name;
    std::filesystem::path path;
    std::array<int, 4> border{};
};
// Decodes several picture files at once, on up to `threads` threads (the calling one among them); the
// result holds one picture per file, in order, null where LoadPictureFile would give null.
std::vector<std::shared_ptr<const Picture>> LoadPictureFiles(std::span<const PictureFile> files,
                                                             unsigned threads = 8);
// Encodes as PNG; nullopt on failure.
std::optional<std::vector<uint8_t>> EncodePng(const Picture& picture);
// Writes a PNG file; false and a logged line on failure.
bool SavePng(const Picture& picture, const std::filesystem::path& path);

}  // namespace engine
