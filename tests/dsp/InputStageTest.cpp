/*
 * Tests the meter's input side piece by piece and then as one loop. routeChannels picks the left
 * and right pointers and silences or fills extra outputs. GainSmoother steps the trim gain,
 * MeteredRange marks samples the meter cannot take, Interpolator produces the oversampled points,
 * and OversamplingChoice picks a factor. InputStage is prepared, told its oversampling, then run
 * per block. The last test rebuilds that loop from separate parts (trim, DC high-pass,
 * interpolation) and checks every step against it, chunk by chunk.
 */
#include "InputStage.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace zyp::dsp;

namespace
{
struct Block
{
    // Channel ch, sample i holds ch + 1 + 0.01·i, so channel 1 sample 3 is about 2.03, and any
    // write or copy shows. The pointer array mimics a host's channel list.
    explicit Block (int channels, int samples) : data ((size_t) channels, std::vector<float> ((size_t) samples))
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            for (int i = 0; i < samples; ++i)
                data[(size_t) ch][(size_t) i] = (float) (ch + 1) + 0.01f * (float) i;
            pointers.push_back (data[(size_t) ch].data());
        }
    }

    float at (int ch, int i) const { return data[(size_t) ch][(size_t) i]; }
    bool isSilent (int ch) const
    {
        for (float v : data[(size_t) ch])
            if (v != 0.0f)
                return false;
        return true;
    }
    bool isOriginal (int ch) const
    {
        // This uses the same float expression as the constructor, so an untouched sample compares
        // exactly equal.
        for (size_t i = 0; i < data[(size_t) ch].size(); ++i)
            if (data[(size_t) ch][i] != (float) (ch + 1) + 0.01f * (float) i)
                return false;
        return true;
    }

    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};
} // namespace

TEST (ChannelRouting, RoutesMetersAndClearsByChannelCounts)
{
    enum State { original, silent, copyOf0 };
    struct Case
    {
        int inputs, outputs, channels;
        bool stereo, hasRight;
        std::vector<State> after;
    };

    // With stereo input the first two channels stay as they were and further outputs are silenced.
    // A mono input is copied into channel 1 and any outputs beyond that are silenced. With no
    // input nothing is written and there is no right pointer.
    const Case cases[] = {
        { 2, 2, 2, true, true, { original, original } },
        { 4, 4, 4, true, true, { original, original, original, original } },
        { 2, 6, 6, true, true, { original, original, silent, silent, silent, silent } },
        { 1, 2, 2, false, true, { original, copyOf0 } },
        { 1, 1, 1, false, false, { original } },
        { 1, 3, 3, false, true, { original, copyOf0, silent } },
        { 0, 2, 2, false, false, { original, original } },
    };

    for (const auto& c : cases)
    {
        Block block (c.channels, 8);
        const auto r = routeChannels (block.pointers.data(), c.inputs, c.outputs, 8);
        const auto label = ::testing::Message() << c.inputs << " in, " << c.outputs << " out";

        EXPECT_EQ (r.hasInput(), c.inputs > 0) << label;
        EXPECT_EQ (r.stereo, c.stereo) << label;
        EXPECT_EQ (r.right != nullptr, c.hasRight) << label;
        if (c.inputs > 0)
        {
            // Left is the host's own first buffer, not a copy.
            EXPECT_EQ (r.left, block.pointers[0]) << label;
        }

        for (int ch = 0; ch < c.channels; ++ch)
        {
            switch (c.after[(size_t) ch])
            {
                case original: EXPECT_TRUE (block.isOriginal (ch)) << label << ", channel " << ch; break;
                case silent: EXPECT_TRUE (block.isSilent (ch)) << label << ", channel " << ch; break;
                case copyOf0: EXPECT_EQ (block.data[(size_t) ch], block.data[0]) << label << ", channel " << ch; break;
            }
        }
    }
}

