#pragma once

// The front of the full PPM meter: two PPM needle meters over the faces of
// the meter's front picture (LR or MS captions), with the controls every
// front page has (DravikPages.h says what they post). Message thread only.

#include "DravikPages.h"

#include "COldPpmMeter2.h"

namespace zyp::dravik
{
class FrontPanel : public FrontPage
{
public:
    // sizeFlag must outlive the page.
    FrontPanel (const juce::String& signature, WindowSizeFlag& sizeFlag);
    ~FrontPanel() override;

    // Shows the picture captioned for mid and side, or for left and right.
    void showMode (bool midSide);

private:
    const juce::Image lrBackground, msBackground;

public:
    COldPpmMeter2 leftMeter, rightMeter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace zyp::dravik
