// The PPM needle meter as the full PPM meter's front page places its left
// meter: 250 x 115, pivot (126, 149.8) below the component, needle radii 3
// and 121, hold radii 108 and 121.

#include "COldPpmMeter2.h"
#include "WidgetTestSupport.h"
#include "ZypResources.h"

#include <limits>

using namespace zyp::test;
using zyp::COldPpmMeter2;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float noLed = 2.0f;
const juce::Rectangle<int> ledArea { 210, 14, 20, 20 };

struct PpmMeterFixture : ::testing::Test
{
    PpmMeterFixture() { meter.setBounds (0, 0, 250, 115); }

    NeedlePixels needleIn (double innerRadius, double outerRadius, bool (*wanted) (juce::Colour) = anyColour)
    {
        return needlePixels (render (meter), { 126.5, 150.3 }, innerRadius, outerRadius, wanted);
    }

    static bool isRed (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60; }
    static bool isNeedleColour (juce::Colour c) { return c.getGreen() > 150; }

    COldPpmMeter2 meter { 126.0f, 149.8f, 3.0f, 121.0f, 108.0f, 121.0f };
};

TEST_F (PpmMeterFixture, StartsNearRestWithADarkLedAndNoHoldNeedle)
{
    EXPECT_EQ (meter.getLevel(), 0.19f);
    EXPECT_EQ (meter.getHold(), 0.19f);
    EXPECT_EQ (meter.getLedState(), -1.0f);
    EXPECT_FALSE (meter.isHoldVisible());
    EXPECT_FALSE (meter.holdResetRequested);
    EXPECT_FALSE (meter.overResetRequested);

    const auto image = render (meter);
    EXPECT_TRUE (sameRows (image, ledArea, decode (zyp::res::ppmLED_png, zyp::res::ppmLED_pngSize), { 0, 0, 20, 20 }));
    EXPECT_EQ (needlePixels (image, { 126.5, 150.3 }, 100, 125, isRed).coverage, 0.0);
}

TEST_F (PpmMeterFixture, LimitsLevelAndHoldToTheScale)
{
    const struct
    {
        float in, stored;
    } rows[] = {
        { 1.0f, 1.0f },
        { 6.25f, 6.25f }, // kept; the needle stops at 30 degrees when drawn
        { 32.0f, 32.0f },
        { 33.0f, 32.0f },
        { infinity, 32.0f },
        { 0.16f, 0.16f },
        { 0.1f, 0.16f },
        { 0.0f, 0.16f },
        { -1.0f, 0.16f },
        { -infinity, 0.16f },
        { notANumber, 0.16f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.in);
        meter.setValues (row.in, -1.0f, row.in);
        EXPECT_EQ (meter.getLevel(), row.stored);
        EXPECT_EQ (meter.getHold(), row.stored);
    }

    // The lower limit is the single-precision 0.16.
    EXPECT_EQ ((double) meter.getLevel(), 0.1599999964237213);
}

