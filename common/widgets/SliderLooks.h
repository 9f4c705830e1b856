#pragma once

// The looks of the knobs, multi-position switches and the trim fader. Each
// draws the frame of its picture that belongs to the slider's state; a state
// outside the rule's set draws nothing. The knob and switch looks are
// templates over the JUCE base class so that a meter can build its own
// variants (another base class, another picture) on the same frame rules.
//
// Each constructor sits in this header so that a picture is linked only into
// the meters that build the look using it.

#include "FrameStrip.h"
#include "NeedleLaw.h"
#include "ZypResources.h"

#include <atomic>

namespace zyp
{
// Which frame of the knob strip a rotary slider shows, from the slider and the
// proportional position that JUCE passes to drawRotarySlider.
namespace knobRule
{
int uni (const juce::Slider&, float proportion);     // integration, hold and return knobs
int ref (const juce::Slider&, float proportion);     // reference knob, 0 .. 24
int backLit (const juce::Slider&, float proportion); // backlight knob, 0 .. 4
int refLed (const juce::Slider&, float proportion);  // over-reference knob, 0 .. 3
int overLed (const juce::Slider&, float proportion); // over-count knob, 0 .. 9
} // namespace knobRule

// A rotary knob drawn from the 51-frame knob strip into the area JUCE passes.
template <class LookAndFeelBase, int (*frameOf) (const juce::Slider&, float)>
class KnobLook : public PictureLook<LookAndFeelBase>
{
public:
    KnobLook()
        : PictureLook<LookAndFeelBase> (res::backKnob_png, res::backKnob_pngSize, knob::frameWidth, knob::frameHeight)
    {
    }

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float /*rotaryStartAngle*/, float /*rotaryEndAngle*/, juce::Slider& slider) override
    {
        g.setOpacity (1.0f);
        this->strip.draw (g, frameOf (slider, sliderPosProportional), { x, y, width, height });
    }
};

// A multi-position switch (a linear slider) drawn at the component's origin at
// the frame's own size, whatever area JUCE passes; the frame follows the value.
template <class LookAndFeelBase, int (*frameOf) (double value)>
class SwitchLook : public PictureLook<LookAndFeelBase>
{
public:
    void drawLinearSlider (juce::Graphics& g, int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                           float /*sliderPos*/, float /*minSliderPos*/, float /*maxSliderPos*/,
                           const juce::Slider::SliderStyle, juce::Slider& slider) override
    {
        g.setOpacity (1.0f);
        this->strip.draw (g, frameOf (slider.getValue()),
                          { this->strip.getFrameWidth(), this->strip.getFrameHeight() });
    }

protected:
    SwitchLook (const char* data, int size, int frameWidth, int frameHeight)
        : PictureLook<LookAndFeelBase> (data, size, frameWidth, frameHeight)
    {
    }
};

class SliderUniLook final : public KnobLook<juce::LookAndFeel_V1, knobRule::uni> {};
class SliderRefLook final : public KnobLook<juce::LookAndFeel_V1, knobRule::ref> {};
class SliderBackLitLook final : public KnobLook<juce::LookAndFeel_V1, knobRule::backLit> {};
class SliderRefLedLook final : public KnobLook<juce::LookAndFeel_V1, knobRule::refLed> {};
class SliderOverLedLook final : public KnobLook<juce::LookAndFeel_V1, knobRule::overLed> {};

// Three-position hold switch: Off 0 lever at OFF, On 2 lever at HOLD, anything
// else (Infinity) lever at infinity.
class SliderHoldLook final : public SwitchLook<juce::LookAndFeel_V1, knob::holdFrame>
{
public:
    SliderHoldLook() : SwitchLook (res::zypTARSEN_Hold_png, res::zypTARSEN_Hold_pngSize, 86, 24) {}
};

// Mid-attenuation switch of the full VU meter: M0, M3, M6.
class SliderMidAttenLook final : public SwitchLook<juce::LookAndFeel_V1, knob::midAttenFrame>
{
public:
    SliderMidAttenLook() : SwitchLook (res::tarsenmidatten_png, res::tarsenmidatten_pngSize, 70, 41) {}
};

// The trim fader: no track (the page's picture carries the scale) and a knob
// that is lit while the trim is active and grey otherwise.
class SliderTrimLook final : public PictureLook<juce::LookAndFeel_V2>
{
public:
    SliderTrimLook() : PictureLook (res::SliderHandle_png, res::SliderHandle_pngSize, 32, 19) {}

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     const juce::Slider::SliderStyle, juce::Slider&) override;

    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                const juce::Slider::SliderStyle, juce::Slider&) override;

    // Follows the Active parameter. The editor may write it from whatever
    // thread changes the parameter while a paint reads it.
    std::atomic<bool> active { false };
};
} // namespace zyp
