#include "BackPage.h"

#ifndef ZYP_VERSION_TEXT
 #error "ZYP_VERSION_TEXT must name the product version"
#endif

namespace zyp
{
const juce::String BackPage::versionText ("v." ZYP_VERSION_TEXT);

BackPage::BackPage (int pageWidth, const char* pictureData, int pictureSize, int returnCommand, WindowSizeFlag& flag)
    : sizeFlag (flag),
      pictureWidth (pageWidth),
      returnCommandId (returnCommand),
      picture (juce::ImageFileFormat::loadFrom (pictureData, static_cast<size_t> (pictureSize)))
{
    setOpaque (true);
    setSize (pictureWidth, pageHeightFor (sizeFlag.get()));
}

BackPage::~BackPage() = default;

void BackPage::showTexts (const layout::Box& versionBox, std::vector<TextPlace> places)
{
    versionPlace = versionBox;
    textPlaces = std::move (places);
    texts.assign (textPlaces.size(), {});
}

const juce::String& BackPage::textAt (size_t slot) const noexcept
{
    static const juce::String none;
    return slot < texts.size() ? texts[slot] : none;
}

void BackPage::setTextAt (size_t slot, const juce::String& text)
{
    jassert (slot < texts.size());
    if (slot >= texts.size() || texts[slot] == text)
        return;

    texts[slot] = text;
    const auto& place = textPlaces[slot];
    repaint (boundsOf (place.box).getUnion (boundsOf (place.strip)));
}

void BackPage::paint (juce::Graphics& g)
{
    paintPagePicture (g, picture, pictureWidth, sizeFlag.get());

    if (versionPlace)
        writeText (g, versionText, *versionPlace);

    for (size_t i = 0; i < texts.size(); ++i)
        writeText (g, texts[i], textPlaces[i].box);
}

void BackPage::writeText (juce::Graphics& g, const juce::String& text, const layout::Box& box)
{
    g.setColour (juce::Colour (178, 177, 177).withBrightness (0.8f));
    g.setFont (10.0f);
    g.drawFittedText (text, box.x, box.y, box.w, box.h, juce::Justification::centredBottom, 1, 0.7f);
}

void BackPage::mouseDown (const juce::MouseEvent&)
{
    postToParent (*this, returnCommandId);
}
} // namespace zyp
