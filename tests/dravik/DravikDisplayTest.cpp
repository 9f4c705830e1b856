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

    // A reset restarts the maximum at the envelope (the audio thread's hold
    // at its next block).
    p.resetPeakHold();
    zyp::test::block (p, {});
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
