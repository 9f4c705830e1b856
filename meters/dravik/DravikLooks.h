#pragma once

// The looks of the full PPM meter's back page that differ from the widget
// kit's: the over-reference and over-count knobs draw the kit's frames by the
// kit's rules on another JUCE base class, and the mid-attenuation switch draws
// Dravik's own taller picture (70 x 67 frames, captioned "MID ATTEN"), so the
// switch slider is made exactly that size. Message thread only.

#include "SliderLooks.h"

namespace zyp::dravik
{
// Over-reference knob, 0 .. 3: frames 6, 19, 32, 44.
class SliderRefLEDLook final : public KnobLook<juce::LookAndFeel_V2, knobRule::refLed> {};

// Over-count knob, 0 .. 9: frames 2, 8, 12, 18, 23, 28, 33, 37, 42, 48.
class SliderOverLEDLook final : public KnobLook<juce::LookAndFeel_V2, knobRule::overLed> {};

// Mid-attenuation switch: M0 0, M3 (anything between), M6 2.
class SliderMidAttenLook final : public SwitchLook<juce::LookAndFeel_V2, knob::midAttenFrame>
{
public:
    static constexpr int frameWidth = 70, frameHeight = 67;

    SliderMidAttenLook() : SwitchLook (res::midatten_png, res::midatten_pngSize, frameWidth, frameHeight) {}
};
} // namespace zyp::dravik
