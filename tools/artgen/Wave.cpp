/*
 * Holds a clip as doubles while it is mixed, then writes it as a 16-bit WAV. Add sums without a
 * limit, so a clip may pass 1.0 until Normalize scales it, and SaveWav clamps whatever is still
 * out of range.
 */
#include "tools/artgen/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace carrom::artgen {

Wave::Wave(double seconds) : samples(std::size_t(std::lround(seconds * SampleRate)), 0.0) {}

void Wave::Add(int i, double v, bool wrap) {
    const int n = Length();
    if (wrap) {
        // The remainder keeps the sign of i, so a negative one is lifted: with n = 100, -30
        // becomes 70 and 250 becomes 50. Wrapping needs at least one sample.
        i %= n;
        if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
        return;
    }
    samples[std::size_t(i)] += v;
}

void Wave::Normalize(double peak) {
    double loudest = 0;
    for (double s : samples) loudest = std::max(loudest, std::abs(s));
    // A silent clip stays as it is, since scaling it would divide by zero.
    if (loudest <= 0) return;
    const double k = peak / loudest;
    for (double& s : samples) s *= k;
}

void Wave::FadeEdges(double inSeconds, double outSeconds) {
    const int n = Length();
    const int in = std::min(n, int(inSeconds * SampleRate));
    const int out = std::min(n, int(outSeconds * SampleRate));
    // The outermost sample gets gain 0. A zero length skips the loop and its division, and where
    // the two ramps overlap their gains multiply.
    for (int i = 0; i < in; ++i) samples[std::size_t(i)] *= double(i) / in;
    for (int i = 0; i < out; ++i) samples[std::size_t(n - 1 - i)] *= double(i) / out;
}

namespace {
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, std::uint16_t(v & 0xffff));
    Put16(out, std::uint16_t(v >> 16));
}
}  // namespace

std::string Wave::SaveWav(const std::filesystem::path& path) const {
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8 bytes, hence 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);  // fmt chunk size
    Put16(out, 1);   // PCM
    Put16(out, 1);   // mono
    Put32(out, SampleRate);
    Put32(out, SampleRate * 2);  // bytes per second
    Put16(out, 2);               // block align
    Put16(out, 16);              // bits per sample
    out += "data";
    Put32(out, dataBytes);
    for (double s : samples) {
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        Put16(out, std::uint16_t(std::int16_t(v)));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return "cannot open " + path.string();
    file.write(out.data(), std::streamsize(out.size()));
    if (!file) return "cannot write " + path.string();
    return {};
}

}  // namespace carrom::artgen
