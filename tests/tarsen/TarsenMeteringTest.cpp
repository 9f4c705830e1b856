#include "TarsenFixture.h"

using zyp::test::TarsenTest;
using P = ZypTarsenAudioProcessor;
namespace tarsen = zyp::tarsen;

namespace
{
constexpr float referencePeak = 0.12589254f; // -18 dBFS, the default reference
}

struct RateCase
{
    double rate;
    bool oversampling;
    int factor;
    double effectiveRate;
    int samplesPerMs;
};

class TarsenRates : public TarsenTest, public ::testing::WithParamInterface<RateCase>
{
};

// A 1 kHz sine whose peak is the reference level reads 0.993 (0 VU):
// rectified mean 0.6366 x 1.56, at every rate and oversampling factor.
TEST_P (TarsenRates, SineAtTheReferenceReadsZeroVu)
{
    const auto c = GetParam();
    auto& p = *processor;
    p.setMeterSetting (tarsen::oversamplingSetting, c.oversampling ? 1.0f : 0.0f);
    p.prepareToPlay (c.rate, 512);

    EXPECT_EQ (p.getOversamplingFactor(), c.factor);
    EXPECT_EQ (p.getEffectiveRate(), c.effectiveRate);
    EXPECT_EQ (p.getSamplesPerMs(), c.samplesPerMs);

    if (c.rate != zyp::dsp::clampMeterRate (c.rate))
        return; // the ballistics are then designed for another rate

    run (p, c.rate, 3.0, 2, sine (1000.0, c.rate, referencePeak));
    EXPECT_NEAR (p.getNeedleLevel (0), 0.993f, 0.01f);
    EXPECT_NEAR (p.getNeedleLevel (1), 0.993f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Table, TarsenRates, ::testing::Values (
    RateCase { 44100.0, false, 0, 44100.0, 44 },
    RateCase { 48000.0, false, 0, 48000.0, 48 },
    RateCase { 96000.0, false, 0, 96000.0, 96 },
    RateCase { 44100.0, true, 4, 176400.0, 176 },
    RateCase { 48000.0, true, 4, 192000.0, 192 },
    RateCase { 96000.0, true, 2, 192000.0, 192 },
    RateCase { 176400.0, true, 0, 176400.0, 176 },
    RateCase { 16000.0, false, 0, 22050.0, 22 },     // the meter rate is clamped
    RateCase { 384000.0, false, 0, 192000.0, 192 })); // (the DC filters take the host rate)

TEST_F (TarsenTest, MonoInputFeedsBothNeedlesAndBothOutputs)
{
    auto& p = *processor;
    setLayout (p, 1, 2);
    p.prepareToPlay (48000.0, 512);
    p.setParameter (P::activeParameter, 1.0f);
    p.setParameter (P::trimParameter, 0.65f); // +6 dB

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 300; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, referencePeak * (float) std::sin (2.0 * pi * 1000.0 * (block * 512 + i) / 48000.0));
        const float in = buffer.getSample (0, 100);
        p.processBlock (buffer, midi);
        ASSERT_EQ (buffer.getSample (1, 100), buffer.getSample (0, 100));
        if (block == 299)
        {
            EXPECT_NEAR (buffer.getSample (0, 100), in * 1.99526f, 1.0e-4f);
        }
    }
    EXPECT_EQ (p.getNeedleLevel (0), p.getNeedleLevel (1));

    // Mid/side: the side needle rests, the mid one shows 2 x input x attenuation.
    p.setParameter (P::lrmsParameter, 1.0f);
    p.setParameter (P::activeParameter, 0.0f);
    run (p, 48000.0, 3.0, 2, [] (int, long i) { return referencePeak * (float) std::sin (2.0 * pi * 1000.0 * i / 48000.0); });
    EXPECT_NEAR (p.getNeedleLevel (1), 0.0f, 1.0e-6f);
}

