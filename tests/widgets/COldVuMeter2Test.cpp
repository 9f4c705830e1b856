/*
 * Exercises COldVuMeter2 through setValues (level, hold, hold mode, LED state), repaintChanged and
 * mouseDown, then checks the stored values, the rendered pixels, the recorded repaint regions and
 * the two reset flags. The fixture fixes the geometry, and needleIn scans an annulus of a rendered
 * image for needle pixels, optionally keeping only those a colour filter accepts. Repaint tests
 * rely on a fixed order: set the starting values, call repaintChanged, drain the recorder, then
 * set the new values and call repaintChanged again, so that only the change is recorded.
 */
#include "COldVuMeter2.h"
#include "WidgetTestSupport.h"
#include "ZypResources.h"

#include <cmath>
#include <limits>

using namespace zyp::test;
using zyp::COldVuMeter2;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
// An LED state that draws no LED frame (the LED test expects nothing for 2.0), used where a test
// looks only at needles.
constexpr float noLed = 2.0f;

// The front pages' geometry: pivot below the component, needle radii 3 and
// 134, hold radii 121 and 134, 250 x 116.
struct VuMeterFixture : ::testing::Test
{
    // The repaint bands and the LED area below are checked against these 250 x 116 bounds; the
    // clipping test shrinks them.
    VuMeterFixture() { meter.setBounds (0, 0, 250, 116); }

    // Scans around the pivot pixel centre (128.5, 155.5), which is where needle points turn for a
    // pivot given as (128, 155). Without a filter, every colour counts.
    static NeedlePixels needleIn (const juce::Image& image, double innerRadius, double outerRadius,
                                  bool (*wanted) (juce::Colour) = anyColour)
    {
        return needlePixels (image, { 128.5, 155.5 }, innerRadius, outerRadius, wanted);
    }

    // A pixel counts as red only with red above 150 and green below 60.
    static bool isRed (juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 60; }
    static bool isBlack (juce::Colour c) { return c.getRed() < 60; }

    COldVuMeter2 meter { 128.0f, 155.0f, 3.0f, 134.0f, 121.0f, 134.0f };
};

TEST_F (VuMeterFixture, StartsAtRestWithTheOverResetRequested)
{
    // The meter starts with level and hold at 0.05, and the over reset is already requested before
    // any click.
    EXPECT_FLOAT_EQ (meter.getLevel(), 0.05f);
    EXPECT_FLOAT_EQ (meter.getHold(), 0.05f);
    EXPECT_FALSE (meter.holdResetRequested);
    EXPECT_TRUE (meter.overResetRequested);

    // The LED shows its dark frame and the hold needle is hidden.
    const auto image = render (meter);
    // The LED area shows the strip's top 20 rows, which is the frame the LED test expects for
    // state -1.
    EXPECT_TRUE (sameRows (image, { 181, 90, 20, 20 }, decode (zyp::res::vuLED_png, zyp::res::vuLED_pngSize), { 0, 0, 20, 20 }));
    // No red pixels between radii 100 and 140, where the hold needle would be drawn.
    EXPECT_EQ (needleIn (image, 100, 140, isRed).coverage, 0.0);
}

TEST_F (VuMeterFixture, LimitsTheValuesItTakes)
{
    struct Row
    {
        float in;
        float level; // stored level
        float hold;  // stored hold for the same input
    };

    // Level and hold are both kept within -0.05 .. 3.0 (3.5 gives 3.0, -1 gives -0.05), and
    // infinities follow the same limits. A level that is not a number is stored as -0.5, while the
    // hold goes to -0.05.
    const Row rows[] = {
        { 0.7f, 0.7f, 0.7f },
        { 2.5f, 2.5f, 2.5f },           // kept; the needle is limited when drawn
        { 3.0f, 3.0f, 3.0f },
        { 3.5f, 3.0f, 3.0f },
        { infinity, 3.0f, 3.0f },
        { -0.05f, -0.05f, -0.05f },
        { -1.0f, -0.05f, -0.05f },
        { -infinity, -0.05f, -0.05f },
        { notANumber, -0.5f, -0.05f },  // level and hold differ here
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.in);
        // Hold mode 1 shows the hold, and the same input goes to both level and hold.
        meter.setValues (row.in, row.in, 1.0f, -1.0f);
        EXPECT_FLOAT_EQ (meter.getLevel(), row.level);
        EXPECT_FLOAT_EQ (meter.getHold(), row.hold);
    }
}

