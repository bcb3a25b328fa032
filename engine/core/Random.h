#pragma once
#include <cstdint>

namespace engine {

// Seedable random source of one Application. Its results are the same on every platform for a seed
// (std:: distributions are not, so the arithmetic is our own).
class Random {
public:
    explicit Random(uint64_t seed = 0x5eedULL) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // A whole number from minInclusive up to but excluding maxExclusive; minInclusive when the range is
    // empty.
    int Range(int minInclusive, int maxExclusive);
    // A real number between the two bounds, both included.
    float Range(float minInclusive, float maxInclusive);
    double NextDouble01();  // [0, 1)
    uint64_t State() const { return s_[0] ^ s_[1] ^ s_[2] ^ s_[3]; }

private:
    uint64_t s_[4];
};

}  // namespace engine
