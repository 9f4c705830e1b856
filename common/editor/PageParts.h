#pragma once

// What every meter's editor and its two pages share about the window: the
// window-size flag, the page heights, how a page posts its commands and how
// it paints its picture for the window size.

#include "PageControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zyp
{
// The window is small (the meters only) while the size flag is 0, and tall
// (with the signature strip and the display-delay spinner) otherwise.
constexpr int pageHeightFor (int sizeFlag) noexcept
{
    return sizeFlag != 0 ? layout::tallHeight : layout::smallHeight;
}

// The processor's window-size flag as the pages read and write it: 0 small,
// 1 tall. It belongs to the processor, which saves it with the state.
struct WindowSizeFlag
{
    std::function<int()> get;
    std::function<void (int)> set;
};

// Posts a command to the page's parent, the editor.
inline void postToParent (juce::Component& page, int commandId)
{
    if (auto* parent = page.getParentComponent())
        parent->postCommandMessage (commandId);
}

// Draws the top rows of a page picture that the window shows: 167 in the
// small window, all 205 in the tall one. Any other size flag (a damaged
// saved state) gets a plain black page.
inline void paintPagePicture (juce::Graphics& g, const juce::Image& picture, int pageWidth, int sizeFlag)
{
    if (sizeFlag != 0 && sizeFlag != 1)
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    const int rows = pageHeightFor (sizeFlag);
    g.drawImage (picture, 0, 0, pageWidth, rows, 0, 0, pageWidth, rows);
}
} // namespace zyp