TEST_F (VuMeterFixture, DrawsTheNeedleOnTheVuLaw)
{
    struct Row
    {
        float level;
        double degrees;
    };

    const Row rows[] = {
        { 0.0f, 136.5 },
        { 1.0f, 77.75 },
        { -0.05f, 139.66 },
        { 2.5f, 40.93 }, // drawn at the end stop
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.level);
        meter.setValues (row.level, 0.0f, 0.0f, noLed);
        // Radii 60 .. 125 stay inside the needle's 3 .. 134, away from the pivot, where direction
        // is poorly defined.
        const auto needle = needleIn (render (meter), 60, 125);

        // A level of 2.5 is stored unchanged but is drawn at 40.93 degrees, the same angle as the
        // needle law's right stop.
        EXPECT_NEAR (needle.degrees, row.degrees, 0.15);
        EXPECT_NEAR (needle.outerRadius, 134.0, 1.5); // the needle ends at its outer radius
    }
}

TEST_F (VuMeterFixture, LevelThatIsNotANumberDrawsAtRest)
{
    // The NaN level is stored as -0.5, yet the picture must match the one for -0.05; the NaN hold
    // is hidden because hold mode is 0.
    meter.setValues (-0.05f, 0.0f, 0.0f, -1.0f);
    const auto atRest = render (meter);

    meter.setValues (notANumber, notANumber, 0.0f, -1.0f);
    EXPECT_TRUE (sameImages (render (meter), atRest));
}

TEST_F (VuMeterFixture, HoldNeedleIsRedBetweenItsRadiiWhileShown)
{
    // The level stays at rest so that only the hold needle is red; hold 1.0 stands at the 0 VU
    // angle of 77.75 degrees.
    meter.setValues (-0.05f, 1.0f, 1.0f, noLed);
    const auto shown = needleIn (render (meter), 100, 140, isRed);
    EXPECT_GT (shown.coverage, 0.0);
    EXPECT_NEAR (shown.degrees, 77.75, 0.3);
    EXPECT_NEAR (shown.outerRadius, 134.0, 1.5);
    EXPECT_EQ (needleIn (render (meter), 0, 119, isRed).coverage, 0.0); // starts at radius 121

    meter.setValues (-0.05f, 1.0f, 0.0f, noLed); // hold mode Off
    EXPECT_EQ (needleIn (render (meter), 0, 140, isRed).coverage, 0.0);
}

TEST_F (VuMeterFixture, LedShowsTheFrameOfItsState)
{
    const auto led = decode (zyp::res::vuLED_png, zyp::res::vuLED_pngSize);
    const juce::Rectangle<int> ledArea { 181, 90, 20, 20 };

    struct Row
    {
        float state;
        int sourceY; // -1: no LED
    };

    // The LED strip stacks 20-pixel frames: state -1 uses y 0, state 0 uses y 20, and state 1 uses
    // y 40. Other states, such as 0.5 and 2.0, draw no frame.
    const Row rows[] = { { 1.0f, 40 }, { 0.0f, 20 }, { -1.0f, 0 }, { 0.5f, -1 }, { 2.0f, -1 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.state);
        meter.setValues (-0.05f, 0.0f, 0.0f, row.state);
        EXPECT_TRUE (showsLedFrame (render (meter), ledArea, led, row.sourceY));
    }
}

TEST_F (VuMeterFixture, RepaintsOnlyTheBandsTheNeedlesCrossedAndTheLed)
{
    auto& recorder = RepaintRecorder::attachTo (meter);
    const juce::Rectangle<int> led { 181, 90, 20, 20 };
    // Needle positions fall into three bands. In these rows, below 0.5 is low, 0.5 up to double
    // 1.1 is middle, and above that is high. When the start and end lie in different bands, the
    // wide band is requested.
    const juce::Rectangle<int> low { 18, 20, 122, 96 }, high { 130, 20, 103, 96 },
        middle { 70, 20, 110, 96 }, wide { 20, 20, 220, 96 };

    struct Row
    {
        float from, to;
        juce::Rectangle<int> band;
    };

    const Row rows[] = {
        { 0.3f, 0.4f, low },
        { 0.3f, 1.2f, wide },
        { 0.9f, 1.2f, wide },
        { 1.2f, 1.3f, high },
        { 0.6f, 1.0f, middle },
        { 0.5f, 0.5f, middle },      // 0.5 belongs to the middle band
        { 0.49f, 0.5f, wide },
        { 1.1f, 1.3f, high },        // single-precision 1.1 is above the double 1.1
        { 1.0999f, 1.3f, wide },
        { -0.5f, 0.2f, low },        // a level that was not a number
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.from) + " to " + juce::String (row.to));

        // Needle only (hold hidden).
        meter.setValues (row.from, 0.0f, 0.0f, -1.0f);
        // The first repaintChanged and take() clear whatever the earlier row or the value change
        // left behind.
        meter.repaintChanged();
        recorder.take();
        meter.setValues (row.to, 0.0f, 0.0f, -1.0f);
        meter.repaintChanged();
        // Each repaintChanged requests the needle band first and the LED area last.
        EXPECT_EQ (recorder.take(), (std::vector<juce::Rectangle<int>> { row.band, led }));

        // Hold needle shown, moving the same way; the needle stays put.
        meter.setValues (0.3f, row.from, 1.0f, -1.0f);
        meter.repaintChanged();
        recorder.take();
        meter.setValues (0.3f, row.to, 1.0f, -1.0f);
        meter.repaintChanged();
        // With the hold shown, the needle's band (low, for 0.3) is still requested, followed by
        // the hold's band and then the LED area.
        EXPECT_EQ (recorder.take(), (std::vector<juce::Rectangle<int>> { low, row.band, led }));
    }
}

