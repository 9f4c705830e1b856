/*
 * Builds a compact meter's back page from its spec: each cell becomes one text place, the cell
 * serving as both text box and repaint strip, and a setting's text is found through the cell that
 * shows it.
 */
#include "CompactBackPage.h"

namespace zyp
{
CompactBackPage::CompactBackPage (const CompactBackPageSpec& specToUse, const char* pictureData, int pictureSize,
                                  int returnCommand, WindowSizeFlag& flag)
    : BackPage (layout::compactFront::pageWidth, pictureData, pictureSize, returnCommand, flag),
      spec (specToUse)
{
    // Each setting's text, 8 pixels high, centred in its cell; a change
    // repaints the cell.
    std::vector<TextPlace> places;
    for (const auto& cell : spec.cells)
        places.push_back ({ cell.box, cell.box, textFontHeight, juce::Justification::centred });

    BackPage::showTexts (spec.versionBox, std::move (places));
}

CompactBackPage::~CompactBackPage() = default;

juce::String CompactBackPage::getTextOfSetting (int setting) const
{
    // The first cell holding the setting wins; a setting that no cell holds gets an empty text.
    for (int k = 0; k < numTexts; ++k)
        if (settingOf (k) == setting)
            return getText (k);

    return {};
}
} // namespace zyp
