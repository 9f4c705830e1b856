/*
 * Checks the meter's parameter layer. It covers how a raw 0..1 value picks a hold mode under each
 * of the two rounding precisions, and how set clamps and stores a value that the lag in
 * milliseconds, the trim in dB and the target gain are read from. It also covers how values turn
 * into display texts and back, hostile host texts included. Each test builds its own
 * MeterParameters with a HoldRounding choice; set hands back the value it stored.
 */
#include "MeterParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zyp;

TEST (MeterParameters, HoldModeRoundsInItsMetersPrecision)
{
    // nextafter toward 0 gives the largest float just below 0.25, and likewise below 0.75, so the
    // cases sit right at the edges where the two precisions can disagree.
    const float belowQuarter = std::nextafter (0.25f, 0.0f);
    const float belowThreeQuarters = std::nextafter (0.75f, 0.0f);
    struct Case
    {
        float raw;
        int single, dual;
    };
    // The precisions differ only just below a quarter: there single precision already gives 1
    // while double precision still gives 0; from 0.25 both give 1 and from 0.75 both give 2.
    for (const auto c : { Case { 0.0f, 0, 0 }, Case { belowQuarter, 1, 0 }, Case { 0.25f, 1, 1 }, Case { 0.74f, 1, 1 },
                          Case { belowThreeQuarters, 1, 1 }, Case { 0.75f, 2, 2 }, Case { 1.0f, 2, 2 } })
    {
        EXPECT_EQ (parameterSteps::holdMode (c.raw, HoldRounding::singlePrecision), c.single) << c.raw;
        EXPECT_EQ (parameterSteps::holdMode (c.raw, HoldRounding::doublePrecision), c.dual) << c.raw;
    }
}

TEST (MeterParameters, RawValuesAreClampedAndNotANumberKeepsTheValue)
{
    MeterParameters p (HoldRounding::doublePrecision);
    struct Case
    {
        float in, stored;
        int lagMs;
    };
    // The cases run in order on one object, so the NaN case keeps the 1.0 clamped from 7.0 just
    // before it. The lag in ms follows raw × 1000: 0.25 gives 250, 0.0004 gives 0 and 0.0005 gives
    // 1.
    for (const auto c : { Case { 0.25f, 0.25f, 250 }, Case { 7.0f, 1.0f, 1000 }, Case { std::nanf (""), 1.0f, 1000 },
                          Case { -INFINITY, 0.0f, 0 }, Case { 0.0004f, 0.0004f, 0 }, Case { 0.0005f, 0.0005f, 1 } })
    {
        EXPECT_EQ (p.set (ParameterKind::lag, c.in), c.stored) << c.in;
        EXPECT_EQ (p.get (ParameterKind::lag), c.stored);
        EXPECT_EQ (p.getLagMs(), c.lagMs);
    }

    // 100 clamps to 1.0, the top of the trim, which reads as +20 dB and a gain of 10.
    p.set (ParameterKind::trim, 100.0f);
    EXPECT_FLOAT_EQ (p.getTrimDb(), 20.0f);
    EXPECT_NEAR (p.getTargetGain(), 10.0f, 1.0e-5f);

    // After reset the trim is back at 0.5, which is 0 dB and a gain of exactly 1, and the lag is
    // back at 0.
    p.reset();
    EXPECT_EQ (p.get (ParameterKind::trim), 0.5f);
    EXPECT_EQ (p.getTargetGain(), 1.0f);
    EXPECT_EQ (p.get (ParameterKind::lag), 0.0f);
}

TEST (MeterParameters, TextsAndValuesForTexts)
{
    MeterParameters p (HoldRounding::singlePrecision);
    struct Case
    {
        ParameterKind kind;
        float value;
        const char* text;
    };
    // The meter must be active here; once it is inactive, a trim reads as "-" (see below).
    p.set (ParameterKind::active, 1.0f);
    for (const auto c : { Case { ParameterKind::hold, 0.0f, "Off" }, Case { ParameterKind::hold, 0.5f, "Infinity" },
                          Case { ParameterKind::hold, 1.0f, "On" }, Case { ParameterKind::lag, 0.123f, "123 ms" },
                          Case { ParameterKind::trim, 0.8125f, "12.5 dB" }, Case { ParameterKind::trim, 0.5f, "0.0 dB" },
                          Case { ParameterKind::trim, 0.0f, "-20.0 dB" }, Case { ParameterKind::active, 1.0f, "Active" },
                          Case { ParameterKind::active, 0.0f, "Inactive" } })
    {
        // Each text must read back as the value it came from, so these cases also pin the trim
        // scale: 0.8125 is +12.5 dB, 0.5 is 0 dB and 0 is -20 dB.
        EXPECT_EQ (p.text (c.kind, c.value), c.text);
        EXPECT_FLOAT_EQ (MeterParameters::valueForText (c.kind, c.text), c.value) << c.text;
    }

    p.set (ParameterKind::active, 0.0f);
    EXPECT_EQ (p.text (ParameterKind::trim, 0.8125f), "-");
    // A padded " MS " still reads as 1.0 for lrms, and "99" dB, far above the trim's top, reads as
    // the clamped 1.0.
    EXPECT_EQ (MeterParameters::valueForText (ParameterKind::lrms, " MS "), 1.0f);
    EXPECT_EQ (MeterParameters::valueForText (ParameterKind::trim, "99"), 1.0f);
}

// A host's text with a number of any size reads as a value within 0..1 (the
// exponent once overflowed an int inside the conversion), and a text that
// says "not a number" reads as the text without a number.
TEST (MeterParameters, ValuesForHostileTexts)
{
    struct Case
    {
        const char* text;
        float lag, trim;
    };
    for (const auto c : { Case { "1e3999988079", 1.0f, 1.0f }, Case { "-1e3999988079 dB", 0.0f, 0.0f },
                          Case { "1e-3999988079", 0.0f, 0.5f }, Case { "1e39", 1.0f, 1.0f },
                          Case { "999999999999999999999999999999", 1.0f, 1.0f }, Case { "inf", 1.0f, 1.0f },
                          Case { "-Infinity", 0.0f, 0.0f }, Case { "nan", 0.0f, 0.5f }, Case { "-NaN dB", 0.0f, 0.5f } })
    {
        // Where there is no usable number, trim reads as 0.5 (0 dB) while lag reads as 0, so the
        // fallback depends on the kind.
        EXPECT_EQ (MeterParameters::valueForText (ParameterKind::lag, c.text), c.lag) << c.text;
        EXPECT_EQ (MeterParameters::valueForText (ParameterKind::trim, c.text), c.trim) << c.text;
    }
}
