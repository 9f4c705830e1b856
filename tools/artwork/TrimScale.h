#pragma once

// Where the trim fader's knob stands for a value: a slider set up as the
// front pages set up theirs (vertical, no text box, -20..20 dB in 0.1 dB
// steps, laid out by the V2 look that the trim look derives from) at the
// page's bounds, asked for the value's position; the trim look then draws the
// knob around that position (NeedleLaw.h, zyp::trim).

#include "NeedleLaw.h"
#include "PageGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyp::art
{
// The slider position of a value, in the slider's own coordinates.
inline float trimSliderPosition (const zyp::layout::Box& trim, double dB)
{
    juce::LookAndFeel_V2 look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setRange (-20.0, 20.0, 0.1);
    slider.setBounds (trim.x, trim.y, trim.w, trim.h);
    const float position = slider.getPositionOfValue (dB);
    slider.setLookAndFeel (nullptr);
    return position;
}

// The page row on which the middle of the fader knob stands for a value.
inline float trimKnobCentre (const zyp::layout::Box& trim, double dB)
{
    return static_cast<float> (trim.y) + zyp::trim::thumbCentre (trimSliderPosition (trim, dB));
}
} // namespace zyp::art