TEST (ChannelRouting, EmptyMonoBlockCopiesNothing)
{
    Block block (2, 0);
    // With 0 samples the mono copy writes nothing, yet the routing still reports an input and
    // points right at the host's second buffer.
    const auto r = routeChannels (block.pointers.data(), 1, 2, 0);
    EXPECT_TRUE (r.hasInput());
    EXPECT_EQ (r.right, block.pointers[1]);
}

// The trim gain approaches its target with a time constant of 1/22.05 s:
// from 1.0 to 0.1 it comes within 0.001 after about 0.31 s at any rate.
TEST (GainSmoother, ReachesTheTargetInTheSameTimeAtEveryRate)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        GainSmoother g;
        // n counts steps until the gain is within 0.001 of 0.1, capped at one second of samples.
        // The distance 0.9 falls to 0.001 after ln(900) ≈ 6.80 time constants, and 6.80/22.05 ≈
        // 0.308 s.
        g.coefficient = GainSmoother::coefficientFor (rate);
        int n = 0;
        while (std::abs (g.next (0.1f) - 0.1f) >= 0.001f && n < (int) rate)
            ++n;
        EXPECT_NEAR (n / rate, 0.31, 0.01) << rate;
    }
}

// The guard adds and removes 1e-14 in double precision; the smoother skips
// it where it cannot change the gain, and must give the same gain everywhere.
TEST (GainSmoother, DenormalGuardGivesTheWrittenResultForEveryGain)
{
    for (double magnitude = 1.0e-30; magnitude < 100.0; magnitude *= 1.37)
    {
        for (const float g : { (float) magnitude, (float) -magnitude, std::nextafter ((float) magnitude, 0.0f) })
        {
            // A coefficient of 1 lands on the target in one step, so the output is the guarded
            // target alone.
            GainSmoother s { 0.0f, 1.0f };
            // This repeats the written arithmetic: widen to double, add 1e-14, round to float,
            // widen, subtract 1e-14, round. For tiny gains the result need not equal g, so g
            // itself cannot serve as the expected value.
            const float guarded = (float) ((double) (float) ((double) g + 1.0e-14) - 1.0e-14);
            ASSERT_EQ (s.next (g), guarded) << g;
        }
    }

    // The coefficient is 22.05f widened to double, divided by the rate, and rounded once to float.
    EXPECT_EQ (GainSmoother::coefficientFor (44100.0), (float) ((double) 22.05f / 44100.0));
}

// Whatever rate a host announces, each step of the gain lands between the
// gain and its target: the coefficient stays within 0..1 (above 1 the gain
// overshoots, above 2 it diverges, and at 1 Hz it became a NaN).
TEST (GainSmoother, AbsurdRatesKeepTheGainBetweenItsStartAndTarget)
{
    const double rates[] = { 0.0, -1.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(), 1.0e-300,
                             1.0, 8.0, 11.0, 22.0, 22.05, 22.1, 1.0e9, 1.0e300, DBL_MAX };

    // For every rate the coefficient must lie in 0..1. The gain, stepping from 1 toward 10, must
    // stay inside that interval for 1000 steps.
    for (const double rate : rates)
    {
        const float c = GainSmoother::coefficientFor (rate);
        EXPECT_TRUE (c >= 0.0f && c <= 1.0f) << rate;

        GainSmoother g { 1.0f, c };
        for (int i = 0; i < 1000; ++i)
        {
            const float gain = g.next (10.0f);
            ASSERT_TRUE (gain >= 1.0f && gain <= 10.0f) << rate << ": " << gain;
        }
    }

    // Below 22.05 Hz the gain takes its target at once; above it, as ever.
    EXPECT_EQ (GainSmoother::coefficientFor (8.0), 1.0f);
    // At 8 Hz, 22.05/8 exceeds 1 and is held at 1. At 22.1 Hz the ratio is about 0.9977, below 1,
    // so the plain formula applies.
    EXPECT_EQ (GainSmoother::coefficientFor (22.1), (float) ((double) 22.05f / 22.1));
}