TEST_F (TarsenTest, RoutingLeavesExtraChannelsAlone)
{
    auto& p = *processor;
    juce::MidiBuffer midi;

    // Four channels into a stereo meter: channels 2 and 3 pass unchanged.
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

    // Mono in and out: only channel 0 is processed.
    setLayout (p, 1, 1);
    p.releaseResources();
    juce::AudioBuffer<float> mono (1, 256);
    mono.clear();
    mono.setSample (0, 10, 1.0f);
    p.processBlock (mono, midi);
    EXPECT_LT (mono.getSample (0, 10), 1.0f);
    EXPECT_EQ (p.getNeedleLevel (1), p.getNeedleLevel (0));
}

TEST_F (TarsenTest, TrimIsSmoothedAndAppliedOnlyWhenActive)
{
    auto& p = *processor;
    const auto constant = [] (int, long) { return 0.5f; };

    // Inactive: the audio passes bit for bit whatever the trim.
    p.setParameter (P::trimParameter, 0.0f);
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
    p.setParameter (P::trimParameter, 0.5f);
    p.prepareToPlay (48000.0, 512); // the gain starts at its target
    run (p, 48000.0, 0.05, 2, constant);
    ASSERT_EQ (p.getCurrentGain(), 1.0f);

    p.setParameter (P::activeParameter, 1.0f);
    p.setParameter (P::trimParameter, 0.0f);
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

TEST_F (TarsenTest, OverCountsConsecutiveSamplesUntilConsumed)
{
    auto& p = *processor;
    p.setMeterSetting (tarsen::overReferenceSetting, 0.333f); // -3 dBFS
    ASSERT_EQ (tarsen::settings().overCountLimit.get(), 3);

    const auto block = [&] (std::initializer_list<float> samples)
    {
        juce::AudioBuffer<float> buffer (2, (int) samples.size());
        juce::MidiBuffer midi;
        int i = 0;
        for (float s : samples)
        {
            buffer.setSample (0, i, s);
            buffer.setSample (1, i++, 0.1f);
        }
        p.processBlock (buffer, midi);
    };

    block ({ 0.9f, 0.9f, 0.1f });
    EXPECT_EQ (p.getOverCounter (0), 0.0);
    block ({ 0.9f, 0.9f, 0.9f, 0.1f, 0.1f });
    EXPECT_EQ (p.getOverCounter (0), 3.0);
    EXPECT_EQ (p.getOverCounter (1), 0.0);
    block ({ 0.1f });
    EXPECT_EQ (p.getOverCountLeft(), 3.0);

    // The display consumes it.
    p.setOverCountLeft (0.0);
    block ({ 0.1f });
    EXPECT_EQ (p.getOverCounter (0), 0.0);

    // With a display delay the next ring write takes it: the ring entry holds
    // N and the counter restarts.
    p.setParameter (P::lagTimeParameter, 0.005f);
    block ({ 0.9f, 0.9f, 0.9f, 0.9f });
    juce::AudioBuffer<float> quiet (2, 48);
    quiet.clear();
    juce::MidiBuffer midi;
    p.processBlock (quiet, midi);
    EXPECT_EQ (p.getOverCounter (0), 0.0);
    EXPECT_EQ (p.getRings().over[0][(size_t) p.getWriteIndex()], 3.0f);
}

TEST_F (TarsenTest, DelayRingsAreWrittenOnlyWhileADelayIsSet)
{
    auto& p = *processor;
    const auto signal = sine (1000.0, 48000.0, referencePeak);

    run (p, 48000.0, 0.1, 2, signal);
    EXPECT_EQ (p.getWriteIndex(), 0);
    EXPECT_EQ (p.getRings().needle[0][5], -0.05f); // as prepareToPlay left them

    p.setParameter (P::lagTimeParameter, 0.1f);
    run (p, 48000.0, 0.1, 2, signal);
    EXPECT_EQ (p.getWriteIndex(), 100); // one entry per millisecond
    EXPECT_EQ (p.getRings().needle[0][100], p.getNeedleLevel (0));
    EXPECT_EQ (p.getRings().hold[1][100], p.getHoldLevel (1));

    // Back to 0 ms: the rings keep their contents and the index stands.
    p.setParameter (P::lagTimeParameter, 0.0f);
    run (p, 48000.0, 0.1, 2, signal);
    EXPECT_EQ (p.getWriteIndex(), 100);

    // Writing resumes from where it stood.
    p.setParameter (P::lagTimeParameter, 0.5f);
    run (p, 48000.0, 0.01, 2, signal);
    EXPECT_EQ (p.getWriteIndex(), 110);
}

TEST_F (TarsenTest, ReleaseReturnsEveryMeterValueToRest)
{
    auto& p = *processor;
    p.setParameter (P::lagTimeParameter, 0.1f);
    run (p, 48000.0, 1.0, 2, sine (1000.0, 48000.0, 0.9f));
    ASSERT_GT (p.getNeedleLevel (0), 1.0f);

    p.releaseResources();
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (p.getNeedleLevel (ch), -0.05f);
        EXPECT_EQ (p.getHoldLevel (ch), -0.05f);
        EXPECT_EQ (p.getOverCounter (ch), 0.0);
    }
    EXPECT_EQ (p.getWriteIndex(), 0);
    EXPECT_EQ (p.getRings().needle[0][50], 0.0f);

    // prepareToPlay leaves the meter values running.
    run (p, 48000.0, 1.0, 2, sine (1000.0, 48000.0, 0.9f));
    const float level = p.getNeedleLevel (0);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getNeedleLevel (0), level);
    EXPECT_EQ (p.getRings().needle[0][50], -0.05f);
}

