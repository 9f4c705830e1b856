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
#include "PictureProbe.h"
#include "ZypResources.h"
#include "kelvo/KelvoLayout.h"

namespace
{
using namespace zyp;
using namespace zyp::test;
namespace kl = zyp::kelvo::layout;

// The front as drawn without its moving parts: the face of the default
// backlight on the front picture.
juce::Image expectedFront()
{
    auto page = decode (res::tarsenmono2_png, res::tarsenmono2_pngSize).convertedToFormat (juce::Image::RGB);
    const auto faces = decode (res::png01003_png, res::png01003_pngSize);
    juce::Graphics g (page);
    g.drawImage (faces, kl::face.x, kl::face.y, kl::face.w, kl::face.h, 0, 2 * kl::face.h, kl::face.w, kl::face.h);
    return page;
}

} // namespace

MeterWindow zyp::test::kelvoWindow()
{
    return { "kelvo",
             ZYP_KELVO_VST3,
             ZYP_KELVO_LV2,
             ZYP_KELVO_LV2_URI,
             kl::pageWidth,
             expectedFront(),
             decode (res::tarsenmonoback_png, res::tarsenmonoback_pngSize).convertedToFormat (juce::Image::RGB),
             { 11, 145, 104, 20 } };
}

namespace
{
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
    audio.peak = 0.125893f; // -18 dBFS: the reference level
    openEditor();
    const std::vector<PageNeedle> needles { { kl::meter, kl::needle } };
    ASSERT_TRUE (expectNeedlesAt (needles, [this] (const PageNeedle& n) { return zeroVuMarkAngle (window.front, n.meter, n.geometry); },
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
