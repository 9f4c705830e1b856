/*
 * Checks a filter section two ways: magnitudeDb evaluates the section's transfer function from its
 * coefficients, and measuredGainDb runs a sine through a copy of the section and compares powers.
 * Parameterised cases probe each filter type at chosen frequencies at 48000 Hz. The single tests
 * cover the DC high-pass on audio and on a constant, frequency limiting below Nyquist, bypass and
 * one-pole edge cases, the alternating anti-denormal offset, history kept across parameter
 * changes, and a two-channel paired recursion that must match two separate sections bit for bit.
 */
#include "FilterSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using zyp::dsp::FilterSection;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Magnitude response in dB of a second-order section at frequency f.
double magnitudeDb (const FilterSection& s, double f)
{
    const auto c = s.getCoefficients();
    // z1 is z^-1 on the unit circle, e^(-j·2πf/rate); at f = rate/4 it is -j. The denominator has
    // a leading 1, so c1 and c2 are the feedback terms and c3..c5 the feedforward terms in this
    // sign convention.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / s.getSampleRate());
    const auto num = c.c3 + c.c4 * z1 + c.c5 * z1 * z1;
    const auto den = 1.0 + c.c1 * z1 + c.c2 * z1 * z1;
    return 20.0 * std::log10 (std::abs (num / den));
}

// Level in dB of a sine after the section, measured after it has settled.
double measuredGainDb (FilterSection s, double f)
{
    // The section arrives by value, so the caller's section is not advanced. There is one second
    // of settling, then one second measured: at 48000 Hz that is 48000 samples each.
    const double rate = s.getSampleRate();
    const int settle = (int) rate, measure = (int) rate;
    double in = 0.0, out = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const double x = std::sin (2.0 * pi * f * i / rate);
        const double y = s.processSample (x);
        if (i >= settle)
        {
            in += x * x;
            out += y * y;
        }
    }
    // The sums are of squares, so their ratio is a power gain and takes 10·log10. An output at
    // half the input amplitude gives about -6.02 dB.
    return 10.0 * std::log10 (out / in);
}
} // namespace

TEST (FilterSection, DcHighPassPassesAudioAndRemovesAConstant)
{
    // The arguments are, as in every construction here: type, Q, gain in dB, sample rate,
    // frequency. A 2 Hz high-pass must leave 1000 Hz within 0.01 dB.
    const FilterSection dc (FilterSection::highPass2, 0.5, 0.0, 44100.0, 2.0);
    EXPECT_NEAR (measuredGainDb (dc, 1000.0), 0.0, 0.01);

    auto s = dc;
    double y = 1.0;
    // This is five seconds of constant input. The step response of a 2 Hz high-pass has decayed
    // below 1e-3 by then.
    for (int i = 0; i < 44100 * 5; ++i)
        y = s.processSample (1.0);
    EXPECT_LT (std::abs (y), 1.0e-3);
}

// One probe of a response: the design values at 48000 Hz, the frequency at which magnitudeDb is
// read, and the expected dB with its tolerance.
struct ShapeCase
{
    int type;
    double gainDb, frequency, q, probe, expectedDb, tolerance;
};

class FilterShapes : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P (FilterShapes, MagnitudeAtProbeFrequency)
{
    const auto c = GetParam();
    const FilterSection s (c.type, c.q, c.gainDb, 48000.0, c.frequency);
    EXPECT_NEAR (magnitudeDb (s, c.probe), c.expectedDb, c.tolerance);
}