TEST_F (PpmMeterFixture, DrawsBothNeedlesOnThePpmLaw)
{
    const struct
    {
        float value;
        double degrees;
    } rows[] = {
        { 1.0f, 89.69 },   // the reference level
        { 0.16f, 149.38 }, // the lowest value, just short of the left stop
        { 0.1f, 149.38 },
        { 6.25f, 30.0 },   // the right stop
        { 32.0f, 30.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        meter.setDisplayValues (row.value, row.value, 0.0f, noLed);
        const auto needle = needleIn (75, 118, isNeedleColour);
        EXPECT_NEAR (needle.degrees, row.degrees, 0.15);
        EXPECT_NEAR (needle.outerRadius, 121.0, 1.5);
        EXPECT_EQ (needleIn (0, 130, isRed).coverage, 0.0) << "hold mode Off hides the hold needle";

        // The hold needle is drawn over the needle's tip.
        meter.setDisplayValues (row.value, row.value, 1.0f, noLed);
        EXPECT_TRUE (meter.isHoldVisible());
        const auto hold = needleIn (108, 121, isRed);
        EXPECT_NEAR (hold.degrees, row.degrees, 0.3);
        EXPECT_EQ (needleIn (0, 106, isRed).coverage, 0.0) << "the hold needle starts at radius 108";
    }
}

TEST_F (PpmMeterFixture, LedStateIsTruncatedAndChoosesTheFrame)
{
    const auto led = decode (zyp::res::ppmLED_png, zyp::res::ppmLED_pngSize);

    const struct
    {
        float given, stored;
        int sourceY; // -1: no LED
    } rows[] = {
        { 1.0f, 1.0f, 40 },  { 0.0f, 0.0f, 20 }, { -1.0f, -1.0f, 0 }, { 0.5f, 0.0f, 20 },
        { 1.9f, 1.0f, 40 },  { -1.5f, -1.0f, 0 }, { 2.0f, 2.0f, -1 }, { -3.0f, 2.0f, -1 },
        { notANumber, 2.0f, -1 }, { 1.0e12f, 2.0f, -1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.given);
        meter.setValues (1.0f, row.given, 1.0f);
        EXPECT_EQ (meter.getLedState(), row.stored);

        EXPECT_TRUE (showsLedFrame (render (meter), ledArea, led, row.sourceY));
    }
}

TEST_F (PpmMeterFixture, RepaintsTheBandsTheNeedlesCrossedAndTheLed)
{
    auto& recorder = RepaintRecorder::attachTo (meter);
    const juce::Rectangle<int> low { 18, 28, 122, 87 }, middle { 70, 28, 110, 87 }, wide { 18, 28, 217, 87 };
    const juce::Rectangle<int> needleHigh { 120, 28, 113, 87 }, holdHigh { 120, 28, 115, 87 };

    const struct
    {
        float from, to;
        juce::Rectangle<int> needle, hold;
    } rows[] = {
        { 0.3f, 0.4f, low, low },
        { 0.3f, 1.2f, wide, wide },
        { 0.9f, 1.2f, wide, wide },
        { 1.2f, 1.3f, needleHigh, holdHigh },
        { 0.6f, 1.0f, middle, middle },
        { 0.5f, 0.5f, middle, middle },   // 0.5 belongs to the middle band
        { 0.49f, 0.5f, wide, wide },
        { 1.1f, 1.3f, needleHigh, holdHigh }, // single-precision 1.1 is above the double 1.1
        { 1.0999f, 1.3f, wide, wide },
        { notANumber, 0.3f, low, low },   // stored as 0.16
        { 20.0f, 40.0f, needleHigh, holdHigh },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.from) + " to " + juce::String (row.to));

        // Both needles move; the LED square is repainted whatever its state.
        meter.setDisplayValues (row.from, row.from, 1.0f, -1.0f);
        meter.repaintChanged();
        recorder.take();
        meter.setDisplayValues (row.to, row.to, 1.0f, noLed);
        meter.repaintChanged();
        EXPECT_EQ (recorder.take(), (std::vector<juce::Rectangle<int>> { row.needle, row.hold, ledArea }));
    }

    // Hold mode Off: the hold needle is repainted once more where it stood,
    // which takes it off the screen, and then no more, but where it stands
    // is remembered; shown again, it is repainted from there.
    meter.setDisplayValues (0.3f, 1.3f, 1.0f, -1.0f);
    meter.repaintChanged();
    recorder.take();
    meter.setDisplayValues (0.3f, 1.3f, 0.0f, -1.0f);
    meter.repaintChanged();
    EXPECT_EQ (recorder.take(), (std::vector<juce::Rectangle<int>> { low, holdHigh, ledArea }));
    meter.setDisplayValues (0.3f, 0.3f, 0.0f, -1.0f);
    meter.repaintChanged();
    meter.setDisplayValues (0.3f, 20.0f, 0.0f, -1.0f);
    meter.repaintChanged();
    meter.setDisplayValues (0.3f, 25.0f, 2.0f, -1.0f);
    meter.repaintChanged();
    EXPECT_EQ (recorder.take(), (std::vector<juce::Rectangle<int>> { low, ledArea, low, ledArea, low, holdHigh, ledArea }));
}
} // namespace
