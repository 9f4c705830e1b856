// The metering path's shared steps, as every meter runs them: routing, trim,
// DC high-pass, oversampling, over counting, delay rings, rest and the block
// stamp.

#include "MeterTraits.h"

using namespace zyp::test;

template <typename Processor>
class MeterMetering : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (MeterMetering, AllMeters, MeterNames);

TYPED_TEST (MeterMetering, OversamplingAndStepsPerMillisecond)
{
    using Traits = MeterTraits<TypeParam>;
    struct Case
    {
        double rate;
        bool oversampling;
        int factor;
        double effectiveRate;
        int samplesPerMs;
    };
    auto& p = *this->processor;

    for (const auto c : { Case { 44100.0, false, 0, 44100.0, 44 }, Case { 48000.0, false, 0, 48000.0, 48 },
                          Case { 96000.0, false, 0, 96000.0, 96 }, Case { 44100.0, true, 4, 176400.0, 176 },
                          Case { 48000.0, true, 4, 192000.0, 192 }, Case { 88200.0, true, 4, 352800.0, 352 },
                          Case { 96000.0, true, 2, 192000.0, 192 }, Case { 176400.0, true, 0, 176400.0, 176 },
                          Case { 16000.0, false, 0, 22050.0, 22 }, Case { 384000.0, false, 0, 192000.0, 192 } })
    {
        p.setMeterSetting (Traits::oversamplingSetting, c.oversampling ? 1.0f : 0.0f);
        p.prepareToPlay (c.rate, 512);

        EXPECT_EQ (p.getOversamplingFactor(), c.factor) << c.rate;
        EXPECT_EQ (p.getEffectiveRate(), c.effectiveRate) << c.rate;
        EXPECT_EQ (p.getSamplesPerMs(), c.samplesPerMs) << c.rate;
        // The DC high-pass takes the host's rate as it is.
        EXPECT_EQ (p.getDcFilter (0).getSampleRate(), c.rate);

        // Every input sample makes factor metered samples: one ring entry a
        // millisecond of audio.
        if (c.rate == c.effectiveRate / std::max (1, c.factor))
        {
            p.setParameter (Traits::lag, 0.5f);
            run (p, c.rate, 0.1, 2, sine (1000.0, c.rate, 0.1));
            EXPECT_EQ (p.getWriteIndex(), 100) << c.rate;
            p.setParameter (Traits::lag, 0.0f);
        }
    }
}

TYPED_TEST (MeterMetering, MonoInputFeedsBothOutputsTrimmed)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    setLayout (p, 1, 2);
    p.prepareToPlay (48000.0, 512);
    p.setParameter (Traits::active, 1.0f);
    p.setParameter (Traits::trim, 0.65f); // +6 dB

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 100; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, 0.1f * (float) std::sin (2.0 * pi * 1000.0 * (block * 512 + i) / 48000.0));
        const float in = buffer.getSample (0, 100);
        p.processBlock (buffer, midi);
        ASSERT_EQ (buffer.getSample (1, 100), buffer.getSample (0, 100));
        if (block == 99)
        {
            EXPECT_NEAR (buffer.getSample (0, 100), in * 1.99526f, 1.0e-4f);
        }
    }

    EXPECT_GT (Traits::level (p, 0), 0.1);
    EXPECT_EQ (Traits::level (p, Traits::needles - 1), Traits::level (p, 0));
}

TYPED_TEST (MeterMetering, RoutingLeavesExtraChannelsAlone)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    juce::MidiBuffer midi;

    // Four channels: channels 2 and 3 pass unchanged.
    juce::AudioBuffer<float> four (4, 256);
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 256; ++i)
            four.setSample (ch, i, 0.1f * (float) (ch + 1));
    p.setParameter (Traits::active, 1.0f);
    p.setParameter (Traits::trim, 0.0f);
    p.processBlock (four, midi);
    for (int ch = 2; ch < 4; ++ch)
        EXPECT_EQ (four.getSample (ch, 255), 0.1f * (float) (ch + 1));
    EXPECT_LT (four.getSample (0, 255), 0.1f);

    // Mono in and out: only channel 0 is processed.
    setLayout (p, 1, 1);
    p.releaseResources();
    juce::AudioBuffer<float> mono (1, 256);
    mono.clear();
    mono.setSample (0, 10, 1.0f);
    p.processBlock (mono, midi);
    EXPECT_LT (mono.getSample (0, 10), 1.0f);
    EXPECT_EQ (Traits::level (p, Traits::needles - 1), Traits::level (p, 0));
}

