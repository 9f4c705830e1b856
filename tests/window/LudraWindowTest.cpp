// Real windows on a private X server. The JUCE test host loads the built
// Ludra VST3 and LV2, opens the editor in a window while an audio thread
// plays into the plug-in, and reads the meter from snapshots of the screen:
// the needle stands on the TEST mark for a sine at the reference level and
// falls back to its rest in silence; a click on the name plate shows the
// settings on the back, and a click on the back turns the meter round again.
// The Standalone Ludra starts and shows its window, and a trim value typed
// into it in grey. The snapshots go to
// $ZYP_TEST_OUTPUT/window.

#include "WindowTestSupport.h"

#include "NeedleLaw.h"

namespace
{
using namespace zyp;
using namespace zyp::test;

class LudraWindowTest : public MeterWindowTest
{
public:
    LudraWindowTest() : MeterWindowTest (ludraWindow()) {}
};
} // namespace

TEST_P (LudraWindowTest, NeedleFollowsTheAudioAndTheMeterTurnsRound)
{
    ASSERT_NE (plugin, nullptr);
    AudioThread audio (*plugin);
    audio.peak = window.referencePeak;
    openEditor();
    const auto& needles = window.needles;
    ASSERT_TRUE (expectNeedlesAt (needles, [this] (const PageNeedle& n) { return referenceMarkAngle (window, n); },
                                  "front", "from the TEST mark"));

    // Silence: the needle falls back to the lowest value (24 dB in the
    // return time of 2 seconds).
    audio.peak = 0.0f;
    ASSERT_TRUE (expectNeedlesAt (needles, [] (const PageNeedle&) { return needle::ppmAngle (0.16f); }, "silent", "from its rest"));

    // A click on the name plate shows the settings on the back; a click
    // anywhere on the back turns it round.
    expectTurnsRoundAndBack ({ 60, 155 }, { 250, 60 });
}

TEST_P (LudraWindowTest, EditorOpensAndClosesWhileTheAudioRuns)
{
    expectOpensAndClosesWhileTheAudioRuns();
}

INSTANTIATE_TEST_SUITE_P (Formats, LudraWindowTest, ::testing::Values (Format::vst3, Format::lv2), formatName);

TEST (LudraStandalone, StartsAndShowsItsWindow)
{
    expectStandaloneShowsItsWindow (ZYP_LUDRA_STANDALONE, "ZYP LUDRA", ludraWindow());
}

TEST (LudraStandalone, TrimValueTypedInShowsInGrey)
{
    expectStandaloneTypesTheTrimInGrey (ZYP_LUDRA_STANDALONE, "ZYP LUDRA", ludraWindow());
}
