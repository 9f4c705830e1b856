#pragma once

// The front of the compact VU meter: one VU needle meter over the backlit
// meter face, on the picture of the meter's front, with the controls every
// front page has (KelvoPages.h says what they post). The editor draws the
// face of the current backlight into this page's own picture, so a face
// drawn here shows in this window only. Message thread only.

#include "KelvoPages.h"

#include "COldVuMeter2.h"

namespace zyp::kelvo
{
class FrontPanel : public FrontPage
{
public:
    // sizeFlag must outlive the page.
    FrontPanel (const juce::String& signature, WindowSizeFlag& sizeFlag);
    ~FrontPanel() override;

    // Draws the face of a backlight frame (0 warm .. 4 cold) into the page's
    // picture under the needle meter, and repaints the page.
    void showBacklight (int frame);

    // The frame last drawn; -1 before the first.
    int getBacklightFrame() const noexcept { return backlightFrame; }

private:
    const FrameStrip faceStrip; // five 250 x 122 faces, one per backlight step
    int backlightFrame = -1;

public:
    COldVuMeter2 meter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace zyp::kelvo
