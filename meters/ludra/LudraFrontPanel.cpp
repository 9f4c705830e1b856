#include "LudraFrontPanel.h"

#include "ZypResources.h"

namespace zyp::ludra
{
FrontPanel::FrontPanel (const juce::String& signature, WindowSizeFlag& flag)
    : FrontPage (frontPageSpec, signature, flag),
      meter (needleMeterOf<COldPpmMeter2> (layout::needle))
{
    // The face is part of the picture: nothing is drawn into it.
    background = decodePicture (res::dravikmono2_png, res::dravikmono2_pngSize);

    addNeedleMeter (meter, layout::meter);
}

FrontPanel::~FrontPanel() = default;
} // namespace zyp::ludra
