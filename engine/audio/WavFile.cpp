/*
 * Checks and measures WAV data in two steps: ReadSoundFile brings a size-limited file into memory,
 * and ParseWav walks its RIFF chunks until it meets the first data chunk. The fmt chunk has to
 * come first, because the length in seconds is worked out from its frame size and rate. Both
 * report failure through an optional error string and never decode samples.
 */
#include "engine/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

// WAV numbers are little-endian. Each byte is widened before shifting, as a top byte of 128 or
// more shifted by 24 would not fit a signed int.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Lets a refusal be a single return statement; a null error pointer just drops the message.
std::optional<WavInfo> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::optional<WavInfo> ParseWav(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() > kMaxWavBytes) return Fail(error, "file is larger than 64 MiB");
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");

    std::optional<WavInfo> fmt;
    // The first chunk follows the 12 bytes of RIFF, length and WAVE. The length stored in the RIFF
    // header is not consulted.
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = Read32(chunk + 4);
        const std::size_t bodyAt = pos + 8;
        const bool isData = std::memcmp(chunk, "data", 4) == 0;
        // The loop condition guarantees bodyAt is within the file, so the subtraction cannot wrap;
        // comparing this way also avoids adding an unchecked size.
        if (size > bytes.size() - bodyAt) {
            // Writers that stream leave a placeholder length; a clip must say how long it is.
            return Fail(error, std::string(isData ? "data" : "a") + " chunk runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Fail(error, "fmt chunk is too short");
            const uint8_t* f = bytes.data() + bodyAt;
            WavInfo info;
            uint16_t tag = Read16(f);
            if (tag == kFormatExtensible && size >= 26)
                tag = Read16(f + 24);  // sub-format GUID starts with the tag
            info.formatTag = tag;
            info.channels = Read16(f + 2);
            info.sampleRate = int(Read32(f + 4));
            const uint16_t blockAlign = Read16(f + 12);
            info.bitsPerSample = Read16(f + 14);
            if (tag != kFormatPcm && tag != kFormatFloat)
                return Fail(error, "compressed WAV (format " + std::to_string(tag) + ") is not supported");
            if (info.channels < 1 || info.channels > 8)
                return Fail(error, "unsupported channel count " + std::to_string(info.channels));
            // Tested on the unsigned value, since a huge rate could turn negative as an int.
            if (Read32(f + 4) < 1000 || Read32(f + 4) > 384000)
                return Fail(error, "unsupported sample rate " + std::to_string(Read32(f + 4)));
            const int bits = info.bitsPerSample;
            const bool bitsOk =
                tag == kFormatFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!bitsOk) return Fail(error, "unsupported sample size of " + std::to_string(bits) + " bits");
            // For 16-bit stereo this expects 2 * 16 / 8 = 4 bytes per frame.
            if (blockAlign != info.channels * bits / 8)
                return Fail(error, "block size does not match the format");
            fmt = info;
        } else if (isData) {
            if (!fmt) return Fail(error, "data chunk comes before the fmt chunk");
            const std::size_t frameBytes = std::size_t(fmt->channels) * fmt->bitsPerSample / 8;
            if (size == 0 || size % frameBytes != 0) return Fail(error, "data chunk holds no whole frames");
            fmt->dataBytes = size;
            // 176400 bytes of 16-bit stereo at 44100 Hz are 44100 frames, so 1 second.
            fmt->seconds = double(size / frameBytes) / fmt->sampleRate;
            return fmt;
        }
        // A 5-byte body is followed by one pad byte, so the next chunk starts 6 bytes after
        // bodyAt.
        pos = bodyAt + size + (size & 1);  // chunks are padded to even length
    }
    return Fail(error, fmt ? "no data chunk" : "no fmt chunk");
}

bool ReadSoundFile(const std::filesystem::path& file, std::vector<uint8_t>& out, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail("no such file");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot read its size: " + ec.message());
    // Checked before the resize, so an oversized file never costs its memory.
    if (size > kMaxWavBytes) return fail("file is larger than 64 MiB");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open it");
    out.resize(std::size_t(size));
    // An empty file skips the read and succeeds with an empty buffer; ParseWav then refuses it for
    // being under 12 bytes.
    if (size && !in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size)))
        return fail("cannot read it");
    return true;
}

}  // namespace engine