// With Q 0.7071 the second-order high- and low-pass are about -3.01 dB at their 1000 Hz corner.
// Zero-gain peaks and all-passes must be flat to 1e-9 dB. Shelves reach their full gain far on one
// side of the corner and 0 dB on the other.
INSTANTIATE_TEST_SUITE_P (Types, FilterShapes, ::testing::Values (
    ShapeCase { FilterSection::highPass2, 0.0, 1000.0, 0.7071, 10.0, -80.0, 1.0 },
    ShapeCase { FilterSection::highPass2, 0.0, 1000.0, 0.7071, 1000.0, -3.01, 0.05 },
    ShapeCase { FilterSection::lowShelf, 6.0, 1000.0, 0.7071, 10.0, 6.0, 0.05 },
    ShapeCase { FilterSection::lowShelf, 6.0, 1000.0, 0.7071, 20000.0, 0.0, 0.05 },
    ShapeCase { FilterSection::peak, 6.0, 1000.0, 1.0, 1000.0, 6.0, 0.05 },
    ShapeCase { FilterSection::peak, 0.0, 1000.0, 1.0, 50.0, 0.0, 1.0e-9 },
    ShapeCase { FilterSection::peak, 0.0, 1000.0, 1.0, 1000.0, 0.0, 1.0e-9 },
    ShapeCase { FilterSection::peak, 0.0, 1000.0, 1.0, 15000.0, 0.0, 1.0e-9 },
    ShapeCase { FilterSection::bandPass, 0.0, 1000.0, 1.0, 1000.0, 0.0, 0.05 },
    ShapeCase { FilterSection::notch, 0.0, 1000.0, 1.0, 50.0, 0.0, 0.05 },
    ShapeCase { FilterSection::highShelf, -6.0, 1000.0, 0.7071, 20000.0, -6.0, 0.1 },
    ShapeCase { FilterSection::highShelf, -6.0, 1000.0, 0.7071, 10.0, 0.0, 0.05 },
    ShapeCase { FilterSection::lowPass2, 0.0, 1000.0, 0.7071, 10.0, 0.0, 0.01 },
    ShapeCase { FilterSection::lowPass2, 0.0, 1000.0, 0.7071, 1000.0, -3.01, 0.05 },
    ShapeCase { FilterSection::allPass, 0.0, 1000.0, 0.7071, 300.0, 0.0, 1.0e-9 },
    ShapeCase { FilterSection::allPass, 0.0, 1000.0, 0.7071, 9000.0, 0.0, 1.0e-9 }));

TEST (FilterSection, NotchRemovesItsCentre)
{
    const FilterSection s (FilterSection::notch, 1.0, 0.0, 48000.0, 1000.0);
    // At the centre the numerator vanishes, so only rounding is left, far below -100 dB.
    EXPECT_LT (magnitudeDb (s, 1000.0), -100.0);
}

TEST (FilterSection, FrequencyIsLimitedBelowNyquist)
{
    struct Case
    {
        double rate, requested, stored;
    };
    // Each stored limit is 0.499 times the rate: 0.499 × 44100 = 22005.9 and 0.499 × 10000 = 4990.
    // A request already below the limit, such as 1000 Hz at 48000 Hz, is kept as it is.
    for (const auto c : { Case { 44100.0, 30000.0, 22005.9 }, Case { 96000.0, 60000.0, 47904.0 },
                          Case { 48000.0, 1000.0, 1000.0 }, Case { 10000.0, 30000.0, 4990.0 } })
    {
        const FilterSection s (FilterSection::peak, 1.0, 0.0, c.rate, c.requested);
        EXPECT_NEAR (s.getFrequency(), c.stored, 1.0e-9) << c.rate << " Hz";
    }

    // setSampleRate limits with 44100 Hz for a rate outside 20000..200000 Hz;
    // the design then limits by the rate itself.
    FilterSection s (FilterSection::peak, 1.0, 0.0, 192000.0, 90000.0);
    // 250000 Hz is outside the accepted range, so the 90000 Hz frequency is limited with 44100 Hz,
    // giving 22005.9.
    s.setSampleRate (250000.0);
    EXPECT_NEAR (s.getFrequency(), 22005.9, 1.0e-9);
    // Returning to 96000 Hz keeps 22005.9. The stored frequency was replaced by the limit, so the
    // 90000 Hz request is not restored.
    s.setSampleRate (96000.0);
    EXPECT_NEAR (s.getFrequency(), 22005.9, 1.0e-9);
}

