#include "FrameStrip.h"

namespace zyp
{
juce::Image sharedPicture (const char* data, int size)
{
    return data != nullptr && size > 0 ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

FrameStrip::FrameStrip (const char* data, int size, int frameWidth_, int frameHeight_)
    : picture (sharedPicture (data, size)),
      frameWidth (frameWidth_),
      frameHeight (frameHeight_)
{
}

int FrameStrip::getNumFrames() const noexcept
{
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
