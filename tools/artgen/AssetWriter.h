#pragma once
// Writes the generated pictures and sounds under one asset root and keeps the manifest of what was written.
//
// Layout: pictures at <root>/<Name>.png (Name may contain folders, e.g. "Board/Board"), sounds at
// <root>/Audio/<Key>.wav, and <root>/manifest.json:
//   { "pictures": { "<Name>": { "file": "<Name>.png", "bytes": B, "width": W, "height": H,
//                               "border": [left, top, right, bottom] }, ... },
//     "sounds":   { "<Key>":  { "file": "Audio/<Key>.wav", "bytes": B, "seconds": S, "loop": bool }, ... } }
// "border" is present only on pictures meant to be stretched as nine slices (edges that must not scale).

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Wave.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carrom::artgen {

struct NineSlice {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class AssetWriter {
public:
    explicit AssetWriter(std::filesystem::path root);

    void Picture(std::string_view name, const Canvas& canvas, std::optional<NineSlice> border = std::nullopt);
    void Sound(std::string_view key, const Wave& wave, bool loop = false);

    // Writes manifest.json, and removes files that an earlier run listed but this one no longer makes.
    void Finish();

    // Every failure so far; the run failed when this is not empty.
    const std::vector<std::string>& Errors() const { return errors; }

private:
    struct PictureEntry {
        std::uintmax_t bytes = 0;
        int width = 0, height = 0;
        std::optional<NineSlice> border;
    };
    struct SoundEntry {
        std::string file;
        std::uintmax_t bytes = 0;
        double seconds = 0;
        bool loop = false;
    };

    bool MakeParent(const std::filesystem::path& file);
    std::uintmax_t SizeOf(const std::filesystem::path& file);
    void RemoveStale();

    std::filesystem::path root;
    std::map<std::string, PictureEntry> pictures;
    std::map<std::string, SoundEntry> sounds;
    std::vector<std::string> errors;
};

}  // namespace carrom::artgen
