#include "rewards/SpinnerWheel.h"

#include <algorithm>
#include <cmath>

namespace Carrom::SpinnerWheel {

namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// [0, 1], from the top 53 bits, so both bounds can be drawn.
double Unit(std::uint64_t& state) {
    return static_cast<double>(SplitMix(state) >> 11) / static_cast<double>((1ULL << 53) - 1);
}

}  // namespace

double Normalized(double angle) {
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

SpinParameters ParametersOf(std::uint32_t spinStart) {
    std::uint64_t state = spinStart;
    SpinParameters p;
    p.baseSpeed = kMinSpeed + Unit(state) * (kMaxSpeed - kMinSpeed);
    p.duration = kMinDuration + Unit(state) * (kMaxDuration - kMinDuration);
    return p;
}

double SnapAngle(double angle, const std::vector<double>& angleArray) {
    double snap = 0;
    for (double entry : angleArray) {
        if (entry > angle) break;
        snap = entry;
    }
    return snap;
}

int WinningSegment(double startAngle, double finalAngle, int section) {
    if (section <= 0) return 0;
    const double part = 360.0 / section;
    double e = Normalized(startAngle);
    const double d = Normalized(finalAngle);
    for (int f = 0; f < section; ++f) {
        double g = e + part;
        if (g >= 360.0) g -= 360.0;
        // The segment across 360 covers (e, 360) and [0, g]; without it a wheel at rest on 0 would
        // match nothing and the last segment could never be won.
        const bool inside = e < g ? (e < d && d <= g) : (d > e || d <= g);
        if (inside) return f;
        e = g;
    }
    return 0;
}

SpinPath Spin(std::uint32_t spinStart, double startAngle, int valuedSegments) {
    const SpinParameters p = ParametersOf(spinStart);
    const double accelerationTime = p.duration * 0.5;
    SpinPath path;
    double angle = Normalized(startAngle);
    double speed = p.baseSpeed;
    for (int step = 1;; ++step) {
        const double elapsed = step * kStepSeconds;
        if (elapsed > p.duration || speed <= kStopSpeed) break;
        // Faster for the first two seconds, then slower by the same rate.
        if (elapsed < p.duration / accelerationTime)
            speed += p.baseSpeed * kStepSeconds;
        else
            speed -= p.baseSpeed * kStepSeconds;
        angle = Normalized(angle - speed);
        path.angles.push_back(angle);
    }
    path.slowedAngle = angle;
    std::vector<double> angleArray(kSection, 0.0);
    for (int i = 0; i < std::clamp(valuedSegments, 0, kSection); ++i) angleArray[i] = i * kOnePartAngle;
    path.snapAngle = SnapAngle(angle, angleArray);
    // On to the snap angle, clockwise, at most the last speed per step.
    const double stepSize = std::max(speed, 1e-3);
    double left = Normalized(angle - path.snapAngle);
    while (left > 0) {
        const double move = std::min(stepSize, left);
        left -= move;
        angle = left > 0 ? Normalized(angle - move) : path.snapAngle;
        path.angles.push_back(angle);
    }
    path.segment = WinningSegment(startAngle, path.snapAngle);
    return path;
}

}  // namespace Carrom::SpinnerWheel
