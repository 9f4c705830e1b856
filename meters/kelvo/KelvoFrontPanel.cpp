#include "KelvoFrontPanel.h"

#include "ZypResources.h"

namespace zyp::kelvo
{
namespace
{
const auto& needle = layout::needle;
} // namespace

FrontPanel::FrontPanel (const juce::String& signature, WindowSizeFlag& flag)
    : FrontPage (frontPageSpec, signature, flag),
      faceStrip (res::png01003_png, res::png01003_pngSize, zyp::layout::faceWidth, zyp::layout::faceHeight),
      meter (needle.pivotX, needle.pivotY, needle.needleInnerRadius, needle.needleOuterRadius, needle.holdInnerRadius,
             needle.holdOuterRadius)
{
    // The page's own copy: the faces drawn into it show in this window only.
    background = decodePicture (res::tarsenmono2_png, res::tarsenmono2_pngSize);

    addNeedleMeter (meter, layout::meter);
}

FrontPanel::~FrontPanel() = default;

void FrontPanel::showBacklight (int frame)
{
    backlightFrame = frame;

    {
        // The faces are opaque: each one replaces what the last drew.
        juce::Graphics g (background);
        faceStrip.draw (g, frame, boundsOf (layout::face));
    }

    repaint();
}
} // namespace zyp::kelvo
