#include "TarsenFrontPanel.h"

#include "ZypResources.h"

namespace zyp::tarsen
{
FrontPanel::FrontPanel (const juce::String& signature, WindowSizeFlag& flag)
    : FrontPage (frontPageSpec, signature, flag),
      lrBackground (decodePicture (res::zypTARSEN_LR_png, res::zypTARSEN_LR_pngSize)),
      msBackground (decodePicture (res::zypTARSEN_MS_png, res::zypTARSEN_MS_pngSize)),
      faceStrip (res::png01003_png, res::png01003_pngSize, zyp::layout::faceWidth, zyp::layout::faceHeight),
      // Both needle meters turn their needles around the same pivot.
      leftMeter (needleMeterOf<COldVuMeter2> (layout::needle)),
      rightMeter (needleMeterOf<COldVuMeter2> (layout::needle))
{
    // Until the editor composes it, the page shows the LR picture without faces.
    background = lrBackground.createCopy();

    addNeedleMeter (leftMeter, layout::leftMeter);
    addNeedleMeter (rightMeter, layout::rightMeter);
}

FrontPanel::~FrontPanel() = default;

void FrontPanel::recomposeBackground (bool ms)
{
    {
        juce::Graphics g (background);
        g.drawImageAt (ms ? msBackground : lrBackground, 0, 0);

        // The faces are opaque: each recomposition replaces what the last drew.
        faceStrip.draw (g, backlightFrame, boundsOf (layout::leftFace));
        faceStrip.draw (g, backlightFrame, boundsOf (layout::rightFace));
    }

    repaint();
}
} // namespace zyp::tarsen
