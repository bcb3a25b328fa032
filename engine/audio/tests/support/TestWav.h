#pragma once
// Writes small real WAV files for sound tests, so they never depend on the generated asset folder.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine::testing {

inline void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

// A 16-bit PCM clip of `seconds` holding a 440 Hz tone.
inline std::string ToneWav(double seconds, int sampleRate = 22050, int channels = 1) {
    const uint32_t frames = uint32_t(std::lround(seconds * sampleRate));
    const uint32_t dataBytes = frames * uint32_t(channels) * 2;
    std::string out = "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, uint32_t(channels), 2);
    PutLe(out, uint32_t(sampleRate), 4);
    PutLe(out, uint32_t(sampleRate * channels * 2), 4);
    PutLe(out, uint32_t(channels * 2), 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (uint32_t f = 0; f < frames; ++f) {
        const auto s = int16_t(std::lround(8000 * std::sin(2 * 3.141592653589793 * 440 * f / sampleRate)));
        for (int c = 0; c < channels; ++c) PutLe(out, uint16_t(s), 2);
    }
    return out;
}

inline std::filesystem::path WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
}

// A fresh folder under the system temp folder, removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        // The process id keeps parallel test processes apart; the address, fixtures within one.
        path_ = std::filesystem::temp_directory_path() /
                ("carrom_" + tag + "_" + std::to_string(::getpid()) + "_" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
