#pragma once

// The front of the compact PPM meter: one PPM needle meter over the face of
// the meter's front picture, with the controls every front page has
// (LudraPages.h says what they post). Message thread only.

#include "LudraPages.h"

#include "COldPpmMeter2.h"

namespace zyp::ludra
{
class FrontPanel : public FrontPage
{
public:
    // sizeFlag must outlive the page.
    FrontPanel (const juce::String& signature, WindowSizeFlag& sizeFlag);
    ~FrontPanel() override;

    COldPpmMeter2 meter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace zyp::ludra
