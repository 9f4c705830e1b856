// Real windows on a private X server. The JUCE test host loads the built
// Dravik VST3 and LV2, opens the editor in a window while an audio thread
// plays into the plug-in, and reads the meter from snapshots of the screen:
// the needles stand on the TEST mark for a sine at the reference level and
// fall back to their rest in silence, an over lights both LEDs, which stay
// lit until a click on a meter, and a click below the meters turns the meter
// round. The Standalone Dravik starts and shows its window, and a trim value
// typed into it in grey. The snapshots go to $ZYP_TEST_OUTPUT/window.

#include "WindowTestSupport.h"

#include "NeedleLaw.h"
#include "PictureProbe.h"
#include "ZypResources.h"
#include "dravik/DravikLayout.h"

namespace
{
using namespace zyp;
using namespace zyp::test;
namespace dl = zyp::dravik::layout;

class DravikWindowTest : public MeterWindowTest
{
public:
    DravikWindowTest() : MeterWindowTest (dravikWindow()) {}

protected:
    const std::vector<PageNeedle>& needles = window.needles;

    // Which frame of the LED sprite (0 dark, 1 held, 2 lit) each meter's LED
    // square looks most like.
    std::vector<int> ledFrames (const juce::Image& page) const
    {
        const auto sprite = decode (res::ppmLED_png, res::ppmLED_pngSize).convertedToFormat (juce::Image::RGB);
        std::vector<int> frames;

        for (const auto& meter : { dl::leftMeter, dl::rightMeter })
        {
            const juce::Point<int> led (meter.x + layout::ppmMeterLed.x, meter.y + layout::ppmMeterLed.y);
            int best = -1;
            double bestDifference = 1.0e9;
            for (int frame = 0; frame < 3; ++frame)
            {
                const juce::Rectangle<int> source (0, frame * 20, 20, 20);
                if (const double d = meanDifference (page, led - source.getPosition(), sprite, source); d < bestDifference)
                {
                    bestDifference = d;
                    best = frame;
                }
            }
            frames.push_back (best);
        }

        return frames;
    }
};
} // namespace

TEST_P (DravikWindowTest, NeedlesFollowTheAudioTheLedsShowOversAndTheMeterTurnsRound)
{
    ASSERT_NE (plugin, nullptr);
    AudioThread audio (*plugin);
    audio.peak = window.referencePeak;
    openEditor();
    const auto playing = expectNeedlesAt (needles, [this] (const PageNeedle& n) { return referenceMarkAngle (window, n); },
                                          "front", "from the TEST mark");
    ASSERT_TRUE (playing.has_value());
    EXPECT_EQ (ledFrames (*playing), (std::vector<int> { 0, 0 })) << "no over at the reference level";

    // Silence: both needles fall back to the lowest value (24 dB in the
    // return time of 2 seconds).
    audio.peak = 0.0f;
    ASSERT_TRUE (expectNeedlesAt (needles, [] (const PageNeedle&) { return needle::ppmAngle (0.16f); }, "silent", "from their rest"));

    // Half a decibel above full scale: both over LEDs light, and stay on,
    // dimmed, once the audio is quiet again.
    audio.peak = 1.06f;
    EXPECT_TRUE (runMessageLoopUntil ([this] { return ledFrames (pageShot()) == std::vector<int> { 2, 2 }; }, patience)) << "no over shown";
    save (pageShot(), "over");
    audio.peak = 0.0f;
    EXPECT_TRUE (runMessageLoopUntil ([this] { return ledFrames (pageShot()) == std::vector<int> { 1, 1 }; }, patience)) << "the overs are not held";

    // A click on a meter puts both out.
    xServer().click (pageOrigin + juce::Point<int> (dl::leftMeter.x + 60, dl::leftMeter.y + 60));
    EXPECT_TRUE (runMessageLoopUntil ([this] { return ledFrames (pageShot()) == std::vector<int> { 0, 0 }; }, patience)) << "the overs stay";

    // A click on the name plate shows the settings on the back; a click
    // between the knobs turns it back.
    expectTurnsRoundAndBack ({ 270, 155 }, { 330, 150 });
}

// A display delay shows an over as late as the delay, however short the
// over: a burst of a millisecond above full scale lights both LEDs once it
// has come due (for one tick), then they stay on, dimmed.
TEST_P (DravikWindowTest, AShortOverLightsTheLedsWithADisplayDelay)
{
    ASSERT_NE (plugin, nullptr);
    AudioThread audio (*plugin);
    openEditor();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return frontPage ("quiet").has_value(); }, patience)) << "no front page";
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ledFrames (pageShot()) == std::vector<int> { 0, 0 }; }, patience)) << "an over before the test";

    auto* delay = findParameter ("Latency Compensation");
    ASSERT_NE (delay, nullptr);
    delay->setValueNotifyingHost (0.3f); // 300 ms

    // Lit for one tick, then on, dimmed: either shows the over.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return audio.burst (1.06f, 48); }, patience));
    juce::Image shown;
    EXPECT_TRUE (runMessageLoopUntil ([&]
    {
        shown = pageShot();
        const auto frames = ledFrames (shown);
        return frames[0] >= 1 && frames[1] >= 1;
    }, patience)) << "the delayed over is not shown";
    save (shown, "delayed-over");
    EXPECT_TRUE (runMessageLoopUntil ([this] { return ledFrames (pageShot()) == std::vector<int> { 1, 1 }; }, patience))
        << "the overs are not held";
}

TEST_P (DravikWindowTest, EditorOpensAndClosesWhileTheAudioRuns)
{
    expectOpensAndClosesWhileTheAudioRuns();
}

INSTANTIATE_TEST_SUITE_P (Formats, DravikWindowTest, ::testing::Values (Format::vst3, Format::lv2), formatName);

TEST (DravikStandalone, StartsAndShowsItsWindow)
{
    expectStandaloneShowsItsWindow (ZYP_DRAVIK_STANDALONE, "ZYP DRAVIK", dravikWindow());
}

TEST (DravikStandalone, TrimValueTypedInShowsInGrey)
{
    expectStandaloneTypesTheTrimInGrey (ZYP_DRAVIK_STANDALONE, "ZYP DRAVIK", dravikWindow());
}
