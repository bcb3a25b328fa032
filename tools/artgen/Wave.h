#pragma once
// A mono sound clip being synthesized: float samples at 44100 Hz, written as 16-bit PCM WAV.

#include <filesystem>
#include <string>
#include <vector>

namespace carrom::artgen {

class Wave {
public:
    static constexpr int SampleRate = 44100;

    explicit Wave(double seconds);

    int Length() const { return int(samples.size()); }
    double Seconds() const { return double(samples.size()) / SampleRate; }
    double& operator[](int i) { return samples[std::size_t(i)]; }
    double operator[](int i) const { return samples[std::size_t(i)]; }

    // Adds v at sample i; when `wrap` is set an index past the end continues at the start, which is how
    // a loop gets tails that ring over its seam.
    void Add(int i, double v, bool wrap = false);
    // Scales so the loudest sample reaches `peak` (0..1).
    void Normalize(double peak);
    // Short linear ramps at both ends so a clip never starts or stops with a click.
    void FadeEdges(double inSeconds, double outSeconds);

    // 16-bit little-endian PCM, mono; returns an error message, empty on success.
    std::string SaveWav(const std::filesystem::path& path) const;

private:
    std::vector<double> samples;
};

}  // namespace carrom::artgen
