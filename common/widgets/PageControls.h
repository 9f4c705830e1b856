#pragma once

// Setting up the controls of a meter page at the places its layout names.

#include "PageGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyp
{
inline juce::Rectangle<int> boundsOf (const layout::Box& b) noexcept
{
    return { b.x, b.y, b.w, b.h };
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
} // namespace zyp
