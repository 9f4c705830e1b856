#pragma once

// The slider of every trim fader and settings knob: a juce::Slider with two
// speeds. A plain drag runs with the coarse interval over the coarse drag
// extent; a Shift drag and the wheel run with the fine interval, a Shift drag
// over the fine extent, five times the coarse one.
//
// A linear slider follows the drag extents only when it does not jump to the
// mouse position (setSliderSnapsToMousePosition (false), as the trim faders
// are set up); otherwise JUCE puts the thumb under the mouse.
//
// The wheel is the base slider's: with the fine interval in force, and passed
// on to the parent (in the parent's coordinates) while the slider is disabled
// or does not use the event.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyp
{
class ZYPSlider : public juce::Slider
{
public:
    explicit ZYPSlider (double coarseInterval);

    // Used instead of juce::Slider::setRange: the range, with the fine interval
    // as the slider's interval.
    void setRange (double minimum, double maximum, double fineInterval);

    // Sets the bounds, then the drag extents from the current style (so the
    // style is set first): height - 20 for a vertical linear slider, width - 20
    // for a horizontal one, the current drag sensitivity for any other style;
    // the fine extent is five times the coarse one.
    void setBoundsAndDragExtents (int x, int y, int width, int height);

    int getCoarseDragExtent() const noexcept { return coarseDragExtent; }
    int getFineDragExtent() const noexcept { return fineDragExtent; }

    void mouseDrag (const juce::MouseEvent&) override;

private:
    int coarseDragExtent;
    int fineDragExtent;
    double minimum, maximum;
    double fineInterval;
    const double coarseInterval;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZYPSlider)
};

// The trim value label of the full VU meter's front page: a plain label whose
// mouseDown does nothing.
class myLabel : public juce::Label
{
public:
    using juce::Label::Label;

    void mouseDown (const juce::MouseEvent&) override {}
};
} // namespace zyp
