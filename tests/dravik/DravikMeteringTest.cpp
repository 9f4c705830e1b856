#include "DravikFixture.h"

using zyp::test::DravikTest;
using zyp::test::square;
using P = ZypDravikAudioProcessor;
namespace dravik = zyp::dravik;

namespace
{
const auto silence = [] (int, long) { return 0.0f; };

// The number of samples, run one by one, until done (p) holds.
long samplesUntil (P& p, double rate, const zyp::test::Signal& signal, const std::function<bool()>& done, long limit, long start = 0)
{
    for (long n = 0; n < limit; ++n)
    {
        run (p, rate, 1.0 / rate, 2, signal, start + n, 1);
        if (done())
            return n + 1;
    }
    return -1;
}
} // namespace

struct RateCase
{
    double rate;
    bool oversampling;
    int factor;
    double effectiveRate;
    int samplesPerMs;
};

class DravikRates : public DravikTest, public ::testing::WithParamInterface<RateCase>
{
};

// Every input sample makes factor metering steps: the rings, one entry per
// millisecond, show it.
TEST_P (DravikRates, OversamplingAndStepsPerMillisecond)
{
    const auto c = GetParam();
    auto& p = *processor;
    p.setMeterSetting (dravik::oversamplingSetting, c.oversampling ? 1.0f : 0.0f);
    p.prepareToPlay (c.rate, 512);

    EXPECT_EQ (p.getOversamplingFactor(), c.factor);
    EXPECT_EQ (p.getEffectiveRate(), c.effectiveRate);
    EXPECT_EQ (p.getSamplesPerMs(), c.samplesPerMs);

    p.setParameter (P::latencyParameter, 0.5f);
    run (p, c.rate, 0.1, 2, sine (1000.0, c.rate, 0.1));
    EXPECT_EQ (p.getWriteIndex(), 100);
}

INSTANTIATE_TEST_SUITE_P (Table, DravikRates, ::testing::Values (
    RateCase { 44100.0, false, 0, 44100.0, 44 },
    RateCase { 48000.0, false, 0, 48000.0, 48 },
    RateCase { 44100.0, true, 4, 176400.0, 176 },
    RateCase { 88200.0, true, 4, 352800.0, 352 },
    RateCase { 96000.0, true, 2, 192000.0, 192 },
    RateCase { 176400.0, true, 0, 176400.0, 176 },
    RateCase { 192000.0, false, 0, 192000.0, 192 }));

TEST_F (DravikTest, RatesOutsideTheRangeAreClampedForTheMeterOnly)
{
    auto& p = *processor;
    for (const auto& [host, meter] : { std::pair { 16000.0, 22050.0 }, std::pair { 384000.0, 192000.0 } })
    {
        p.prepareToPlay (host, 512);
        EXPECT_EQ (p.getBaseRate(), meter);
        EXPECT_EQ (p.getDcFilter (0).getSampleRate(), host);
    }
}

// A signal whose rectified value is the reference level settles at 1.0.
TEST_F (DravikTest, ConstantLevelAtTheReferenceSettlesAtOne)
{
    auto& p = *processor;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        p.prepareToPlay (rate, 512);
        p.releaseResources();
        run (p, rate, 2.0, 2, square (rate / 8.0, rate, referencePeak));
        EXPECT_NEAR (p.getEnvelope (0), 1.0, 0.002) << rate;
        EXPECT_NEAR (p.getEnvelope (1), 1.0, 0.002) << rate;
    }
}

// The envelope reaches 99 % of a step after the integration time and falls
// by the factor 0.0625 in the return time, for the times of the knob.
struct BallisticsCase
{
    float integration;
    double integrationMs;
    float returnSetting;
    double returnMs;
};

class DravikBallistics : public DravikTest, public ::testing::WithParamInterface<BallisticsCase>
{
};

