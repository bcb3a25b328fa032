#pragma once
// Reads what a clip needs to know about a WAV file before any backend touches it: the format and the
// length. Sound files come from the asset folder and are treated as untrusted: anything but an
// uncompressed RIFF/WAVE clip of sane size is refused with a message.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavInfo {
    int formatTag = 0;  // 1 integer PCM, 3 float
    int channels = 0;
    int sampleRate = 0;  // frames per second
    int bitsPerSample = 0;
    std::size_t dataBytes = 0;
    double seconds = 0;
};

// Larger files are refused: the game's clips are short, and a multi-megabyte one is a broken asset.
constexpr std::size_t kMaxWavBytes = 64u << 20;

// Parses a whole WAV file in memory; on failure returns none and writes the reason to `error`.
std::optional<WavInfo> ParseWav(std::span<const std::uint8_t> bytes, std::string* error);
// Reads a file of at most kMaxWavBytes into `out`; on failure returns false and writes the reason.
bool ReadSoundFile(const std::filesystem::path& file, std::vector<std::uint8_t>& out, std::string* error);

}  // namespace engine
