#pragma once

// A picture made of equal frames stacked vertically (frame k of height h
// occupies rows k*h .. k*h + h - 1), decoded once from its compiled-in bytes,
// and the base of every look that draws its control from such a picture.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyp
{
class FrameStrip
{
public:
    FrameStrip (const char* data, int size, int frameWidth, int frameHeight);

    // Copies one frame into the destination, scaled when the sizes differ. A
    // frame outside the picture, or a picture that failed to decode, draws
    // nothing.
    void draw (juce::Graphics&, int frame, juce::Rectangle<int> destination) const;

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    int getNumFrames() const noexcept;

private:
    juce::Image picture;
    int frameWidth, frameHeight;
};

// A look-and-feel of the given JUCE base class that draws from one frame strip.
// Looks are members of the page that uses them and die with it, before the
// toolkit shuts down.
template <class LookAndFeelBase>
class PictureLook : public LookAndFeelBase, public juce::DeletedAtShutdown
{
protected:
    PictureLook (const char* data, int size, int frameWidth, int frameHeight)
        : strip (data, size, frameWidth, frameHeight)
    {
    }

    FrameStrip strip;
};
} // namespace zyp
