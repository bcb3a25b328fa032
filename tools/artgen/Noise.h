#pragma once
// Seeded randomness for the generator. Nothing here reads the clock or a global generator: the same seed
// gives the same numbers on every run, which is what keeps the generated files byte-identical.

#include <cstdint>

namespace carrom::artgen {

// splitmix64: tiny, fast, and fully specified, so its sequence never changes with the standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Uniform in [-1, 1).
    double Signed() { return Range(-1.0, 1.0); }

private:
    std::uint64_t state;
};

// Gradient noise on the plane, about -1..1, with features one unit apart.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed(seed) {}

    double At(double x, double y) const;
    // Sum of `octaves` layers, each twice the frequency and half the amplitude of the last; about -1..1.
    double Fractal(double x, double y, int octaves) const;

private:
    double Gradient(int ix, int iy, double dx, double dy) const;

    std::uint32_t seed;
};

}  // namespace carrom::artgen
