/*
 * Decodes a picture of frames stacked vertically, once, and copies a chosen frame into a
 * destination rectangle.
 */
#include "FrameStrip.h"

namespace zyp
{
// Null data or a non-positive size leaves an empty image, which then has zero frames.
FrameStrip::FrameStrip (const char* data, int size, int frameWidth_, int frameHeight_)
    : picture (data != nullptr && size > 0 ? juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size))
                                           : juce::Image()),
      frameWidth (frameWidth_),
      frameHeight (frameHeight_)
{
}

int FrameStrip::getNumFrames() const noexcept
{
    // Counts whole frames only: a 100-pixel-high picture with 41-pixel frames has 2. A zero frame
    // height gives none rather than dividing by zero.
    return frameHeight > 0 ? picture.getHeight() / frameHeight : 0;
}

void FrameStrip::draw (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    if (frame < 0 || frame >= getNumFrames())
        return;

    g.drawImage (picture,
                 destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 0, frame * frameHeight, frameWidth, frameHeight);
}
} // namespace zyp