// A rate below 4 Hz lowers the DC sections' 2 Hz; the next preparation at
// an ordinary rate designs them as a new input stage would.
TEST (InputStage, AnAbsurdRateLeavesNothingBehindForTheNext)
{
    InputStage fresh, used;
    fresh.prepare (48000.0, 1.0f);
    // A 1 Hz rate designs used's DC sections below 1 Hz, while fresh stays the reference at 48000
    // Hz.
    used.prepare (1.0, 1.0f);
    ASSERT_LT (used.dc[0].getFrequency(), 1.0);

    used.prepare (48000.0, 1.0f);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (used.dc[ch].getFrequency(), 2.0);
        const auto a = used.dc[ch].getCoefficients(), b = fresh.dc[ch].getCoefficients();
        // memcmp compares the coefficient bytes, so even a last-bit difference left over from the
        // 1 Hz design fails.
        EXPECT_EQ (std::memcmp (&a, &b, sizeof (a)), 0);
    }
}

TEST (MeteredRange, SamplesOutOfRangeAreMeteredAsTheTopOfTheScale)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float largest = MeteredRange::largest;
    // In-range values, denormals included, are metered as they are. Values beyond largest, the
    // infinities and NaN become ±32, taking the sample's sign, including a NaN's sign bit.
    const struct
    {
        float sample, metered;
    } rows[] = {
        { 0.0f, 0.0f }, { 1.0e-40f, 1.0e-40f }, { -0.5f, -0.5f }, { 3.0f, 3.0f }, { largest, largest }, { -largest, -largest },
        { std::nextafter (largest, inf), 32.0f }, { FLT_MAX, 32.0f }, { -FLT_MAX, -32.0f }, { inf, 32.0f }, { -inf, -32.0f },
        { std::numeric_limits<float>::quiet_NaN(), 32.0f }, { -std::numeric_limits<float>::quiet_NaN(), -32.0f },
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (MeteredRange::meteredSample (row.sample), row.metered) << row.sample;
        // contains must agree exactly with whether meteredSample left the value unchanged.
        EXPECT_EQ (MeteredRange::contains (row.sample), row.metered == row.sample) << row.sample;
    }

    // Runs: quiet, loud but in range (past the quick test), and one bad
    // sample anywhere, in either channel (a mono run has no right channel).
    std::vector<float> left (67, 0.25f), right (67, -0.25f);
    EXPECT_TRUE (MeteredRange::contains (left.data(), right.data(), 67));
    left[3] = 1.0e10f;
    right[40] = -largest;
    // 1e10 and -largest are loud but inside the range, so the run still counts as in range.
    EXPECT_TRUE (MeteredRange::contains (left.data(), right.data(), 67));

    for (const size_t at : { (size_t) 0, (size_t) 31, (size_t) 66 })
        for (auto* channel : { &left, &right })
        {
            const float kept = (*channel)[at];
            (*channel)[at] = std::numeric_limits<float>::quiet_NaN();
            EXPECT_FALSE (MeteredRange::contains (left.data(), right.data(), 67)) << at;
            // With a null right pointer only the left channel is checked, so this mono check fails
            // exactly when the NaN sits in the left channel. The NaN is placed at the first, a
            // middle and the last sample.
            EXPECT_EQ (MeteredRange::contains (left.data(), nullptr, 67), channel == &right) << at;
            (*channel)[at] = kept;
        }
}

