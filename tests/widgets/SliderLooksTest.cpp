/*
 * Renders juce::Slider instances with each zyp look and compares their pixels with frames of
 * decoded strip pictures. Knob looks pick a 43 x 41 frame from one vertical strip by their own
 * rule, switch looks draw a value's frame at its own size from the origin, and the trim look draws
 * only a knob from a two-frame handle picture. A FrameStrip built from bytes that are not a
 * picture is checked to have no frames and draw nothing.
 */
#include "SliderLooks.h"
#include "WidgetTestSupport.h"

#include <functional>
#include <memory>

using namespace zyp::test;

namespace
{
// Marks rows where the look must leave the whole image transparent.
constexpr int none = -1;

juce::Image renderSlider (juce::LookAndFeel& look, juce::Slider::SliderStyle style, juce::Rectangle<int> bounds,
                          double minimum, double maximum, double interval, double value)
{
    // With no text box, the image holds only what the look draws.
    juce::Slider slider (style, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setComponentEffect (nullptr); // only what the look drew, without the base class's drop shadow
    slider.setBounds (bounds);
    slider.setRange (minimum, maximum, interval);
    // The value is set without notification, so only the drawing is affected.
    slider.setValue (value, juce::dontSendNotification);
    auto image = render (slider);
    // The look is detached before the function returns, so the slider's reference to it ends while
    // the look still exists.
    slider.setLookAndFeel (nullptr);
    return image;
}

TEST (KnobLooks, DrawTheStripFrameTheirRuleChooses)
{
    using Make = std::function<std::unique_ptr<juce::LookAndFeel>()>;
    const Make uni = [] { return std::make_unique<zyp::SliderUniLook>(); };
    const Make ref = [] { return std::make_unique<zyp::SliderRefLook>(); };
    const Make backLit = [] { return std::make_unique<zyp::SliderBackLitLook>(); };
    const Make refLed = [] { return std::make_unique<zyp::SliderRefLedLook>(); };
    const Make overLed = [] { return std::make_unique<zyp::SliderOverLedLook>(); };

    struct Row
    {
        const char* look;
        Make make;
        double minimum, maximum, interval, value;
        int frame;
    };

    // Frame examples: uni 0 .. 20 at 10 picks frame 25; backlit 0 .. 4 picks 15, 20, 25, 30, 35
    // for 0 .. 4, and nothing for 2.5. The LED rows use the proportion of the range, so 0.6 of 0
    // .. 3 is 0.2, which falls below 0.3 and draws nothing.
    const Row rows[] = {
        { "uni", uni, 0, 20, 0.1, 0, 0 },
        { "uni", uni, 0, 20, 0.1, 10, 25 },
        { "uni", uni, 0, 20, 0.1, 20, 50 },
        { "uni", uni, 0, 20, 0.1, 19.9, 49 },
        { "ref", ref, 0, 24, 0.1, 12, 25 },
        { "ref", ref, 0, 24, 0.1, 23.9, 49 },
        { "ref", ref, 0, 24, 0.1, 24, 50 },
        { "backlit", backLit, 0, 4, 0.5, 0, 15 },
        { "backlit", backLit, 0, 4, 0.5, 1, 20 },
        { "backlit", backLit, 0, 4, 0.5, 2, 25 },
        { "backlit", backLit, 0, 4, 0.5, 3, 30 },
        { "backlit", backLit, 0, 4, 0.5, 4, 35 },
        { "backlit", backLit, 0, 4, 0.5, 2.5, none },
        { "LED reference", refLed, 0, 3, 1, 0, 6 },
        { "LED reference", refLed, 0, 3, 1, 1, 19 },
        { "LED reference", refLed, 0, 3, 1, 2, 32 },
        { "LED reference", refLed, 0, 3, 1, 3, 44 },
        { "LED reference", refLed, 0, 3, 0.1, 0.6, none }, // 0 < p < 0.3
        { "over count", overLed, 0, 9, 1, 0, 2 },
        { "over count", overLed, 0, 9, 1, 1, 8 },
        { "over count", overLed, 0, 9, 1, 2, 12 },
        { "over count", overLed, 0, 9, 1, 3, 18 },
        { "over count", overLed, 0, 9, 1, 4, 23 },
        { "over count", overLed, 0, 9, 1, 5, 28 },
        { "over count", overLed, 0, 9, 1, 6, 33 },
        { "over count", overLed, 0, 9, 1, 7, 37 },
        { "over count", overLed, 0, 9, 1, 8, 42 },
        { "over count", overLed, 0, 9, 1, 9, 48 },
        { "over count", overLed, 0, 9, 0.1, 0.5, none }, // 0 < p < 0.1
    };

    const auto strip = decode (zyp::res::backKnob_png, zyp::res::backKnob_pngSize);
    const juce::Rectangle<int> knob { 43, 41 };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.look) + " at " + juce::String (row.value));

        const auto look = row.make();
        const auto image = renderSlider (*look, juce::Slider::RotaryVerticalDrag, knob,
                                         row.minimum, row.maximum, row.interval, row.value);

        if (row.frame == none)
        {
            // An empty rectangle means the whole image must be transparent.
            EXPECT_TRUE (transparentOutside (image, {}));
        }
        else
        {
            // Frame n sits at y = n * 41 in the strip, so frame 25 is read from y 1025.
            EXPECT_TRUE (sameRows (image, knob, strip, { 0, row.frame * 41, 43, 41 }));
        }
    }
}