TEST_F (TarsenTest, ConstantOffsetDoesNotReachTheNeedle)
{
    auto& p = *processor;
    run (p, 48000.0, 8.0, 2, [] (int, long) { return 0.5f; });
    EXPECT_NEAR (p.getNeedleLevel (0), 0.0f, 0.01f);
}

TEST_F (TarsenTest, EmptyBlocksOnlyStampTheBlock)
{
    auto& p = *processor;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_EQ (p.getBlockDuration(), 0.0);
    EXPECT_GT (p.getBlockTime(), 0.0);
    EXPECT_EQ (p.getDisplayFraction (ZypTarsenAudioProcessor::nowSeconds() + 1.0), 0.0);

    juce::AudioBuffer<float> block (2, 480);
    block.clear();
    p.processBlock (block, midi);
    EXPECT_DOUBLE_EQ (p.getBlockDuration(), 0.01);
    EXPECT_NEAR (p.getDisplayFraction (p.getBlockTime() + 0.005), 0.5, 1.0e-9);
}

// Non-numbers in the audio must not break the meter's section choice.
TEST_F (TarsenTest, NotANumberInTheAudioIsSurvived)
{
    auto& p = *processor;
    run (p, 48000.0, 0.1, 2, [] (int, long i) { return i % 100 == 0 ? std::nanf ("") : 0.1f; });
    for (int ch = 0; ch < 2; ++ch)
    {
        const int index = p.getNeedleBank (ch).getCurrentIndex();
        EXPECT_GE (index, 0);
        EXPECT_LT (index, 16);
    }
}

// A setting changed through one instance reaches another at its next block.
TEST_F (TarsenTest, OtherInstancesFollowSettingChanges)
{
    ZypTarsenAudioProcessor other;
    other.prepareToPlay (48000.0, 512);

    processor->setMeterSetting (tarsen::oversamplingSetting, 1.0f);
    processor->setMeterSetting (tarsen::integrationSetting, 0.8f);
    EXPECT_EQ (other.getOversamplingFactor(), 0);

    run (other, 48000.0, 0.01, 2, [] (int, long) { return 0.0f; });
    EXPECT_EQ (other.getOversamplingFactor(), 4);
    EXPECT_EQ (other.getSamplesPerMs(), 192);
    EXPECT_EQ (other.getNeedleBank (0).getSection (0).getFrequency(), tarsen::settings().needleFrequency.get());
}
