#include "NeedleLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

TEST (NeedleLaw, VuNeedleStandsWhereTheScaleSays)
{
    struct Row
    {
        float value;
        double degrees;
    };

    const Row rows[] = {
        { 0.0f, 136.5 },       // rest
        { 1.0f, 77.75 },       // 0 VU
        { 1.44f, 45.5 },       // right end of the scale
        { -0.05f, 139.66 },    // below rest: linear, slightly left of zero
        { -1.0f, 139.66 },     // limited to the left stop
        { 1.5f, 40.93 },       // right stop
        { 2.5f, 40.93 },       // limited to the right stop
        { notANumber, 139.66 } // not a number stands at the left stop
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        EXPECT_NEAR (zyp::needle::vuAngle (row.value) * degreesPerRadian, row.degrees, 0.01);
    }
}

TEST (NeedleLaw, PpmNeedleStandsWhereTheScaleSays)
{
    struct Row
    {
        float value;
        double degrees;
    };

    const Row rows[] = {
        { 1.0f, 89.69 },       // reference level
        { 0.16f, 149.38 },     // rest
        { 6.25f, 30.0 },       // right stop
        { 32.0f, 30.0 },       // beyond the right stop
        { 0.0f, 150.0 },       // left stop
        { -1.0f, 150.0 },      // no logarithm: left stop
        { notANumber, 150.0 }, // not a number: left stop
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        EXPECT_NEAR (zyp::needle::ppmAngle (row.value) * degreesPerRadian, row.degrees, 0.01);
    }
}

TEST (NeedleLaw, PointsTurnAroundThePivotPixelCentre)
{
    const auto up = zyp::needle::pointAt (128.0f, 155.0f, 3.14159265358979323846 / 2.0, 100.0);
    EXPECT_NEAR (up.x, 128.5, 1e-9);
    EXPECT_NEAR (up.y, 55.5, 1e-9); // y grows downwards
}

// The knob pictures cannot tell every frame apart (a placeholder strip repeats
// its colours), so the frame numbers of the rules are checked here as numbers.
TEST (KnobFrames, RulesPickTheFramesOfTheirPositions)
{
    using namespace zyp::knob;

    struct Row
    {
        const char* rule;
        int frame, expected;
    };

    const Row rows[] = {
        { "uni 10 of 20", uniFrame (10.0, 20.0), 25 },
        { "uni 19.9 of 20", uniFrame (19.9, 20.0), 49 },
        { "ref 12", refFrame (12.0), 25 },
        { "ref 23.9", refFrame (23.9), 49 },
        { "ref 24", refFrame (24.0), 50 }, // 2.09 held in single precision
        { "backlit 0", backLitFrame (0.0), 15 },
        { "backlit 4", backLitFrame (4.0), 35 },
        { "backlit 2.5", backLitFrame (2.5), none },
        // Over reference, 0 .. 3: p as JUCE passes it, value / 3 in single precision.
        { "LED ref 0", refLedFrame (0.0f), 6 },
        { "LED ref 1", refLedFrame (1.0f / 3.0f), 19 },
        { "LED ref 2", refLedFrame (2.0f / 3.0f), 32 },
        { "LED ref 3", refLedFrame (1.0f), 44 },
        { "LED ref just below 0.3", refLedFrame (0.29999998f), none },
        { "LED ref 0.3f", refLedFrame (0.3f), 19 }, // 0.3f widened is above the double 0.3
        { "LED ref just below 0.6", refLedFrame (0.59999996f), 19 },
        // Over count, 0 .. 9, all in single precision.
        { "overs 0", overLedFrame (0.0f), 2 },
        { "overs 1", overLedFrame (1.0f / 9.0f), 8 },
        { "overs 3", overLedFrame (3.0f / 9.0f), 18 },
        { "overs 6", overLedFrame (6.0f / 9.0f), 33 },
        { "overs 7", overLedFrame (7.0f / 9.0f), 37 },
        { "overs 9", overLedFrame (1.0f), 48 },
        { "overs 0.7f", overLedFrame (0.7f), 37 },
        { "overs between 0 and 0.1", overLedFrame (0.05f), none },
        { "hold Off", holdFrame (0.0), 0 },
        { "hold Infinity", holdFrame (1.0), 2 },
        { "hold On", holdFrame (2.0), 1 },
        { "mid atten 1", midAttenFrame (1.0), 1 },
        { "mid atten 2", midAttenFrame (2.0), 2 },
    };

    for (const auto& row : rows)
        EXPECT_EQ (row.frame, row.expected) << row.rule;
}

TEST (KnobFrames, ComputedFramesOutsideTheStripAreNotDrawn)
{
    EXPECT_EQ (zyp::knob::uniFrame (20.0, 20.0), 50);
    EXPECT_EQ (zyp::knob::uniFrame (21.0, 20.0), zyp::knob::none);
    EXPECT_EQ (zyp::knob::uniFrame (-1.0, 20.0), zyp::knob::none);
    EXPECT_EQ (zyp::knob::uniFrame (1.0, 0.0), zyp::knob::none); // no range to divide by
    EXPECT_EQ (zyp::knob::uniFrame (0.0, 0.0), zyp::knob::none);
    EXPECT_EQ (zyp::knob::refFrame (24.0), 50);
    EXPECT_EQ (zyp::knob::refFrame (25.0), zyp::knob::none);
    EXPECT_EQ (zyp::knob::refFrame (-0.5), zyp::knob::none);
}
} // namespace