TEST_P (DravikBallistics, AttackAndReturnTimes)
{
    const auto c = GetParam();
    auto& p = *processor;
    p.setMeterSetting (dravik::integrationSetting, c.integration);
    p.setMeterSetting (dravik::returnTimeSetting, c.returnSetting);
    const double rate = 48000.0;
    const auto level = square (rate / 8.0, rate, referencePeak);

    const long attack = samplesUntil (p, rate, level, [&] { return p.getEnvelope (0) >= 0.99; }, 20000);
    EXPECT_NEAR ((double) attack, c.integrationMs * 0.001 * rate, std::max (2.0, c.integrationMs * 0.001 * rate * 0.02));

    run (p, rate, 1.0, 2, level, attack);
    const double settled = p.getEnvelope (0);
    ASSERT_NEAR (settled, 1.0, 0.002);

    const long fall = samplesUntil (p, rate, silence, [&] { return p.getEnvelope (0) <= settled * 0.0625; }, 1000000);
    EXPECT_NEAR ((double) fall, c.returnMs * 0.001 * rate, c.returnMs * 0.001 * rate * 0.005);
}

INSTANTIATE_TEST_SUITE_P (Table, DravikBallistics, ::testing::Values (
    BallisticsCase { 0.5f, 10.02, 0.65f, 1995.3 },
    BallisticsCase { 0.30625f, 3.23, 0.30625f, 371.5 },
    BallisticsCase { 0.80625f, 39.97, 0.50625f, 1000.0 },
    BallisticsCase { 0.60625f, 13.98, 0.10625f, 147.9 }));

TEST_F (DravikTest, IntegrationTimeZeroFollowsAnyRiseAtOnce)
{
    auto& p = *processor;
    p.setMeterSetting (dravik::integrationSetting, 0.0f);
    zyp::test::block (p, { 0.0f, 0.0f, 0.5f }, 2, 0.0f);
    EXPECT_NEAR (p.getEnvelope (0), 0.5 / DravikTest::referencePeak, 0.002);
}

// 5 kHz tone bursts read, relative to the continuous tone, what the
// ballistics formulas give for a sine (attack 99 % in 10.02 ms): a real PPM's
// burst response.
struct BurstCase
{
    double milliseconds;
    double decibels;
};

class DravikBursts : public DravikTest, public ::testing::WithParamInterface<std::tuple<BurstCase, bool>>
{
};

TEST_P (DravikBursts, ReadingRelativeToTheContinuousTone)
{
    const auto [c, oversampling] = GetParam();
    auto& p = *processor;
    const double rate = 48000.0;
    p.setMeterSetting (dravik::oversamplingSetting, oversampling ? 1.0f : 0.0f);
    p.prepareToPlay (rate, 512);
    const auto tone = sine (5000.0, rate, referencePeak);

    // The hold keeps the highest envelope.
    run (p, rate, 1.0, 2, tone);
    const double continuous = p.getHoldLevel (0);
    EXPECT_NEAR (continuous, 0.986, 0.01);

    p.releaseResources();
    const long burst = (long) (c.milliseconds * 0.001 * rate);
    run (p, rate, 0.05 + c.milliseconds * 0.001, 2, [&] (int ch, long i) { return i < burst ? tone (ch, i) : 0.0f; }, 0, 64);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (p.getHoldLevel (0) / continuous), c.decibels, 0.15) << c.milliseconds << " ms";
}

INSTANTIATE_TEST_SUITE_P (Table, DravikBursts, ::testing::Combine (
    ::testing::Values (BurstCase { 100.0, 0.0 }, BurstCase { 10.0, -1.53 }, BurstCase { 5.0, -3.50 }, BurstCase { 1.5, -9.65 }),
    ::testing::Bool()));

