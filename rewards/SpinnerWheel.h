#pragma once
// The spinner's wheel as a pure function of the spin's start value: the game draws it and the game
// server replays it, so both agree on where a spin stops and what it pays. No engine, no clock: a
// spin is advanced in fixed steps of kStepSeconds, whatever the frame rate that shows it.
//
// Angles are degrees about the axis facing the viewer, in [0, 360); the wheel turns clockwise, so a
// spin makes its angle fall. The start value comes from the server with each reward state.
#include <cstdint>
#include <vector>

namespace Carrom::SpinnerWheel {

inline constexpr int kSection = 16;
inline constexpr double kOnePartAngle = 360.0 / kSection;
inline constexpr double kStepSeconds = 1.0 / 60;
inline constexpr double kMinDuration = 4.9, kMaxDuration = 5.2;
inline constexpr double kMinSpeed = 5, kMaxSpeed = 7.1;
// Below this many degrees per step the wheel stops turning freely and snaps.
inline constexpr double kStopSpeed = 0.8;
// Where the wheel rests when it opens, on the device and in the server's replay alike.
inline constexpr double kStartAngle = 0;

struct SpinParameters {
    double baseSpeed = kMinSpeed;  // degrees per step at the start; also the change per second
    double duration = kMinDuration;
};

// The base speed in [kMinSpeed, kMaxSpeed] and the duration in [kMinDuration, kMaxDuration] that a
// start value stands for.
SpinParameters ParametersOf(std::uint32_t spinStart);

struct SpinPath {
    std::vector<double> angles;  // the wheel's angle after each step, the last one the snapped angle
    double slowedAngle = 0;      // where free turning ended
    double snapAngle = 0;        // the segment border it came to rest on
    int segment = 0;             // the winning segment, 0 to kSection - 1
};

// The whole spin of a wheel resting at `startAngle` whose first `valuedSegments` segments carry a
// value (the rest snap to 0, as an unfilled wheel does).
SpinPath Spin(std::uint32_t spinStart, double startAngle, int valuedSegments = kSection);

// The snap angle of `angle`: the last entry of `angleArray`, walked from the start, that is at most
// `angle` (the walk stops at the first entry above it); 0 when the first entry is above it.
double SnapAngle(double angle, const std::vector<double>& angleArray);

// The segment under the pointer for a wheel at `finalAngle` that rests at `startAngle`: segment f
// covers (startAngle + f * part, startAngle + (f + 1) * part], the one across 360 included.
int WinningSegment(double startAngle, double finalAngle, int section = kSection);

// `angle` brought into [0, 360).
double Normalized(double angle);

}  // namespace Carrom::SpinnerWheel