TEST (SwitchLooks, DrawTheFrameOfTheValueAtTheOriginAtItsOwnSize)
{
    using Make = std::function<std::unique_ptr<juce::LookAndFeel>()>;
    const Make hold = [] { return std::make_unique<zyp::SliderHoldLook>(); };
    const Make midAtten = [] { return std::make_unique<zyp::SliderMidAttenLook>(); };

    using namespace zyp::res;
    const auto holdPicture = decode (zypTARSEN_Hold_png, zypTARSEN_Hold_pngSize);
    const auto midAttenPicture = decode (tarsenmidatten_png, tarsenmidatten_pngSize);

    struct Row
    {
        const char* look;
        Make make;
        const juce::Image& picture;
        juce::Rectangle<int> frameSize, bounds;
        double value;
        int frame;
    };

    // Hold frames do not follow the value: 0 picks frame 0, 1 picks frame 2 and 2 picks frame 1.
    // Mid attenuation picks frame n for value n. The larger bounds check that the frame keeps its
    // own size.
    const Row rows[] = {
        { "hold", hold, holdPicture, { 86, 24 }, { 86, 24 }, 0, 0 }, // Off: lever at OFF
        { "hold", hold, holdPicture, { 86, 24 }, { 86, 24 }, 1, 2 }, // Infinity: third frame
        { "hold", hold, holdPicture, { 86, 24 }, { 86, 24 }, 2, 1 }, // On: lever at HOLD
        { "hold in a larger slider", hold, holdPicture, { 86, 24 }, { 120, 40 }, 2, 1 },
        { "mid attenuation", midAtten, midAttenPicture, { 70, 41 }, { 70, 41 }, 0, 0 },
        { "mid attenuation", midAtten, midAttenPicture, { 70, 41 }, { 70, 41 }, 1, 1 },
        { "mid attenuation", midAtten, midAttenPicture, { 70, 41 }, { 90, 50 }, 2, 2 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.look) + " at " + juce::String (row.value));

        const auto look = row.make();
        const auto image = renderSlider (*look, juce::Slider::LinearHorizontal, row.bounds, 0, 2, 1, row.value);
        const int h = row.frameSize.getHeight();

        // For example, a hold value of 1 picks frame 2, read from y 48 of the 24-pixel frames.
        EXPECT_TRUE (sameRows (image, row.frameSize, row.picture, { 0, row.frame * h, row.frameSize.getWidth(), h }));
        // Nothing may be drawn beyond the frame, even when the slider is larger.
        EXPECT_TRUE (transparentOutside (image, row.frameSize));
    }
}

TEST (TrimLook, DrawsOnlyTheKnobCentredOnTheThumbPosition)
{
    zyp::SliderTrimLook look;
    const auto knob = decode (zyp::res::SliderHandle_png, zyp::res::SliderHandle_pngSize);
    // The handle picture stacks a lit frame over a grey one, each 32 x 19.
    const juce::Rectangle<int> lit { 0, 0, 32, 19 }, grey { 0, 19, 32, 19 };

    // The front page's trim fader: 32 x 126, -20 .. 20 dB; 0 dB puts the
    // thumb at 63, so the knob's top at 53.
    auto image = renderSlider (look, juce::Slider::LinearVertical, { 32, 126 }, -20, 20, 0.1, 0);
    // A fresh look draws the grey frame; setting active selects the lit one.
    EXPECT_TRUE (sameRows (image, { 0, 53, 32, 19 }, knob, grey));
    EXPECT_TRUE (transparentOutside (image, { 0, 53, 32, 19 })); // no track

    look.active = true;
    image = renderSlider (look, juce::Slider::LinearVertical, { 32, 126 }, -20, 20, 0.1, 0);
    EXPECT_TRUE (sameRows (image, { 0, 53, 32, 19 }, knob, lit));

    struct Row
    {
        juce::Slider::SliderStyle style;
        int x, y, width, height;
        float sliderPos;
        juce::Point<int> topLeft;
    };

    // For vertical sliders the knob's top is sliderPos minus half the knob height, truncated: 63 -
    // 9.5 gives 53. The knob's left edge is the given x.
    const Row rows[] = {
        { juce::Slider::LinearVertical, 0, 9, 32, 108, 63.0f, { 0, 53 } },
        { juce::Slider::LinearVertical, 4, 9, 32, 108, 20.7f, { 4, 11 } },   // 11.2 truncated
        { juce::Slider::LinearHorizontal, 9, 3, 80, 31, 40.9f, { 40, 18 } }, // x truncated, y = 3 + 15.5 truncated
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.sliderPos);
        // The canvas is larger than every expected knob rectangle, so transparentOutside can catch
        // any stray drawing.
        auto drawn = transparentImage (130, 130);
        juce::Graphics g (drawn);
        juce::Slider slider;
        look.drawLinearSliderThumb (g, row.x, row.y, row.width, row.height, row.sliderPos, 0.0f, 0.0f, row.style, slider);

        const juce::Rectangle<int> expected { row.topLeft.x, row.topLeft.y, 32, 19 };
        EXPECT_TRUE (sameRows (drawn, expected, knob, lit));
        EXPECT_TRUE (transparentOutside (drawn, expected));
    }
}

TEST (FrameStrip, PictureThatFailedToDecodeDrawsNothing)
{
    const zyp::FrameStrip broken ("not a picture", 13, 43, 41);
    // Undecodable bytes leave the strip with zero frames.
    EXPECT_EQ (broken.getNumFrames(), 0);

    auto drawn = transparentImage (43, 41);
    juce::Graphics g (drawn);
    // Drawing frame 0 of an empty strip must leave every pixel transparent.
    broken.draw (g, 0, { 43, 41 });
    EXPECT_TRUE (transparentOutside (drawn, {}));
}
} // namespace
