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

void BackPage::paint (juce::Graphics& g)
{
    paintPagePicture (g, picture, pictureWidth, sizeFlag.get());
}

void BackPage::mouseDown (const juce::MouseEvent&)
{
    postToParent (*this, returnCommandId);
}
} // namespace zyp
