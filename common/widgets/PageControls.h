#pragma once

// Setting up the controls of a meter page at the places its layout names.

#include "PageGeometry.h"
#include "ZYPSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyp
{
inline juce::Rectangle<int> boundsOf (const layout::Box& b) noexcept
{
    return { b.x, b.y, b.w, b.h };
}

// A page's picture, decoded from its compiled-in bytes into the page's own copy.
inline juce::Image decodePicture (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

// A needle meter of the given kind that turns its needles as the layout's
// geometry says.
template <typename NeedleMeterKind>
NeedleMeterKind needleMeterOf (const layout::NeedleGeometry& n)
{
    return NeedleMeterKind (n.pivotX, n.pivotY, n.needleInnerRadius, n.needleOuterRadius, n.holdInnerRadius, n.holdOuterRadius);
}

// A switch drawn entirely by its look.
inline void setUpButton (juce::Button& button, juce::LookAndFeel& look, const layout::Box& place)
{
    button.setLookAndFeel (&look);
    button.setBounds (boundsOf (place));
}

// A switch of several positions (0 .. maximum): a horizontal slider without a
// text box, drawn entirely by its look; a double click (or Alt-click)
// returns it to resetPosition.
inline void setUpPositionSwitch (juce::Slider& slider, juce::LookAndFeel& look, const layout::Box& place,
                                 double maximum, double resetPosition)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, maximum, 1.0);
    slider.setDoubleClickReturnValue (true, resetPosition);
    slider.setLookAndFeel (&look);
    slider.setBounds (boundsOf (place));
}

// A knob turned by vertical drags, without a text box, drawn entirely by its
// look.
inline void setUpKnob (juce::Slider& knob, juce::LookAndFeel& look)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&look);
}

// The drag that turns a knob through its whole range when nothing else is
// set: JUCE's default sensitivity.
constexpr int defaultKnobDragPixels = 250;

// A knob that turns through the whole steps 0 .. maximum over dragPixels of
// vertical travel; a double click (or Alt-click) returns it to resetValue.
inline void setUpSteppedKnob (juce::Slider& knob, juce::LookAndFeel& look, const layout::Box& place, double maximum,
                              double resetValue, int dragPixels)
{
    setUpKnob (knob, look);
    knob.setBounds (boundsOf (place));
    knob.setRange (0.0, maximum, 1.0);
    knob.setDoubleClickReturnValue (true, resetValue);
    knob.setMouseDragSensitivity (dragPixels);
}

// A two-speed knob 0 .. maximum: its coarse steps over the default drag of
// 250 pixels, steps of fineInterval with Shift over five times that; a double
// click (or Alt-click) returns it to resetValue.
inline void setUpFineKnob (ZYPSlider& knob, juce::LookAndFeel& look, const layout::Box& place, double maximum,
                           double fineInterval, double resetValue)
{
    setUpKnob (knob, look);
    knob.setBoundsAndDragExtents (place.x, place.y, place.w, place.h);
    knob.setRange (0.0, maximum, fineInterval);
    knob.setDoubleClickReturnValue (true, resetValue);
}
} // namespace zyp
