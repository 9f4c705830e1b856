#pragma once

// The front of the full VU meter: two VU needle meters over the backlit meter
// faces, on the picture of the meter's front (LR or MS captions), with the
// controls every front page has (TarsenPages.h says what they post). The
// editor composes the picture for the LR/MS mode and the backlight.
// Message thread only.

#include "TarsenPages.h"

#include "COldVuMeter2.h"

namespace zyp::tarsen
{
class FrontPanel : public FrontPage
{
public:
    // sizeFlag must outlive the page.
    FrontPanel (const juce::String& signature, WindowSizeFlag& sizeFlag);
    ~FrontPanel() override;

    // Rebuilds what paint draws: the LR or MS picture with the face of the
    // current backlightFrame on both meters, and repaints the page.
    void recomposeBackground (bool ms);

    // The backlight frame (0 warm .. 4 cold) that recomposeBackground draws.
    int backlightFrame = 2;

private:
    const juce::Image lrBackground, msBackground;
    const FrameStrip faceStrip; // five 250 x 122 faces, one per backlight step

public:
    COldVuMeter2 leftMeter, rightMeter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace zyp::tarsen
