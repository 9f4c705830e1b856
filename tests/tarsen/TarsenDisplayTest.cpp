#include "MeterTraits.h"

using zyp::test::TarsenTest;
using P = ZypTarsenAudioProcessor;

namespace
{
// A loud second, then one quiet block: the needles fall during that block.
void loudThenQuiet (ZypTarsenAudioProcessor& p)
{
    run (p, 48000.0, 1.0, 2, [] (int, long i) { return 0.2f * (float) std::sin (i * 0.13); });
    juce::AudioBuffer<float> quiet (2, 4800);
    quiet.clear();
    juce::MidiBuffer midi;
    p.processBlock (quiet, midi);
}
} // namespace

TEST_F (TarsenTest, WithoutDelayARiseShowsAtOnceAndAFallIsInterpolated)
{
    auto& p = *processor;
    loudThenQuiet (p);
    const float now = p.getNeedleLevel (0);
    const float start = p.getMeterLevelLeft (0.0f);
    ASSERT_GT (start, now + 0.05f);

    EXPECT_FLOAT_EQ (p.getMeterLevelLeft (0.25f), 0.75f * start + 0.25f * now);
    EXPECT_FLOAT_EQ (p.getMeterLevelLeft (1.0f), now);
    EXPECT_LT (p.getMeterLevelLeft (2.0f), now); // no block came: it falls on
    EXPECT_FLOAT_EQ (p.getMeterLevelLeft (std::nanf ("")), start); // a bad fraction counts as 0

    // Rising from rest: the new value at once, whatever the fraction.
    p.releaseResources();
    run (p, 48000.0, 0.2, 2, [] (int, long i) { return 0.2f * (float) std::sin (i * 0.13); });
    for (const float f : { 0.0f, 0.3f, 5.0f })
        EXPECT_EQ (p.getMeterLevelRight (f), p.getNeedleLevel (1));
}

TEST_F (TarsenTest, InfinityHoldKeepsTheHighestDisplayedHold)
{
    auto& p = *processor;
    p.setParameter (P::holdParameter, 0.5f); // Infinity; both maxima cleared
    loudThenQuiet (p);
    const float peak = p.getHoldLevelLeft (0.0f);
    ASSERT_GT (peak, 0.5f);
    ASSERT_GT (p.getHoldLevelRight (0.0f), 0.5f);

    // Let the live hold fall far below the peak.
    p.setMeterSetting (zyp::tarsen::holdTimeSetting, 0.0f);
    p.prepareToPlay (48000.0, 512);
    run (p, 48000.0, 3.0, 2, [] (int, long) { return 0.0f; });
    ASSERT_LT (p.getHoldLevel (0), 0.1f);
    EXPECT_EQ (p.getHoldLevelLeft (1.0f), peak);
    EXPECT_EQ (p.getHoldLevelRight (1.0f), p.getHoldLevelRight (1.0f));
    EXPECT_GT (p.getHoldLevelRight (1.0f), 0.5f);

    // A click restarts the maximum at the needle; the audio thread's hold
    // follows at its next block.
    p.resetPeakHold (1.0f);
    zyp::test::block (p, {});
    EXPECT_EQ (p.getHoldLevel (0), p.getNeedleLevel (0));
    EXPECT_EQ (p.getHoldLevelLeft (1.0f), std::max (p.getNeedleLevel (0), p.getHoldLevel (0)));

    // Setting the hold parameter clears the maxima; a click then leaves the
    // hold at rest.
    p.setParameter (P::holdParameter, 0.5f);
    p.resetPeakHold (1.0f);
    zyp::test::block (p, {});
    EXPECT_EQ (p.getHoldLevel (0), -0.05f);
    EXPECT_EQ (p.getInfiniteHold (1), -0.05);
}

TEST_F (TarsenTest, RightInfiniteHoldAboveFullScaleRestarts)
{
    auto& p = *processor;
    p.setParameter (P::holdParameter, 0.5f);
    // 20 dB above the reference drives the needles far above 3.0.
    run (p, 48000.0, 1.0, 2, [] (int, long i) { return 0.9f * (float) std::sin (i * 0.13); });
    ASSERT_GT (p.getHoldLevel (0), 3.0f);

    const float left = p.getHoldLevelLeft (1.0f);
    const float right = p.getHoldLevelRight (1.0f);
    EXPECT_GT (left, 3.0f);
    EXPECT_GT (right, 3.0f);

    // Left keeps its maximum however high; right clears a maximum of 3.0 or
    // more before comparing, so it follows the live hold.
    p.releaseResources();
    run (p, 48000.0, 0.5, 2, [] (int, long i) { return 0.1f * (float) std::sin (i * 0.13); });
    EXPECT_EQ (p.getHoldLevelLeft (1.0f), left);
    EXPECT_LT (p.getHoldLevelRight (1.0f), 3.0f);
}

TEST_F (TarsenTest, ResetPeakHoldOutsideInfinityChangesNothing)
{
    auto& p = *processor;
    for (const float hold : { 0.0f, 1.0f })
    {
        p.setParameter (P::holdParameter, hold);
        run (p, 48000.0, 0.5, 2, [] (int, long i) { return 0.2f * (float) std::sin (i * 0.13); });
        const float before = p.getHoldLevel (0);
        p.resetPeakHold (0.5f);
        EXPECT_EQ (p.getHoldLevel (0), before);
    }
}

TEST_F (TarsenTest, OverValueWithoutDelayIsTheLiveCounter)
{
    auto& p = *processor;
    p.setOverCountLeft (4.0);
    EXPECT_EQ (p.getOverCountLeft(), 4.0);
    zyp::test::block (p, {}); // the audio thread's counter takes it at its next block
    EXPECT_EQ (p.getOverCounter (0), 4.0);
    EXPECT_EQ (p.getOverCountLeft(), 4.0);
    EXPECT_EQ (p.getOverCountRight(), 0.0);
}