TEST_F (VuMeterFixture, HiddenHoldIsNotRepaintedButItsPreviousValueFollows)
{
    auto& recorder = RepaintRecorder::attachTo (meter);
    const juce::Rectangle<int> led { 181, 90, 20, 20 }, low { 18, 20, 122, 96 }, high { 130, 20, 103, 96 };

    meter.setValues (0.3f, 0.3f, 0.0f, -1.0f);
    meter.repaintChanged();
    meter.setValues (0.3f, 1.2f, 0.0f, -1.0f);
    meter.repaintChanged();
    // Two calls with the hold hidden each record only the needle's low band and the LED area, even
    // though the hold jumped to 1.2.
    EXPECT_EQ (recorder.take(), (std::vector<juce::Rectangle<int>> { low, led, low, led }));

    // Shown again: the hold moved from 1.2 (not 0.3) to 1.3.
    meter.setValues (0.3f, 1.3f, 1.0f, -1.0f);
    meter.repaintChanged();
    // The hold's band is high because its previous value was updated to 1.2 while hidden. With 0.3
    // as the previous value, this would be wide.
    EXPECT_EQ (recorder.take(), (std::vector<juce::Rectangle<int>> { low, high, led }));
}

TEST_F (VuMeterFixture, RepaintRegionsAreClippedToTheBounds)
{
    auto& recorder = RepaintRecorder::attachTo (meter);

    // Resizing queues its own repaint, which take() drains.
    meter.setSize (200, 100);
    recorder.take();
    meter.setValues (0.3f, 0.0f, 0.0f, -1.0f);
    meter.repaintChanged();
    meter.setValues (1.2f, 0.0f, 0.0f, -1.0f);
    meter.repaintChanged();
    // Regions are intersected with the 200 x 100 bounds. For example, low {18,20,122,96} becomes
    // height 80, since 20 + 80 = 100, and the LED area {181,90,20,20} becomes 19 x 10.
    EXPECT_EQ (recorder.take(), (std::vector<juce::Rectangle<int>> { { 18, 20, 122, 80 }, { 181, 90, 19, 10 },
                                                                    { 20, 20, 180, 80 }, { 181, 90, 19, 10 } }));

    // Nothing of a region left: nothing asked for.
    meter.setSize (15, 15);
    recorder.take();
    meter.setValues (0.3f, 0.0f, 0.0f, -1.0f);
    meter.repaintChanged();
    // At 15 x 15, both the low band (starting at y 20) and the LED area lie outside, and empty
    // intersections are not requested.
    EXPECT_TRUE (recorder.take().empty());
}

TEST_F (VuMeterFixture, AnyClickRequestsHoldAndOverReset)
{
    struct Row
    {
        juce::ModifierKeys button;
        float x, y;
    };

    const Row rows[] = {
        { juce::ModifierKeys::leftButtonModifier, 125.0f, 60.0f },
        { juce::ModifierKeys::rightButtonModifier, 1.0f, 1.0f },
        { juce::ModifierKeys::middleButtonModifier, 249.0f, 115.0f },
    };

    for (const auto& row : rows)
    {
        // The flags are public fields, so each row clears them before clicking.
        meter.holdResetRequested = false;
        meter.overResetRequested = false;

        // Left, right and middle buttons, at points near corners and at the centre, all set both
        // flags.
        meter.mouseDown (mouseAt (meter, row.x, row.y, row.button));
        EXPECT_TRUE (meter.holdResetRequested);
        EXPECT_TRUE (meter.overResetRequested);

        meter.mouseDown (mouseAt (meter, row.x, row.y, row.button)); // a second click changes nothing
        EXPECT_TRUE (meter.holdResetRequested);
        EXPECT_TRUE (meter.overResetRequested);
    }
}
} // namespace
