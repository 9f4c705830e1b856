// The compact VU meter's one needle: the mean of the rectified channels, its
// display and its hold.

#include "MeterTraits.h"

using zyp::test::KelvoTest;
using P = ZypKelvoAudioProcessor;
namespace kelvo = zyp::kelvo;

// The over threshold is compared with the level in single precision: a
// level that rounds up to the threshold counts.
TEST (KelvoOvers, ThresholdComparedInSinglePrecision)
{
    namespace dsp = zyp::dsp;
    const std::array<double, 1> level { 0.5 - 1.0e-12 };
    const std::array<float, 1> needle { 0.1f };
    std::array<dsp::OverCounter<double>, 1> overs {};
    std::array<dsp::PeakHold<float, float, true>, 1> holds {};
    dsp::DisplayDelayRings<1> rings;
    const dsp::OverAndRingSettings s { 0.5, 3.0, false };

    dsp::countOversHoldAndWriteRings<1, true, false> (&level, &needle, 1, overs, holds, 10.0f, 0.1, s, rings);
    EXPECT_EQ (overs[0].count, 1.0);
    dsp::countOversHoldAndWriteRings<1, false, false> (&level, &needle, 1, overs, holds, 10.0f, 0.1, s, rings);
    EXPECT_EQ (overs[0].count, 0.0);
}

TEST_F (KelvoTest, DisplayFollowsTheNeedleAndTheRings)
{
    auto& p = *processor;
    run (p, 48000.0, 1.0, 2, [] (int, long i) { return 0.2f * (float) std::sin (i * 0.13); });
    juce::AudioBuffer<float> quiet (2, 4800);
    quiet.clear();
    juce::MidiBuffer midi;
    p.processBlock (quiet, midi);

    const float now = p.getNeedleLevel();
    const float start = p.getMeterLevel (0.0f);
    ASSERT_GT (start, now + 0.05f);
    EXPECT_FLOAT_EQ (p.getMeterLevel (0.25f), 0.75f * start + 0.25f * now);

    p.setParameter (P::latencyParameter, 0.01f);
    run (p, 48000.0, 0.2, 2, [] (int, long i) { return i < 4800 ? 0.2f * (float) std::sin (i * 0.13) : 0.0f; });
    p.updateLatencyReadIndex();
    ASSERT_EQ (p.getReadIndex(), 190);
    const auto& rings = p.getRings();
    EXPECT_FLOAT_EQ (p.getMeterLevel (0.5f), 0.5f * rings.needle[0][189] + 0.5f * rings.needle[0][190]);
    p.setOverCount (2.0);
    EXPECT_EQ (rings.over[0][190], 2.0f);
    EXPECT_EQ (p.getOverCount(), 2.0);
}

// Infinity: the highest displayed hold, without a range check; setting any
// other mode clears it, a click restarts it at the needle.
TEST_F (KelvoTest, InfinityHoldAndItsReset)
{
    auto& p = *processor;
    p.setParameter (P::holdParameter, 0.5f);
    EXPECT_EQ (p.getInfiniteHold(), 0.0); // as constructed: Infinity keeps it
    p.setParameter (P::holdParameter, 0.0f);
    EXPECT_EQ (p.getInfiniteHold(), -0.05);
    p.setParameter (P::holdParameter, 0.5f);

    // 20 dB above the reference drives the needle far above 3.0.
    run (p, 48000.0, 1.0, 2, [] (int, long i) { return 0.9f * (float) std::sin (i * 0.13); });
    const float peak = p.getHoldLevel (1.0f);
    ASSERT_GT (peak, 3.0f);
    p.setMeterSetting (kelvo::holdTimeSetting, 0.0f);
    run (p, 48000.0, 3.0, 2, [] (int, long) { return 0.0f; });
    EXPECT_EQ (p.getHoldLevel (1.0f), peak);

    p.resetPeakHold (1.0f);
    zyp::test::block (p, {}); // the audio thread's hold follows at its next block
    EXPECT_EQ (p.getPeakHoldLevel(), p.getNeedleLevel());

    // A cleared maximum stays cleared and takes the hold to rest.
    p.setParameter (P::holdParameter, 1.0f);
    p.setParameter (P::holdParameter, 0.5f);
    p.resetPeakHold (1.0f);
    zyp::test::block (p, {});
    EXPECT_EQ (p.getPeakHoldLevel(), -0.05f);

    // Outside Infinity a click changes nothing.
    p.setParameter (P::holdParameter, 1.0f);
    run (p, 48000.0, 0.2, 2, [] (int, long i) { return 0.2f * (float) std::sin (i * 0.13); });
    const float hold = p.getPeakHoldLevel();
    p.resetPeakHold (0.5f);
    EXPECT_EQ (p.getPeakHoldLevel(), hold);
}

// Kelvo rounds the hold step in single precision: just below 0.25 is already
// Infinity.
TEST_F (KelvoTest, HoldStepInSinglePrecision)
{
    processor->setParameter (P::holdParameter, 0.24999999f);
    EXPECT_EQ (processor->getParameterText (P::holdParameter), "Infinity");
    EXPECT_EQ (processor->getParameterName (9), " ");
}
