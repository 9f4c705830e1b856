// Real windows on a private X server. The JUCE test host loads the built
// Kelvo VST3 and LV2, opens the editor in a window while an audio thread
// plays into the plug-in, and reads the meter from snapshots of the screen:
// the needle stands on the 0 VU mark for a sine at the reference level and
// rests on the left in silence; a click on the name plate shows the settings
// on the back, and a click on the back turns the meter round again; a track
// label typed past its width is shown whole by a new window. The Standalone
// Kelvo starts and shows its window, and a trim value typed into it in grey.
// The snapshots go to $ZYP_TEST_OUTPUT/window.

#include "WindowTestSupport.h"

#include "NeedleLaw.h"

namespace
{
using namespace zyp;
using namespace zyp::test;

class KelvoWindowTest : public MeterWindowTest
{
public:
    KelvoWindowTest() : MeterWindowTest (kelvoWindow()) {}
};
} // namespace

TEST_P (KelvoWindowTest, NeedleFollowsTheAudioAndTheMeterTurnsRound)
{
    ASSERT_NE (plugin, nullptr);
    AudioThread audio (*plugin);
    audio.peak = window.referencePeak;
    openEditor();
    const auto& needles = window.needles;
    ASSERT_TRUE (expectNeedlesAt (needles, [this] (const PageNeedle& n) { return referenceMarkAngle (window, n); },
                                  "front", "from the 0 VU mark"));

    audio.peak = 0.0f;
    ASSERT_TRUE (expectNeedlesAt (needles, [] (const PageNeedle&) { return needle::vuAngle (0.0f); }, "silent", "from its rest"));

    // A click on the name plate shows the settings on the back; a click
    // anywhere on the back turns it round.
    expectTurnsRoundAndBack ({ 60, 155 }, { 250, 60 });
}

TEST_P (KelvoWindowTest, EditorOpensAndClosesWhileTheAudioRuns)
{
    expectOpensAndClosesWhileTheAudioRuns();
}

INSTANTIATE_TEST_SUITE_P (Formats, KelvoWindowTest, ::testing::Values (Format::vst3, Format::lv2), formatName);

// The track label, typed past its width in the tall window, is the label a
// new window shows. Through the VST3 alone: JUCE's LV2 host at times leaves
// its window around the plug-in's view at the size it first had, so the
// view's tall part stays hidden.
namespace
{
class KelvoWindowLabel : public KelvoWindowTest
{
};
} // namespace

TEST_P (KelvoWindowLabel, ATypedLabelIsShownWholeByANewWindow)
{
    expectATypedLabelIsShownWholeByANewWindow ("Backing Vocals Left DoubleXYZ");
}

INSTANTIATE_TEST_SUITE_P (Formats, KelvoWindowLabel, ::testing::Values (Format::vst3), formatName);

TEST (KelvoStandalone, StartsAndShowsItsWindow)
{
    expectStandaloneShowsItsWindow (ZYP_KELVO_STANDALONE, "ZYP KELVO", kelvoWindow());
}

TEST (KelvoStandalone, TrimValueTypedInShowsInGrey)
{
    expectStandaloneTypesTheTrimInGrey (ZYP_KELVO_STANDALONE, "ZYP KELVO", kelvoWindow());
}
