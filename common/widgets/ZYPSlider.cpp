#include "ZYPSlider.h"

namespace zyp
{
ZYPSlider::ZYPSlider (double coarse)
    : coarseDragExtent (getMouseDragSensitivity()),
      fineDragExtent (5 * coarseDragExtent),
      minimum (getMinimum()),
      maximum (getMaximum()),
      fineInterval (getInterval()),
      coarseInterval (coarse)
{
}

void ZYPSlider::setRange (double newMinimum, double newMaximum, double newFineInterval)
{
    minimum = newMinimum;
    maximum = newMaximum;
    fineInterval = newFineInterval;
    juce::Slider::setRange (minimum, maximum, fineInterval);
}

void ZYPSlider::setBoundsAndDragExtents (int x, int y, int width, int height)
{
    setBounds (x, y, width, height);

    if (isVertical())
        coarseDragExtent = height - 20;
    else if (isHorizontal())
        coarseDragExtent = width - 20;
    else
        coarseDragExtent = getMouseDragSensitivity();

    coarseDragExtent = juce::jmax (1, coarseDragExtent); // a drag over no pixels would divide by zero
    fineDragExtent = 5 * coarseDragExtent;
}

void ZYPSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    if (e.mods.isShiftDown())
    {
        juce::Slider::mouseDrag (e);
        return;
    }

    // Every event of a plain drag runs with the coarse settings. Moving to the
    // coarse interval snaps the value onto it; the listeners hear of that, so
    // that what the slider shows is what its owner applies.
    setMouseDragSensitivity (coarseDragExtent);

    const double snapped = juce::NormalisableRange<double> (minimum, maximum, coarseInterval).snapToLegalValue (getValue());

    if (snapped != getValue())
        setValue (snapped, juce::sendNotificationSync);

    juce::Slider::setRange (minimum, maximum, coarseInterval);
    juce::Slider::mouseDrag (e);

    juce::Slider::setRange (minimum, maximum, fineInterval);
    setMouseDragSensitivity (fineDragExtent);
}
} // namespace zyp
