/*
 * Turns a 64-bit seed into four state words and draws numbers from them. The typed draws all go
 * through NextU64, so the order and number of calls decide later results.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix advances seed on each call, so the words differ and cannot all be zero, a state the
    // generator would never leave.
    for (auto& s : s_) s = SplitMix(seed);
}

// xoshiro256**
uint64_t Random::NextU64() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

double Random::NextDouble01() {
    // Keeps the top 53 bits, as many as a double holds exactly; the largest result is 1 - 2^-53.
    return static_cast<double>(NextU64() >> 11) * 0x1.0p-53;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw unbiased.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t v;
    do v = NextU64();
    while (v >= limit);
    // Range(-2, 3) has span 5: a draw with remainder 4 gives -2 + 4 = 2, the highest result.
    return static_cast<int>(minInclusive + static_cast<int64_t>(v % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // 24 bits over [0, 1] with both ends reachable.
    const double u = static_cast<double>(NextU64() >> 40) / static_cast<double>((1ULL << 24) - 1);
    return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * u);
}

}  // namespace engine