TEST_F (DravikTest, MonoInputFeedsBothMetersAndBothOutputs)
{
    auto& p = *processor;
    setLayout (p, 1, 2);
    p.prepareToPlay (48000.0, 512);
    p.setParameter (P::activeParameter, 1.0f);
    p.setParameter (P::trimParameter, 0.65f); // +6 dB

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < 100; ++b)
    {
        buffer.clear();
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, 0.1f * (float) std::sin (2.0 * pi * 1000.0 * (b * 512 + i) / 48000.0));
        const float in = buffer.getSample (0, 100);
        p.processBlock (buffer, midi);
        ASSERT_EQ (buffer.getSample (1, 100), buffer.getSample (0, 100));
        if (b == 99)
        {
            EXPECT_NEAR (buffer.getSample (0, 100), in * 1.99526f, 1.0e-4f);
        }
    }
    EXPECT_EQ (p.getEnvelope (0), p.getEnvelope (1));

    // Mid/side: the side meter rests, the mid one shows 2 x input x attenuation.
    p.setParameter (P::lrmsParameter, 1.0f);
    p.setParameter (P::activeParameter, 0.0f);
    p.releaseResources();
    run (p, 48000.0, 1.0, 2, square (6000.0, 48000.0, referencePeak));
    EXPECT_EQ (p.getEnvelope (1), 0.0);
    EXPECT_NEAR (p.getEnvelope (0), 2.0 * 0.708, 0.005);
}

TEST_F (DravikTest, RoutingLeavesExtraChannelsAlone)
{
    auto& p = *processor;
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> four (4, 256);
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 256; ++i)
            four.setSample (ch, i, 0.1f * (float) (ch + 1));
    p.setParameter (P::activeParameter, 1.0f);
    p.setParameter (P::trimParameter, 0.0f);
    p.processBlock (four, midi);
    for (int ch = 2; ch < 4; ++ch)
        EXPECT_EQ (four.getSample (ch, 255), 0.1f * (float) (ch + 1));
    EXPECT_LT (four.getSample (0, 255), 0.1f);

    setLayout (p, 1, 1);
    p.releaseResources();
    juce::AudioBuffer<float> mono (1, 256);
    mono.clear();
    mono.setSample (0, 10, 1.0f);
    p.processBlock (mono, midi);
    EXPECT_LT (mono.getSample (0, 10), 1.0f);
    EXPECT_EQ (p.getEnvelope (1), p.getEnvelope (0));
}

// The over threshold by the over reference: "+8.15dBu" 8.15 dB above the
// reference (-12 dBFS), the others fixed levels below full scale.
struct OverCase
{
    float overReference;
    float over, notOver;
};

class DravikOverThresholds : public DravikTest, public ::testing::WithParamInterface<OverCase>
{
};

