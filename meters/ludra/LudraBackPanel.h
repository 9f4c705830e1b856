#pragma once

// The back of the compact PPM meter: the settings that the full PPM meter
// stores, as text, and a click anywhere that turns the meter back to its
// front (reloading the settings on the way). Message thread only.

#include "LudraPages.h"

namespace zyp::ludra
{
class BackPanel : public CompactBackPage
{
public:
    // sizeFlag must outlive the page.
    explicit BackPanel (WindowSizeFlag& sizeFlag);
    ~BackPanel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace zyp::ludra