TEST (FilterSection, BypassAndOnePoleEdges)
{
    FilterSection bypass (FilterSection::bypass);
    for (const double x : { 0.1234567890123, -1.0e-300, 3.0e10 })
        EXPECT_EQ (bypass.processSample (x), x);

    // One-pole low-pass at 0 Hz: the pole is 1, the output stays where it was.
    FilterSection hold (FilterSection::lowPass1, 1.0, 0.0, 44100.0, 0.0);
    // From a zero history, a pole at 1 lets no input in, so every one of the ten outputs is
    // exactly 0.
    EXPECT_EQ (hold.getCoefficients().c0, 1.0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (hold.processSample (1.0), 0.0);

    // One-pole high-pass removes a constant, one-pole low-pass settles on it.
    FilterSection hp (FilterSection::highPass1, 1.0, 0.0, 44100.0, 100.0);
    FilterSection lp (FilterSection::lowPass1, 1.0, 0.0, 44100.0, 100.0);
    double h = 1.0, l = 0.0;
    // One second at 44100 Hz is many time constants of a 100 Hz pole, so both outputs end within
    // 1e-6 of their limits.
    for (int i = 0; i < 44100; ++i)
    {
        h = hp.processSample (1.0);
        l = lp.processSample (1.0);
    }
    EXPECT_NEAR (h, 0.0, 1.0e-6);
    EXPECT_NEAR (l, 1.0, 1.0e-6);
}

TEST (FilterSection, AntiDenormalOffsetAlternates)
{
    FilterSection s;
    // A default section starts at +1e-14, and each processed sample flips the sign, so consecutive
    // samples see opposite offsets.
    EXPECT_EQ (s.getOffset(), 1.0e-14);
    s.processSample (0.0);
    EXPECT_EQ (s.getOffset(), -1.0e-14);
    s.processSample (0.0);
    EXPECT_EQ (s.getOffset(), 1.0e-14);

    // Designing a low-pass section sets +1e-12 whatever the sign was.
    s.processSample (0.0);
    // The three calls above leave the offset at -1e-14, the sign this check needs to see
    // overridden.
    s.makeLowPass();
    EXPECT_EQ (s.getOffset(), 1.0e-12);
    EXPECT_EQ (s.getType(), FilterSection::lowPass2);
}

TEST (FilterSection, ParameterChangesKeepTheHistory)
{
    FilterSection a (FilterSection::lowPass2, 0.7, 0.0, 48000.0, 100.0);
    for (int i = 0; i < 100; ++i)
        a.processSample (1.0);

    // Frequency, Q and gain changes must not clear y1 or x2, so processing continues from the same
    // history; only reset zeroes it.
    const auto before = a.getRecursion();
    a.setFrequency (200.0);
    a.setQ (0.5);
    a.setGainDb (3.0);
    EXPECT_EQ (a.getRecursion().y1, before.y1);
    EXPECT_EQ (a.getRecursion().x2, before.x2);

    a.reset();
    EXPECT_EQ (a.getRecursion().y1, 0.0);
    EXPECT_EQ (a.getRecursion().x1, 0.0);
}

// Two channels stepped side by side give exactly what two sections give.
TEST (FilterSection, PairedRecursionMatchesSingleSections)
{
    FilterSection a (FilterSection::highPass2, 0.5, 0.0, 44100.0, 2.0);
    FilterSection b (FilterSection::highPass2, 0.5, 0.0, 48000.0, 2.0);
    // The two sections differ in sample rate, so each lane of the pair must keep its own
    // coefficients.
    auto pair = zyp::dsp::pairOf (a.getRecursion(), b.getRecursion());

    for (int i = 0; i < 1000; ++i)
    {
        const double xa = std::sin (i * 0.37), xb = std::cos (i * 0.11) * 0.3;
        const auto y = pair.process (zyp::dsp::DoublePair { xa, xb });
        // ASSERT_EQ demands identical doubles, with no tolerance, and stops at the first
        // mismatching index.
        ASSERT_EQ (y[0], a.processSample (xa)) << i;
        ASSERT_EQ (y[1], b.processSample (xb)) << i;
    }
}
