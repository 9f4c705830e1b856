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
#include "PictureProbe.h"
#include "ZypResources.h"
#include "ludra/LudraLayout.h"

namespace
{
using namespace zyp;
using namespace zyp::test;
namespace ll = zyp::ludra::layout;

constexpr float referencePeak = 0.25118864f; // -12 dBFS: the default reference level

} // namespace

MeterWindow zyp::test::ludraWindow()
{
    return { "ludra",
             ZYP_LUDRA_VST3,
             ZYP_LUDRA_LV2,
             ZYP_LUDRA_LV2_URI,
             ll::pageWidth,
             decode (res::dravikmono2_png, res::dravikmono2_pngSize).convertedToFormat (juce::Image::RGB),
             decode (res::dravikmonoback_png, res::dravikmonoback_pngSize).convertedToFormat (juce::Image::RGB),
             { 11, 145, 104, 20 } };
}

namespace
{
class LudraWindowTest : public MeterWindowTest
{
public:
    LudraWindowTest() : MeterWindowTest (ludraWindow()) {}

protected:
    // The needle's tip, in pixels from where the needle law puts it.
    void expectNeedleAt (const juce::Image& page, double angle, const char* what)
    {
        const auto shown = needleAngle (page, window.front, ll::meter, ll::needle, angle, Print::lightOnDark);
        ASSERT_TRUE (shown.has_value()) << "no needle " << what;
        EXPECT_NEAR (ll::needle.needleOuterRadius * *shown, ll::needle.needleOuterRadius * angle, 2.0) << what;
    }
};
} // namespace

TEST_P (LudraWindowTest, NeedleFollowsTheAudioAndTheMeterTurnsRound)
{
    ASSERT_NE (plugin, nullptr);
    AudioThread audio (*plugin);
    audio.peak = referencePeak;
    const auto playing = openEditorAndSettle ("front");
    ASSERT_TRUE (playing.has_value());
    expectNeedleAt (*playing, ppmTestMarkAngle (window.front, ll::meter, ll::needle), "on the TEST mark");

    // Silence: the needle falls back to the lowest value within the return
    // time (24 dB in 2 seconds).
    audio.peak = 0.0f;
    runMessageLoop (3000);
    const auto silent = frontPage ("silent");
    ASSERT_TRUE (silent.has_value());
    expectNeedleAt (*silent, needle::ppmAngle (0.16f), "at rest");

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
