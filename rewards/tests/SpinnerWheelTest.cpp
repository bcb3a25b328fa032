// The wheel's kinematics: the same start stops on the same segment, every segment can be won, and the
// snap and segment rules at their borders.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "rewards/SpinnerWheel.h"

namespace Carrom::SpinnerWheel {
namespace {

TEST(SpinnerWheelTest, SnapAndSegmentRulesAtTheirBorders) {
    std::vector<double> full;
    for (int i = 0; i < kSection; ++i) full.push_back(i * kOnePartAngle);
    std::vector<double> ten(full.begin(), full.begin() + 10);
    ten.resize(kSection, 0.0);  // an unfilled wheel: the entries without a value stay 0
    struct Case {
        double angle;
        const std::vector<double>* array;
        double snap;
    } snaps[] = {{100, &full, 90},    {0, &full, 0},   {359.9, &full, 337.5},
                 {22.5, &full, 22.5}, {100, &ten, 90}, {300, &ten, 0}};
    for (const auto& c : snaps) EXPECT_DOUBLE_EQ(SnapAngle(c.angle, *c.array), c.snap) << c.angle;

    struct Segment {
        double start, final;
        int segment;
    } segments[] = {{0, 90, 3}, {0, 22.5, 0}, {0, 337.5, 14}, {0, 0, 15},
                    {0, 10, 0}, {45, 45, 15}, {45, 67.5, 0}};
    for (const auto& c : segments)
        EXPECT_EQ(WinningSegment(c.start, c.final), c.segment) << c.start << " " << c.final;
}

TEST(SpinnerWheelTest, AStartValueAlwaysStopsOnTheSameSegmentAndEverySegmentIsReached) {
    std::array<int, kSection> found{};
    found.fill(-1);
    for (std::uint32_t start = 0; start < 4000; ++start) {
        const SpinPath path = Spin(start, kStartAngle);
        const SpinPath again = Spin(start, kStartAngle);
        ASSERT_EQ(path.angles, again.angles) << start;
        ASSERT_GE(path.segment, 0);
        ASSERT_LT(path.segment, kSection);
        // It rests exactly on a border and turned only clockwise, never more than the base speed
        // grown for two seconds.
        ASSERT_DOUBLE_EQ(path.angles.back(), path.snapAngle);
        const SpinParameters p = ParametersOf(start);
        ASSERT_GE(p.baseSpeed, kMinSpeed);
        ASSERT_LE(p.baseSpeed, kMaxSpeed);
        ASSERT_GE(p.duration, kMinDuration);
        ASSERT_LE(p.duration, kMaxDuration);
        double previous = kStartAngle;
        for (double angle : path.angles) {
            const double turned = Normalized(previous - angle);
            ASSERT_LE(turned, p.baseSpeed * 3 + 1e-9) << start;
            previous = angle;
        }
        if (found[path.segment] < 0) found[path.segment] = static_cast<int>(start);
    }
    for (int segment = 0; segment < kSection; ++segment) {
        ASSERT_GE(found[segment], 0) << "no start stops on segment " << segment;
        EXPECT_EQ(Spin(static_cast<std::uint32_t>(found[segment]), kStartAngle).segment, segment);
    }
    // A spin lasts about five seconds at the fixed step, whatever shows it.
    const auto steps = Spin(0, kStartAngle).angles.size();
    EXPECT_GT(steps * kStepSeconds, 4.0);
    EXPECT_LT(steps * kStepSeconds, 6.5);
}

TEST(SpinnerWheelTest, AWheelWithFewerValuesSnapsPastThemToZero) {
    for (std::uint32_t start = 0; start < 300; ++start) {
        const SpinPath path = Spin(start, kStartAngle, 10);
        EXPECT_TRUE(path.snapAngle <= 9 * kOnePartAngle) << start;
    }
}

}  // namespace
}  // namespace Carrom::SpinnerWheel
