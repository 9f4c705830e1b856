#include "MeterTraits.h"

using zyp::test::DravikTest;
using P = ZypDravikAudioProcessor;

namespace
{
// A loud half second, then one quiet block: the envelopes fall during it.
void loudThenQuiet (P& p)
{
    run (p, 48000.0, 0.5, 2, [] (int, long i) { return 0.4f * (float) std::sin (i * 0.13); });
    juce::AudioBuffer<float> quiet (2, 4800);
    quiet.clear();
    juce::MidiBuffer midi;
    p.processBlock (quiet, midi);
}
} // namespace

TEST_F (DravikTest, WithoutDelayARiseShowsAtOnceAndAFallIsInterpolated)
{
    auto& p = *processor;
    loudThenQuiet (p);
    const double now = p.getEnvelope (0);
    const float start = p.getMeterLevelLeft (0.0f);
    ASSERT_GT (start, now + 0.05);

    // The first product in single precision, the sum in double.
    EXPECT_EQ (p.getMeterLevelLeft (0.25f), (float) ((double) (0.75f * start) + 0.25 * now));
    EXPECT_FLOAT_EQ (p.getMeterLevelLeft (1.0f), (float) now);
    EXPECT_LT (p.getMeterLevelLeft (2.0f), (float) now);
    EXPECT_EQ (p.getMeterLevelLeft (std::nanf ("")), start);

    p.releaseResources();
    run (p, 48000.0, 0.05, 2, [] (int, long i) { return 0.4f * (float) std::sin (i * 0.13); });
    for (const float f : { 0.0f, 0.3f, 5.0f })
        EXPECT_EQ (p.getMeterLevelRight (f), (float) p.getEnvelope (1));
}

TEST_F (DravikTest, WithADelayTheRingsAreRead)
{
    auto& p = *processor;
    p.setParameter (P::latencyParameter, 0.01f);
    run (p, 48000.0, 0.2, 2, [] (int, long i) { return i < 4800 ? 0.4f * (float) std::sin (i * 0.13) : 0.0f; });
    ASSERT_EQ (p.getWriteIndex(), 200);

    p.updateLatencyReadIndex();
    EXPECT_EQ (p.getReadIndex(), 190);
    const auto& rings = p.getRings();
    const float current = rings.needle[0][190], previous = rings.needle[0][189];
    ASSERT_LT (current, previous);
    EXPECT_FLOAT_EQ (p.getMeterLevelLeft (0.5f), 0.5f * previous + 0.5f * current);
    EXPECT_EQ (p.getHoldLevelRight (0.0f), std::max (rings.hold[1][189], rings.hold[1][190]));

    EXPECT_EQ (p.getOverCountRight(), (double) rings.over[1][190]);
    p.setOverCountRight (2.0);
    EXPECT_EQ (rings.over[1][190], 2.0f);
    EXPECT_EQ (p.getOverCounter (1), 0.0);

    // 1000 ms reads 999 entries back; read index 0 compares with entry 1000.
    p.setParameter (P::latencyParameter, 1.0f);
    p.updateLatencyReadIndex();
    EXPECT_EQ (p.getReadIndex(), 202);
    p.setParameter (P::latencyParameter, 0.2f);
    p.updateLatencyReadIndex();
    ASSERT_EQ (p.getReadIndex(), 0);
    EXPECT_FLOAT_EQ (p.getMeterLevelLeft (0.0f), std::max (rings.needle[0][0], rings.needle[0][1000]));
}

TEST_F (DravikTest, InfinityHoldKeepsTheHighestDisplayedHold)
{
    auto& p = *processor;
    p.setParameter (P::holdParameter, 0.5f);
    p.setMeterSetting (zyp::dravik::holdTimeSetting, 0.0f); // 100 ms
    loudThenQuiet (p);
    const float peak = p.getHoldLevelLeft (0.0f);
    ASSERT_GT (peak, 1.0f);

    run (p, 48000.0, 3.0, 2, [] (int, long) { return 0.0f; });
    ASSERT_LT (p.getHoldLevel (0), 0.5 * peak);
    EXPECT_EQ (p.getHoldLevelLeft (1.0f), peak);
    EXPECT_EQ (p.getInfiniteHold (0), (double) peak);

    // A reset restarts the maximum at the envelope.
    p.resetPeakHold();
    EXPECT_EQ (p.getHoldLevel (0), p.getEnvelope (0));
    EXPECT_EQ (p.getHoldLevelLeft (1.0f), (float) p.getEnvelope (0));

    // In On mode the hold decays and the maximum is left alone.
    p.setParameter (P::holdParameter, 1.0f);
    const double infinite = p.getInfiniteHold (1);
    run (p, 48000.0, 0.2, 2, [] (int, long i) { return 0.4f * (float) std::sin (i * 0.13); });
    run (p, 48000.0, 0.5, 2, [] (int, long) { return 0.0f; });
    EXPECT_EQ (p.getHoldLevelRight (1.0f), (float) p.getHoldLevel (1));
    EXPECT_EQ (p.getInfiniteHold (1), infinite);
}
