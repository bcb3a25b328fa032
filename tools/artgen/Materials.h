#pragma once
// Surface looks shared by several pictures: wood grain and the lighting of turned, lacquered discs.

#include "tools/artgen/Noise.h"
#include "tools/artgen/Shapes.h"

namespace carrom::artgen {

struct WoodLook {
    Color light;
    Color dark;
    double ringSpacing = 9.0;  // pixels between grain lines, across the grain
    double warp = 1.0;         // how much the grain wanders
    double lineStrength = 0.35;
    double poreStrength = 0.2;
    double wiggle = 5.0;  // small-scale waviness of the grain lines, in pixels
};

// Colour of wood at `along` / `across` pixels, the grain running in the `along` direction.
Color WoodAt(const Noise& noise, const WoodLook& look, double along, double across);

// All pieces are lit from the top left, slightly in front of the screen.
inline constexpr double LightX = -0.45, LightY = -0.55, LightZ = 0.70;

// Shades `base` for a disc surface whose height falls or rises with radius: `slope` is d(height)/d(radius)
// at this point and `dir` the unit vector from the disc's centre. Adds a soft varnish highlight.
Color ShadeSlope(Color base, double slope, Vec2 dir, double gloss = 0.35);

// A colour from hue (0..1, wrapping; 0 red, 1/3 green, 2/3 blue), saturation and value.
Color Hue(double h, double s = 0.8, double v = 0.95);

}  // namespace carrom::artgen
