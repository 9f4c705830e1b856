#pragma once

// The back of the compact VU meter: the settings that the full VU meter
// stores, as text, and a click anywhere that turns the meter back to its
// front (reloading the settings on the way). Message thread only.

#include "KelvoPages.h"

namespace zyp::kelvo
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
} // namespace zyp::kelvo