TEST_P (DravikOverThresholds, CountsAtOrAboveOnly)
{
    const auto c = GetParam();
    auto& p = *processor;
    p.setMeterSetting (dravik::overReferenceSetting, c.overReference);

    zyp::test::block (p, { c.notOver, c.notOver, c.notOver });
    EXPECT_EQ (p.getOverCounter (0), 0.0);
    zyp::test::block (p, { c.over, c.over });
    EXPECT_EQ (p.getOverCounter (0), 2.0);
    EXPECT_EQ (p.getOverCounter (1), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Table, DravikOverThresholds, ::testing::Values (
    OverCase { 0.0f, 0.65f, 0.63f },   // 2.5556 x 0.2512 = 0.642
    OverCase { 0.333f, 0.72f, 0.70f }, // 0.7071
    OverCase { 0.5f, 0.90f, 0.88f },   // 0.8913
    OverCase { 1.0f, 1.01f, 0.99f }));

TEST_F (DravikTest, CompleteOverStaysUntilConsumed)
{
    auto& p = *processor;
    p.setMeterSetting (dravik::overReferenceSetting, 0.333f);
    ASSERT_EQ (dravik::settings().overCountLimit.get(), 3.0);

    // Half the threshold clears a count of 2 but not a complete count of 3.
    zyp::test::block (p, { 0.9f, 0.9f, 0.35f });
    EXPECT_EQ (p.getOverCounter (0), 0.0);
    zyp::test::block (p, { 0.9f, 0.9f, 0.9f, 0.35f, 0.35f });
    EXPECT_EQ (p.getOverCounter (0), 3.0);
    EXPECT_EQ (p.getOverCountLeft(), 3.0);

    // The display consumes it.
    p.setOverCountLeft (0.0);
    zyp::test::block (p, { 0.35f });
    EXPECT_EQ (p.getOverCounter (0), 0.0);

    // With a display delay the next ring write stores the limit and the
    // count restarts.
    p.setParameter (P::latencyParameter, 0.005f);
    zyp::test::block (p, { 0.9f, 0.9f, 0.9f, 0.9f });
    run (p, 48000.0, 0.001, 2, silence);
    EXPECT_EQ (p.getOverCounter (0), 0.0);
    EXPECT_EQ (p.getRings().over[0][(size_t) p.getWriteIndex()], 3.0f);
}

TEST_F (DravikTest, DelayRingsHoldTheValuesOfEveryMillisecond)
{
    auto& p = *processor;
    run (p, 48000.0, 0.1, 2, sine (1000.0, 48000.0, 0.3));
    EXPECT_EQ (p.getWriteIndex(), 0);

    p.setParameter (P::latencyParameter, 0.1f);
    run (p, 48000.0, 0.1, 2, sine (1000.0, 48000.0, 0.3));
    EXPECT_EQ (p.getWriteIndex(), 100);
    EXPECT_EQ (p.getRings().needle[0][100], (float) p.getEnvelope (0));
    EXPECT_EQ (p.getRings().hold[1][100], (float) p.getHoldLevel (1));

    p.setParameter (P::latencyParameter, 0.0f);
    run (p, 48000.0, 0.1, 2, sine (1000.0, 48000.0, 0.3));
    EXPECT_EQ (p.getWriteIndex(), 100);
}

TEST_F (DravikTest, ReleaseReturnsToRestAndPrepareKeepsTheMeterRunning)
{
    auto& p = *processor;
    p.setParameter (P::latencyParameter, 0.1f);
    run (p, 48000.0, 0.5, 2, sine (1000.0, 48000.0, 0.5));
    const double envelope = p.getEnvelope (0);
    ASSERT_GT (envelope, 1.0);

    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getEnvelope (0), envelope);
    EXPECT_EQ (p.getWriteIndex(), 0);

    p.releaseResources();
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (p.getEnvelope (ch), 0.0);
        EXPECT_EQ (p.getHoldLevel (ch), 0.0);
        EXPECT_EQ (p.getOverCounter (ch), 0.0);
    }
    EXPECT_EQ (p.getRings().needle[0][50], 0.0f);
}

// Also for an instance prepared only by its constructor.
TEST_F (DravikTest, ConstantOffsetDoesNotReachTheMeter)
{
    ZypDravikAudioProcessor fresh;
    for (auto* p : { processor.get(), &fresh })
    {
        run (*p, 48000.0, 8.0, 2, [] (int, long) { return 0.5f; });
        EXPECT_LT (p->getEnvelope (0), 0.01);
    }
    EXPECT_EQ (fresh.getDcFilter (1).getSampleRate(), 44100.0);
}

// An oversampling switch made through one instance reaches another at its
// next block; the coefficients follow whichever instance changed last.
TEST_F (DravikTest, OtherInstancesFollowTheOversamplingSwitch)
{
    ZypDravikAudioProcessor other;
    other.prepareToPlay (96000.0, 512);

    processor->setMeterSetting (dravik::oversamplingSetting, 1.0f);
    EXPECT_EQ (other.getOversamplingFactor(), 0);
    EXPECT_NEAR (dravik::settings().holdSamples, 192000.0, 1.0e-6);

    run (other, 96000.0, 0.01, 2, silence);
    EXPECT_EQ (other.getOversamplingFactor(), 2);
    EXPECT_EQ (other.getSamplesPerMs(), 192);
    EXPECT_NEAR (dravik::settings().holdSamples, 192000.0, 1.0e-6);

    other.prepareToPlay (44100.0, 512);
    EXPECT_NEAR (dravik::settings().holdSamples, 176400.0, 1.0e-6);
}
