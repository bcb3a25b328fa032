/*
 * Supplies seeded numbers in two forms. Random is a stream: every draw advances its state, so
 * results depend on the order of calls. Noise is a pure function of position and seed: Fractal
 * sums layers of At, At blends Gradient from the four corners of a lattice cell, and Gradient
 * picks its direction through Hash.
 */
#include "tools/artgen/Noise.h"

#include <cmath>

namespace carrom::artgen {

std::uint64_t Random::Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::Uniform() {
    // The shift keeps 53 bits and the divisor is 2^53, so the largest result is 1 - 2^-53 and 1
    // itself cannot occur.
    return double(Next() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x27d4eb2du ^ x * 0x85ebca6bu ^ y * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

}  // namespace

double Noise::Gradient(int ix, int iy, double dx, double dy) const {
    // Sixteen fixed directions rather than trigonometry: exact and identical everywhere.
    static constexpr double gx[16] = {1,  0.9239,  0.7071,  0.3827,  0, -0.3827, -0.7071, -0.9239,
                                      -1, -0.9239, -0.7071, -0.3827, 0, 0.3827,  0.7071,  0.9239};
    static constexpr double gy[16] = {0, 0.3827,  0.7071,  0.9239,  1,  0.9239,  0.7071,  0.3827,
                                      0, -0.3827, -0.7071, -0.9239, -1, -0.9239, -0.7071, -0.3827};
    const std::uint32_t h = Hash(std::uint32_t(ix), std::uint32_t(iy), seed) & 15u;
    return gx[h] * dx + gy[h] * dy;
}

double Noise::At(double x, double y) const {
    // Rounding down rather than towards zero keeps cells continuous through the origin: x = -0.3
    // gives cell -1 and dx = 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double dx = x - fx, dy = y - fy;
    const double n00 = Gradient(ix, iy, dx, dy);
    const double n10 = Gradient(ix + 1, iy, dx - 1, dy);
    const double n01 = Gradient(ix, iy + 1, dx, dy - 1);
    const double n11 = Gradient(ix + 1, iy + 1, dx - 1, dy - 1);
    const double u = Fade(dx), v = Fade(dy);
    const double a = n00 + (n10 - n00) * u;
    const double b = n01 + (n11 - n01) * u;
    return (a + (b - a) * v) * 1.4;
}

double Noise::Fractal(double x, double y, int octaves) const {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * At(x, y);
        norm += amp;
        amp *= 0.5;
        // Offsetting each octave keeps the lattice points of the layers from lining up.
        x = x * 2 + 17.31;
        y = y * 2 + 5.87;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; dividing by that keeps the range of At. octaves
    // must be at least 1, or this is 0/0.
    return sum / norm;
}

}  // namespace carrom::artgen