// The way past samples out of range: the meter sees chunks of a copy with
// each replaced, the samples in range take the meter's (trimmed) values
// back, the others leave as they came, bit for bit. A block in range is
// metered in place, in one go.
TEST (MeteredRange, MeterInRangeMetersACopyAndKeepsTheHostsBadSamples)
{
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    for (const bool stereo : { true, false })
    {
        Block block (2, 150);
        const auto routing = routeChannels (block.pointers.data(), stereo ? 2 : 1, 2, 150);
        std::vector<int> counts;
        const auto meter = [&] (const ChannelRouting& r, int count)
        {
            counts.push_back (count);
            for (float* channel : { r.left, r.right })
                for (int i = 0; i < count; ++i)
                {
                    EXPECT_TRUE (MeteredRange::contains (channel[i]));
                    channel[i] *= 2.0f; // the trim
                }
        };

        // A block entirely in range reaches the meter once, with all 150 samples, and the doubling
        // lands in the host buffer: channel 0 sample 70 becomes 2 × 1.7.
        meterInRange (routing, 150, meter);
        EXPECT_EQ (counts, std::vector<int> { 150 });
        EXPECT_EQ (block.at (0, 70), 2.0f * (1.0f + 0.01f * 70.0f));

        block.data[0][70] = notANumber;
        // In mono the bad right-hand sample also lands in channel 0, and channel 1 is refilled to
        // match the copy routing made of channel 0.
        block.data[stereo ? 1 : 0][149] = -FLT_MAX;
        if (! stereo)
            block.data[1] = block.data[0];
        const auto before = block.data;
        counts.clear();
        meterInRange (routing, 150, meter);

        // A bad sample sends the block through a copy in chunks of 64: 150 = 64 + 64 + 22.
        EXPECT_EQ (counts, (std::vector<int> { 64, 64, 22 }));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 150; ++i)
            {
                const float was = before[(size_t) ch][(size_t) i];
                const float expected = MeteredRange::contains (was) ? 2.0f * was : was;
                // The comparison is bitwise because a NaN never equals itself. In-range samples
                // come back doubled; bad ones come back unchanged.
                EXPECT_EQ (std::memcmp (&block.data[(size_t) ch][(size_t) i], &expected, sizeof (float)), 0) << ch << ", " << i;
            }
    }
}

TEST (Interpolator, InterpolatedPointsFollowTheFourPointFormulas)
{
    struct Step
    {
        float input;
        std::array<float, 4> x4; // Q1, M, Q3, s
    };
    // History starts at 0. Second sample: p2 = 0, p1 = 1.
    const Step steps[] = {
        { 1.0f, { -0.03125f, 0.5f, 0.78125f, 1.0f } },
        { 1.0f, { 1.05859375f, 1.0625f, 1.03515625f, 1.0f } },
    };

    // From a zero history the first 1.0 gives the midpoint 0.5 and quarter points -0.03125 and
    // 0.78125. The second 1.0 gives points above 1, such as 1.0625 at the midpoint.
    Interpolator four, two, one;
    for (const auto& s : steps)
    {
        EXPECT_FLOAT_EQ (four.first<4> (s.input), s.x4[0]);
        for (int phase = 1; phase < 4; ++phase)
            EXPECT_FLOAT_EQ (four.later<4> (phase), s.x4[(size_t) phase]);

        // Factor 2 uses the midpoint only: its first point equals the four-factor M value, and its
        // later point is the input itself.
        EXPECT_FLOAT_EQ (two.first<2> (s.input), s.x4[1]);
        EXPECT_FLOAT_EQ (two.later<2> (1), s.input);

        EXPECT_EQ (one.first<1> (s.input), s.input);
    }
}

TEST (OversamplingChoice, FactorAndEffectiveRateByBaseRate)
{
    struct Case
    {
        bool on;
        double base;
        int factor;
        double effective;
    };
    // In these cases the factor is 4 from 44100 to 88200 Hz, 2 at 96000 and 100000 Hz, and 0,
    // meaning no oversampling, at 176400 Hz or when switched off. The effective rate is the base
    // times the factor, or the base when the factor is 0.
    for (const auto c : { Case { true, 44100.0, 4, 176400.0 }, Case { true, 48000.0, 4, 192000.0 },
                          Case { true, 88200.0, 4, 352800.0 }, Case { true, 96000.0, 2, 192000.0 },
                          Case { true, 100000.0, 2, 200000.0 }, Case { true, 176400.0, 0, 176400.0 },
                          Case { false, 44100.0, 0, 44100.0 } })
    {
        const auto choice = OversamplingChoice::choose (c.on, c.base);
        EXPECT_EQ (choice.factor, c.factor) << c.base;
        EXPECT_EQ (choice.effectiveRate, c.effective) << c.base;
    }

    // The meter rate is held within 22050..192000 Hz.
    EXPECT_EQ (clampMeterRate (8000.0), 22050.0);
    EXPECT_EQ (clampMeterRate (384000.0), 192000.0);
    EXPECT_EQ (clampMeterRate (48000.0), 48000.0);
}

