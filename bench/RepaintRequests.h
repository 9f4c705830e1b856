#pragma once

// Collects the regions a component asks to repaint, as the window's peer
// would; the benchmarks then paint exactly those. Give it to the component
// with setCachedComponentImage, which then owns it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyp::bench
{
class RepaintRequests : public juce::CachedComponentImage
{
public:
    juce::RectangleList<int> regions;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return false; }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        regions.add (area);
        return false;
    }
    void releaseResources() override {}
};
} // namespace zyp::bench