TYPED_TEST (MeterMetering, TrimIsSmoothedAndAppliedOnlyWhenActive)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    const auto constant = [] (int, long) { return 0.5f; };

    // Inactive: the audio passes bit for bit whatever the trim.
    p.setParameter (Traits::trim, 0.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 512; ++i)
    {
        buffer.setSample (0, i, 0.3f * (float) i / 512.0f);
        buffer.setSample (1, i, -0.25f);
    }
    juce::AudioBuffer<float> copy (buffer);
    p.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), copy.getSample (ch, i));

    // The smoothing ran meanwhile: the gain moves from 1.0 toward 0.1 and is
    // within 0.001 of it after about 0.31 s.
    p.setParameter (Traits::trim, 0.5f);
    p.prepareToPlay (48000.0, 512); // the gain starts at its target
    run (p, 48000.0, 0.05, 2, constant);
    ASSERT_EQ (p.getCurrentGain(), 1.0f);

    p.setParameter (Traits::active, 1.0f);
    p.setParameter (Traits::trim, 0.0f);
    run (p, 48000.0, 0.30, 2, constant);
    EXPECT_GT (std::abs (p.getCurrentGain() - 0.1f), 0.001f);
    run (p, 48000.0, 0.02, 2, constant);
    EXPECT_LT (std::abs (p.getCurrentGain() - 0.1f), 0.001f);

    juce::AudioBuffer<float> one (2, 1);
    one.setSample (0, 0, 0.5f);
    one.setSample (1, 0, -0.5f);
    p.processBlock (one, midi);
    EXPECT_EQ (one.getSample (0, 0), 0.5f * p.getCurrentGain());
    EXPECT_EQ (one.getSample (1, 0), -0.5f * p.getCurrentGain());
}

// With N = 3 and the -3 dBFS threshold: a complete over stays until the
// display or, with a display delay, the next ring write consumes it.
TYPED_TEST (MeterMetering, OverCountsConsecutiveSamplesUntilConsumed)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    p.setMeterSetting (Traits::overReferenceSetting, 0.333f);
    // A compact meter meters the mean of both channels: both carry the samples.
    const auto block = [&] (std::initializer_list<float> samples)
    {
        zyp::test::block (p, samples, 2, Traits::needles == 2 ? 0.1f : std::nanf (""));
    };

    block ({ 0.9f, 0.9f, 0.1f });
    EXPECT_EQ (Traits::overCounter (p, 0), 0.0);
    block ({ 0.9f, 0.9f, 0.9f, 0.1f, 0.1f });
    EXPECT_EQ (Traits::overCounter (p, 0), 3.0);
    if (Traits::needles == 2)
    {
        EXPECT_EQ (Traits::overCounter (p, 1), 0.0);
    }
    block ({ 0.1f });
    EXPECT_EQ (Traits::overShown (p), 3.0);

    Traits::setOverShown (p, 0.0);
    block ({ 0.1f });
    EXPECT_EQ (Traits::overCounter (p, 0), 0.0);

    p.setParameter (Traits::lag, 0.005f);
    block ({ 0.9f, 0.9f, 0.9f, 0.9f });
    run (p, 48000.0, 0.001, 2, [] (int, long) { return 0.0f; });
    EXPECT_EQ (Traits::overCounter (p, 0), 0.0);
    EXPECT_EQ (p.getRings().over[0][(size_t) p.getWriteIndex()], 3.0f);
}

TYPED_TEST (MeterMetering, DelayRingsAreWrittenOnlyWhileADelayIsSet)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    const auto signal = sine (1000.0, 48000.0, 0.3);

    run (p, 48000.0, 0.1, 2, signal);
    EXPECT_EQ (p.getWriteIndex(), 0);
    EXPECT_EQ (p.getRings().needle[0][5], Traits::restLevel); // as prepareToPlay left them

    p.setParameter (Traits::lag, 0.1f);
    run (p, 48000.0, 0.1, 2, signal);
    EXPECT_EQ (p.getWriteIndex(), 100); // one entry per millisecond
    EXPECT_EQ (p.getRings().needle[0][100], (float) Traits::level (p, 0));
    EXPECT_EQ (p.getRings().hold[Traits::needles - 1][100], (float) Traits::holdLevel (p, Traits::needles - 1));

    // Back to 0 ms: the rings keep their contents and the index stands.
    p.setParameter (Traits::lag, 0.0f);
    run (p, 48000.0, 0.1, 2, signal);
    EXPECT_EQ (p.getWriteIndex(), 100);

    // Writing resumes from where it stood; the read index lags by the delay,
    // at most 999 entries.
    p.setParameter (Traits::lag, 0.5f);
    run (p, 48000.0, 0.01, 2, signal);
    EXPECT_EQ (p.getWriteIndex(), 110);
    p.updateLatencyReadIndex();
    EXPECT_EQ (p.getReadIndex(), 611);
    p.setParameter (Traits::lag, 1.0f);
    p.updateLatencyReadIndex();
    EXPECT_EQ (p.getReadIndex(), 112);
}

