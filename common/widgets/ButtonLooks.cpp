/*
 * Draws a toggle button from one frame of a two-frame picture. The frame is chosen by toggle state
 * or by mouse-over, and drawn either across the whole button or at its own size at the top left.
 */
#include "ButtonLooks.h"

namespace zyp
{
ButtonLook::ButtonLook (const char* data, int size, int frameWidth, int frameHeight, FrameBy by, Destination where)
    : PictureLook (data, size, frameWidth, frameHeight), frameBy (by), destination (where)
{
}

void ButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                   bool shouldDrawButtonAsHighlighted, bool /*shouldDrawButtonAsDown*/)
{
    g.setOpacity (1.0f);

    const bool lit = frameBy == FrameBy::toggleState ? button.getToggleState() : shouldDrawButtonAsHighlighted;
    // The strip comes through a virtual call so the window-size look can switch between its plus
    // and minus strips on each paint.
    const auto& picture = stripToDraw();
    const auto area = destination == Destination::wholeButton
                          ? button.getLocalBounds()
                          : juce::Rectangle<int> (picture.getFrameWidth(), picture.getFrameHeight());

    // Frame 1 is the lit one.
    picture.draw (g, lit ? 1 : 0, area);
}
} // namespace zyp
