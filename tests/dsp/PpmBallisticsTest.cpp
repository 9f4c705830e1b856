#include "PpmBallistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace zyp::dsp;

TEST (PpmCoefficients, AttackReleaseAndHoldFromTheirTimes)
{
    const double rate = 48000.0;
    for (const double ms : { 0.48, 10.02, 100.0 })
        EXPECT_NEAR (std::pow (1.0 - ppmAttackCoefficient (rate, ms), rate * ms * 0.001), 0.01, 1.0e-10) << ms;
    for (const double ms : { 100.0, 1995.3, 10000.0 })
        EXPECT_NEAR (std::pow (1.0 - ppmReleaseCoefficient (rate, ms), rate * ms * 0.001), 0.0625, 1.0e-10) << ms;

    // 0.05 ms or less: immediate.
    EXPECT_EQ (ppmAttackCoefficient (rate, 0.05), 1.0);
    EXPECT_EQ (ppmAttackCoefficient (rate, 0.0), 1.0);
    EXPECT_LT (ppmAttackCoefficient (rate, 0.0501), 1.0);
    EXPECT_EQ (ppmHoldSamples (1000.0, rate), rate);
}

// The hold decays from the first whole count at or above the hold samples;
// a NaN never starts the decay, as the comparison with it never holds.
TEST (PpmCoefficients, FirstDecayingCount)
{
    struct Case
    {
        double holdSamples;
        std::int64_t first;
    };
    constexpr auto never = std::numeric_limits<std::int64_t>::max();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto c : { Case { 48000.0, 48000 }, Case { 480.5, 481 }, Case { 0.0, 0 }, Case { -3.5, -3 },
                          Case { 4.0e9, 4000000000 }, Case { std::nan (""), never }, Case { inf, 4611686018427387904 },
                          Case { -inf, -4611686018427387904 } })
    {
        EXPECT_EQ ((PpmCoefficients { 0.5, 0.25, c.holdSamples }.firstDecayingCount()), c.first) << c.holdSamples;

        // The integer limit decides exactly as the comparison with the
        // hold samples does.
        for (const int counter : { 0, 1, 480, 481, 47999, 48000, std::numeric_limits<int>::max() })
            EXPECT_EQ (counter >= c.first, counter >= c.holdSamples) << c.holdSamples << " " << counter;
    }
}

TEST (PpmNeedle, RisesByTheAttackFallsByTheReleaseAndHolds)
{
    const PpmCoefficients c { 0.5, 0.25, 2.0 };
    PpmNeedle needle;

    needle.step (1.0f, c); // above: attack
    EXPECT_EQ (needle.envelope, 0.5);
    EXPECT_EQ (needle.hold.level, 0.5);
    needle.step (0.0f, c); // below: release
    EXPECT_EQ (needle.envelope, 0.375);
    EXPECT_EQ (needle.hold.level, 0.5); // held for two steps
    needle.step (0.375f, c); // equal: release, so it stays
    EXPECT_EQ (needle.envelope, 0.375);
    EXPECT_EQ (needle.hold.level, 0.375); // decays by the release coefficient
    EXPECT_EQ (needle.hold.counter, 3);

    needle.restartHold();
    needle.envelope = 0.0;
    needle.step (0.0f, c);
    EXPECT_EQ (needle.hold.level, 0.375); // restarted: held again
    EXPECT_EQ (needle.hold.counter, 1);

    // Values far below the range end at exactly 0.
    PpmNeedle tiny;
    tiny.step (1.0e-31f, { 1.0, 0.5, 0.0 });
    EXPECT_EQ (tiny.envelope, 0.0);
}

// A rise moves by the attack and a fall (or an equal level) by the release,
// whichever of the two coefficients is the larger.
TEST (PpmNeedle, AttackAndReleaseInEitherOrder)
{
    struct Case
    {
        double attack, release, envelope;
        float level;
        double expected;
    };
    for (const auto c : { Case { 0.5, 0.25, 0.0, 1.0f, 0.5 }, Case { 0.5, 0.25, 1.0, 0.0f, 0.75 },
                          Case { 0.25, 0.5, 0.0, 1.0f, 0.25 }, Case { 0.25, 0.5, 1.0, 0.0f, 0.5 },
                          Case { 0.25, 0.5, 0.5, 0.5f, 0.5 }, Case { 0.5, 0.5, 1.0, 0.0f, 0.5 } })
    {
        PpmNeedle needle;
        needle.envelope = c.envelope;
        needle.step (c.level, { c.attack, c.release, 10.0 });
        EXPECT_EQ (needle.envelope, c.expected) << c.attack << " " << c.release << " " << c.envelope << " -> " << c.level;
    }
}

// A constant level settles exactly at that level.
TEST (PpmNeedle, ConstantLevelSettlesAtItsValue)
{
    const double rate = 48000.0;
    const PpmCoefficients c { ppmAttackCoefficient (rate, 10.02), ppmReleaseCoefficient (rate, 1995.3), 48000.0 };
    PpmNeedle needle;
    for (int i = 0; i < 48000; ++i)
        needle.step (1.0f, c);
    EXPECT_NEAR (needle.envelope, 1.0, 1.0e-12);
    EXPECT_LE (needle.envelope, 1.0);
}
