/*
 * Builds the front page on the shared FrontPage with both the LR and the MS picture decoded at
 * construction and two COldPpmMeter2 needle meters placed by the layout. Changing mode only swaps
 * which decoded picture is the background and repaints.
 */
#include "DravikFrontPanel.h"

#include "ZypResources.h"

namespace zyp::dravik
{
FrontPanel::FrontPanel (const juce::String& signature, WindowSizeFlag& flag)
    : FrontPage (frontPageSpec, signature, flag),
      lrBackground (decodePicture (res::zypDRAVIK_LR_png, res::zypDRAVIK_LR_pngSize)),
      msBackground (decodePicture (res::zypDRAVIK_MS_png, res::zypDRAVIK_MS_pngSize)),
      leftMeter (needleMeterOf<COldPpmMeter2> (layout::leftNeedle)),
      rightMeter (needleMeterOf<COldPpmMeter2> (layout::rightNeedle))
{
    // The faces are part of the pictures: the page shows one as it is.
    background = lrBackground;

    addNeedleMeter (leftMeter, layout::leftMeter);
    addNeedleMeter (rightMeter, layout::rightMeter);
}

FrontPanel::~FrontPanel() = default;

void FrontPanel::showMode (bool midSide)
{
    // Nothing is decoded here, only the picture that is shown changes.
    background = midSide ? msBackground : lrBackground;
    repaint();
}
} // namespace zyp::dravik
