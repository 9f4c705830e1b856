/*
 * Adapts the frame rules of NeedleLaw to the signature JUCE passes to knob looks, and draws the
 * trim fader as its handle picture only.
 */
#include "SliderLooks.h"

namespace zyp
{
namespace knobRule
{
// Value 12 of maximum 24 gives floor (25), the upright frame; a zero maximum yields not a number
// or infinity, so no frame is drawn.
int uni (const juce::Slider& slider, float)
{
    return knob::uniFrame (slider.getValue(), slider.getMaximum());
}

int ref (const juce::Slider& slider, float)
{
    return knob::refFrame (slider.getValue());
}

int backLit (const juce::Slider& slider, float)
{
    return knob::backLitFrame (slider.getValue());
}

// The over knobs go by JUCE's proportional position, not by the value.
int refLed (const juce::Slider&, float proportion)
{
    return knob::refLedFrame (proportion);
}

int overLed (const juce::Slider&, float proportion)
{
    return knob::overLedFrame (proportion);
}
} // namespace knobRule

void SliderTrimLook::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                 const juce::Slider::SliderStyle, juce::Slider&)
{
}

void SliderTrimLook::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int /*width*/, int height,
                                            float sliderPos, float, float,
                                            const juce::Slider::SliderStyle style, juce::Slider&)
{
    g.setOpacity (1.0f);

    // The 19-pixel knob is centred on the thumb position.
    const juce::Point<int> topLeft = style == juce::Slider::LinearVertical
                                         ? juce::Point<int> (x, static_cast<int> (sliderPos - 9.5f))
                                         : juce::Point<int> (static_cast<int> (sliderPos),
                                                             static_cast<int> (y + height * 0.5));

    // A vertical position of 100 gives top 90 (90.5 truncated). Horizontally, the frame's left
    // edge sits on the position, with its top at the area's vertical middle.
    strip.draw (g, active ? 0 : 1, { topLeft.x, topLeft.y, strip.getFrameWidth(), strip.getFrameHeight() });
}
} // namespace zyp