TYPED_TEST (MeterMetering, ReleaseReturnsToRestAndPrepareKeepsTheMeterRunning)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    p.setParameter (Traits::lag, 0.1f);
    run (p, 48000.0, 1.0, 2, sine (1000.0, 48000.0, 0.9));
    const double level = Traits::level (p, 0);
    ASSERT_GT (level, 1.0);

    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (Traits::level (p, 0), level);
    EXPECT_EQ (p.getWriteIndex(), 0);
    EXPECT_EQ (p.getRings().needle[0][50], Traits::restLevel);

    p.releaseResources();
    for (int n = 0; n < Traits::needles; ++n)
    {
        EXPECT_EQ (Traits::level (p, n), Traits::restLevel);
        EXPECT_EQ (Traits::holdLevel (p, n), Traits::restLevel);
        EXPECT_EQ (Traits::overCounter (p, n), 0.0);
    }
    EXPECT_EQ (p.getRings().needle[0][50], 0.0f);
}

// Also for an instance prepared only by its constructor.
TYPED_TEST (MeterMetering, ConstantOffsetDoesNotReachTheMeter)
{
    using Traits = MeterTraits<TypeParam>;
    TypeParam fresh;
    EXPECT_EQ (fresh.getDcFilter (1).getSampleRate(), 44100.0);

    for (auto* p : { this->processor.get(), &fresh })
    {
        run (*p, 48000.0, 8.0, 2, [] (int, long) { return 0.5f; });
        EXPECT_NEAR (Traits::level (*p, 0), 0.0, 0.01);
    }
}

TYPED_TEST (MeterMetering, EmptyBlocksOnlyStampTheBlock)
{
    auto& p = *this->processor;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_EQ (p.getBlockDuration(), 0.0);
    EXPECT_GT (p.getBlockTime(), 0.0);
    EXPECT_EQ (p.getDisplayFraction (TypeParam::nowSeconds() + 1.0), 0.0);

    juce::AudioBuffer<float> quiet (2, 480);
    quiet.clear();
    p.processBlock (quiet, midi);
    EXPECT_NEAR (p.getBlockDuration(), 0.01, 1.0e-9);
    EXPECT_NEAR (p.getDisplayFraction (p.getBlockTime() + 0.005), 0.5, 1.0e-6);
}

// A switch of the oversampling made through one instance reaches another at
// its next block.
TYPED_TEST (MeterMetering, OtherInstancesFollowTheOversamplingSwitch)
{
    using Traits = MeterTraits<TypeParam>;
    TypeParam other;
    other.prepareToPlay (96000.0, 512);

    this->processor->setMeterSetting (Traits::oversamplingSetting, 1.0f);
    EXPECT_EQ (this->processor->getOversamplingFactor(), 4);
    EXPECT_EQ (other.getOversamplingFactor(), 0);

    run (other, 96000.0, 0.01, 2, [] (int, long) { return 0.0f; });
    EXPECT_EQ (other.getOversamplingFactor(), 2);
    EXPECT_EQ (other.getSamplesPerMs(), 192);
}

//==============================================================================
// What the display reads from the delay rings, for the two needles of the
// full meters.
template <typename Processor>
class FullMeterDisplay : public MeterTest<Processor>
{
};
TYPED_TEST_SUITE (FullMeterDisplay, FullMeters, MeterNames);

TYPED_TEST (FullMeterDisplay, WithADelayTheRingsAreRead)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    const float peak = 1.6f * Traits::referencePeak;
    p.setParameter (Traits::lag, 0.01f); // 10 ms
    run (p, 48000.0, 0.2, 2, [=] (int, long i) { return i < 4800 ? peak * (float) std::sin (i * 0.13) : 0.0f; });
    ASSERT_EQ (p.getWriteIndex(), 200);

    p.updateLatencyReadIndex();
    EXPECT_EQ (p.getReadIndex(), 190);
    const auto& rings = p.getRings();
    const float current = rings.needle[0][190], previous = rings.needle[0][189];
    ASSERT_LT (current, previous);
    EXPECT_FLOAT_EQ (p.getMeterLevelLeft (0.5f), 0.5f * previous + 0.5f * current);
    EXPECT_EQ (p.getHoldLevelLeft (0.0f), std::max (rings.hold[0][189], rings.hold[0][190]));
    EXPECT_EQ (p.getHoldLevelRight (0.0f), std::max (rings.hold[1][189], rings.hold[1][190]));

    // The over value comes from the ring and goes back to it.
    EXPECT_EQ (p.getOverCountRight(), (double) rings.over[1][190]);
    p.setOverCountRight (2.0);
    EXPECT_EQ (rings.over[1][190], 2.0f);
    EXPECT_EQ (p.getOverCounter (1), 0.0);

    // A delay of 1000 ms reads 999 entries back; read index 0 compares with entry 1000.
    p.setParameter (Traits::lag, 1.0f);
    p.updateLatencyReadIndex();
    EXPECT_EQ (p.getReadIndex(), 202);
    p.setParameter (Traits::lag, 0.2f);
    p.updateLatencyReadIndex();
    ASSERT_EQ (p.getReadIndex(), 0);
    EXPECT_FLOAT_EQ (p.getMeterLevelLeft (0.0f), std::max (rings.needle[0][0], rings.needle[0][1000]));
}
