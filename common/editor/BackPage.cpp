/*
 * A page drawn from a decoded picture, with the version and a list of replaceable texts painted
 * over it. showTexts sets the places and empties the texts, setTextAt changes one text and
 * repaints only its area, and a click posts the return command to the parent.
 */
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
      picture (decodePicture (pictureData, pictureSize))
{
    setOpaque (true);
    setSize (pictureWidth, pageHeightFor (sizeFlag.get()));
}

BackPage::~BackPage() = default;

void BackPage::showTexts (const layout::Box& versionBox, std::vector<TextPlace> places)
{
    versionPlace = versionBox;
    textPlaces = std::move (places);
    // One empty text per place, so texts and textPlaces keep the same size, which paint and
    // setTextAt index by.
    texts.assign (textPlaces.size(), {});
}

const juce::String& BackPage::textAt (size_t slot) const noexcept
{
    // A static empty string, so that a reference can still be returned for a slot past the end.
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
    // The union of the box and the strip, so the area of the old text is redrawn as well as the
    // new.
    repaint (boundsOf (place.box).getUnion (boundsOf (place.strip)));
}

void BackPage::paint (juce::Graphics& g)
{
    paintPagePicture (g, picture, pictureWidth, sizeFlag.get());

    if (versionPlace)
        writeText (g, versionText, { *versionPlace, *versionPlace });

    for (size_t i = 0; i < texts.size(); ++i)
        writeText (g, texts[i], textPlaces[i]);
}

void BackPage::writeText (juce::Graphics& g, const juce::String& text, const TextPlace& place)
{
    // A light grey, opaque: (204, 203, 203).
    g.setColour (juce::Colour (178, 177, 177).withBrightness (0.8f));
    g.setFont (place.fontHeight);
    const auto& b = place.box;
    g.drawFittedText (text, b.x, b.y, b.w, b.h, place.justification, 1, 0.7f);
}

void BackPage::mouseDown (const juce::MouseEvent&)
{
    postToParent (*this, returnCommandId);
}
} // namespace zyp
