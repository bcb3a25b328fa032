#include "tools/artgen/Materials.h"

#include <cmath>

namespace carrom::artgen {

Color WoodAt(const Noise& noise, const WoodLook& look, double along, double across) {
    // Growth rings are stripes across the grain; low-frequency noise bends them the way a plank's figure
    // wanders, and stretched high-frequency noise adds the pores.
    const double bend = look.warp * (22.0 * noise.At(along * 0.0016, across * 0.004) +
                                     look.wiggle * noise.Fractal(along * 0.008, across * 0.03, 3));
    const double w = (across + bend) / look.ringSpacing;
    const double ring = std::pow(0.5 + 0.5 * std::cos(2 * Pi * w), 6.0);
    const double late = SmoothStep(0.55, 1.0, w - std::floor(w));
    const double pores = noise.Fractal(along * 0.025, across * 0.7, 2);
    const double patch = noise.At(along * 0.004 + 40.0, across * 0.004 + 9.0);
    const double t =
        Clamp01(0.35 + look.lineStrength * ring + 0.12 * late + look.poreStrength * pores + 0.18 * patch);
    return Mix(look.light, look.dark, t);
}

Color ShadeSlope(Color base, double slope, Vec2 dir, double gloss) {
    // Normal of a surface of revolution: tilted along the radius by the slope.
    double nx = -slope * dir.x, ny = -slope * dir.y, nz = 1.0;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= len, ny /= len, nz /= len;
    const double lx = LightX, ly = LightY;  // towards the light
    const double ll = std::sqrt(lx * lx + ly * ly + LightZ * LightZ);
    const double diffuse = (nx * lx + ny * ly + nz * LightZ) / ll;
    const double flat = LightZ / ll;
    // Half vector between light and viewer (0, 0, 1) for the varnish highlight.
    double hx = lx / ll, hy = ly / ll, hz = LightZ / ll + 1.0;
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 40.0);
    Color c = Scale(base, 0.3 + 0.7 * diffuse / flat);
    return Lighten(c, gloss * specular);
}

Color Hue(double h, double s, double v) {
    h = h - std::floor(h);
    const double k[3] = {std::fmod(5 + h * 6, 6), std::fmod(3 + h * 6, 6), std::fmod(1 + h * 6, 6)};
    double ch[3];
    for (int i = 0; i < 3; ++i) ch[i] = v - v * s * std::clamp(std::min(k[i], 4 - k[i]), 0.0, 1.0);
    return {ch[0], ch[1], ch[2], 1};
}

}  // namespace carrom::artgen
