#include "COldPpmMeter2.h"
#include "NeedleLaw.h"
#include "PageGeometry.h"
#include "ZypResources.h"

#include <cmath>

namespace zyp
{
namespace
{
// Bands of the PPM scale. The hold needle's upper band reaches two pixels
// further right than the needle's.
constexpr int bandTop = 28, bandHeight = 87;

const NeedleMeter::Bands needleBands { { 18, bandTop, 122, bandHeight },
                                       { 120, bandTop, 113, bandHeight },
                                       { 70, bandTop, 110, bandHeight },
                                       { 18, bandTop, 217, bandHeight } };

const NeedleMeter::Bands holdBands { { 18, bandTop, 122, bandHeight },
                                     { 120, bandTop, 115, bandHeight },
                                     { 70, bandTop, 110, bandHeight },
                                     { 18, bandTop, 217, bandHeight } };

constexpr auto& led = layout::ppmMeterLed;

const NeedleMeter::Face ppmFace { needle::ppmAngle, juce::Colour (229, 218, 202), juce::Colour (255, 0, 0),
                                  { led.x, led.y, led.w, led.h }, true, needleBands, holdBands };

float limited (float value) noexcept
{
    if (std::isnan (value) || value < COldPpmMeter2::lowest)
        return COldPpmMeter2::lowest;
    return value > COldPpmMeter2::highest ? COldPpmMeter2::highest : value;
}

// Truncated toward zero; a value too large for an int (or not a number)
// becomes one that draws no LED.
float wholeLedState (float state) noexcept
{
    return std::abs (state) < 2.0f ? static_cast<float> (static_cast<int> (state)) : 2.0f;
}

constexpr float restValue = 0.19f;
} // namespace

COldPpmMeter2::COldPpmMeter2 (float pivotX, float pivotY,
                              float needleInnerRadius, float needleOuterRadius,
                              float holdInnerRadius, float holdOuterRadius)
    : NeedleMeter (ppmFace,
                   { pivotX, pivotY, needleInnerRadius, needleOuterRadius, holdInnerRadius, holdOuterRadius },
                   res::ppmLED_png, res::ppmLED_pngSize, restValue)
{
}

void COldPpmMeter2::setValues (float newLevel, float newLedState, float newHold)
{
    ledState = wholeLedState (newLedState);
    level = limited (newLevel);
    hold = limited (newHold);
}
} // namespace zyp
