#pragma once

// The back page that every meter's BackPanel is: the back picture, as much of
// it as the window shows, and a click on the page (not on one of its
// controls) that posts the meter's command for turning back to the front.
// A meter's BackPanel adds its controls or texts and paints them over the
// picture after BackPage::paint. Message thread only.

#include "PageParts.h"

namespace zyp
{
class BackPage : public juce::Component
{
public:
    ~BackPage() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // The version every back page writes: "v.2.1.0".
    static const juce::String versionText;

protected:
    // The picture is decoded into the page's own copy. sizeFlag must outlive
    // the page.
    BackPage (int pageWidth, const char* pictureData, int pictureSize, int returnCommand, WindowSizeFlag& sizeFlag);

    WindowSizeFlag& sizeFlag;

private:
    const int pictureWidth, returnCommandId;
    const juce::Image picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPage)
};
} // namespace zyp
