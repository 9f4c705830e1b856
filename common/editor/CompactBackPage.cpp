#include "CompactBackPage.h"

namespace zyp
{
CompactBackPage::CompactBackPage (const CompactBackPageSpec& specToUse, const char* pictureData, int pictureSize,
                                  int returnCommand, WindowSizeFlag& flag)
    : BackPage (layout::compactFront::pageWidth, pictureData, pictureSize, returnCommand, flag),
      spec (specToUse)
{
}

CompactBackPage::~CompactBackPage() = default;

juce::String CompactBackPage::getTextOfSetting (int setting) const
{
    for (int k = 0; k < numTexts; ++k)
        if (settingOf (k) == setting)
            return texts[(size_t) k];

    return {};
}

void CompactBackPage::setText (int cell, const juce::String& text)
{
    auto& stored = texts[(size_t) cell];
    if (stored == text)
        return;

    stored = text;
    repaint (boundsOf (spec.cells[(size_t) cell].box));
}

void CompactBackPage::paint (juce::Graphics& g)
{
    BackPage::paint (g);

    // A light grey, opaque: (204, 203, 203).
    g.setColour (juce::Colour (178, 177, 177).withBrightness (0.8f));

    // A text too wide for its cell is squeezed to 0.7 of its width, then cut.
    const auto write = [&g] (const juce::String& text, const layout::Box& box, juce::Justification where)
    {
        g.drawFittedText (text, box.x, box.y, box.w, box.h, where, 1, 0.7f);
    };

    g.setFont (versionFontHeight);
    write (versionText, spec.versionBox, juce::Justification::centredBottom);

    g.setFont (textFontHeight);
    for (int k = 0; k < numTexts; ++k)
        write (texts[(size_t) k], spec.cells[(size_t) k].box, juce::Justification::centred);
}
} // namespace zyp