// The loop of a block: every input sample is trimmed (in the buffer, the mono
// copy too), filtered and interpolated into factor metered values, handed on
// in chunks of 64 input samples.
TEST (InputStage, RunsEveryStepOfABlockInChunks)
{
    struct Case
    {
        bool stereo;
        int factor;
        bool trim;
    };
    for (const auto c : { Case { true, 1, true }, Case { false, 4, true }, Case { true, 2, false }, Case { false, 1, false } })
    {
        const int n = 150;
        Block block (2, n);
        const auto original = block.data;
        const auto routing = routeChannels (block.pointers.data(), c.stereo ? 2 : 1, 2, n);

        InputStage stage;
        stage.prepare (48000.0, 0.5f);
        // The stage takes 0 for no oversampling, while the run and the reference count that as
        // factor 1.
        stage.startOversampling (c.factor == 1 ? 0 : c.factor);
        Interpolator left, right;
        // The reference parts use the same settings the stage is prepared with: a 2 Hz DC
        // high-pass at Q 0.5 and a gain starting at 0.5.
        FilterSection dcLeft (FilterSection::highPass2, 0.5, 0.0, 48000.0, 2.0), dcRight = dcLeft;
        GainSmoother gain { 0.5f, GainSmoother::coefficientFor (48000.0) };

        std::vector<int> chunks;
        int steps = 0;
        const auto step = [&] (int j, float a, float b)
        {
            // The reference: one input sample every factor steps.
            const int i = (int) chunks.size() * InputStage::chunk + j / c.factor;
            if (j % c.factor == 0)
            {
                const float g = gain.next (0.5f);
                const float l = original[0][(size_t) i] * (c.trim ? g : 1.0f);
                const float r = original[c.stereo ? 1 : 0][(size_t) i] * (c.trim ? g : 1.0f);
                const auto first = [&] (Interpolator& in, float s)
                {
                    switch (c.factor)
                    {
                        case 2: return in.first<2> (s);
                        case 4: return in.first<4> (s);
                        default: return in.first<1> (s);
                    }
                };
                EXPECT_EQ (a, first (left, (float) dcLeft.processSample (l)));
                // A mono right value must equal the left one rather than pass through its own
                // filter.
                EXPECT_EQ (b, c.stereo ? first (right, (float) dcRight.processSample (r)) : a);
            }
            else
            {
                // For the later phases only the left value is checked, against the left reference
                // interpolator.
                const float later = c.factor == 2 ? left.later<2> (j % c.factor) : left.later<4> (j % c.factor);
                EXPECT_EQ (a, later);
            }
            ++steps;
        };
        const auto endOfChunk = [&] (int metered) { chunks.push_back (metered); };

        dispatchMeterBlock (c.stereo, c.factor, [&] (auto stereo, auto factor)
        {
            // dispatchMeterBlock turns the runtime stereo flag and factor into types, whose
            // ::value supplies run's template arguments.
            stage.run<decltype (stereo)::value, decltype (factor)::value> (routing, n, 0.5f, c.trim, step, endOfChunk);
        });

        // Chunks count metered steps: 150 input samples make 64 + 64 + 22, each multiplied by the
        // factor.
        EXPECT_EQ (chunks, (std::vector<int> { 64 * c.factor, 64 * c.factor, 22 * c.factor }));
        EXPECT_EQ (steps, n * c.factor);
        // The trim writes into the host buffer, the mono copy too. With the gain starting at its
        // target, every sample is scaled by exactly 0.5.
        EXPECT_EQ (block.data[0][100], original[0][100] * (c.trim ? 0.5f : 1.0f));
        EXPECT_EQ (block.data[1][100], (c.stereo ? original[1][100] : original[0][100]) * (c.trim ? 0.5f : 1.0f));
        // The stage's own smoother ends at the 0.5 it was prepared with.
        EXPECT_EQ (stage.gain.current, 0.5f);
    }
}
