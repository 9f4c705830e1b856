/*
 * Sets up the VU needle meter with its scale bands, face colours, LED place and rest value. It
 * also clamps incoming values before storing them for painting. setValues only stores them;
 * repainting is left to whoever calls it.
 */
#include "COldVuMeter2.h"
#include "NeedleLaw.h"
#include "ZypResources.h"

#include <cmath>

namespace zyp
{
namespace
{
// Bands of the VU scale, the same for the needle and the hold needle.
constexpr int bandTop = 20, bandHeight = 96;

const NeedleMeter::Bands vuBands { { 18, bandTop, 122, bandHeight },
                                   { 130, bandTop, 103, bandHeight },
                                   { 70, bandTop, 110, bandHeight },
                                   { 20, bandTop, 220, bandHeight } };

const NeedleMeter::Face vuFace { needle::vuAngle, juce::Colour (0, 0, 0), juce::Colour (220, 0, 0),
                                 { 181, 90, 20, 20 }, false, vuBands, vuBands };

constexpr double lowest = -0.05; // rest; compared in double precision

// Clamps to -0.05 .. 3, so 3.7 becomes 3 and -0.2 becomes -0.05. A value that is not a number
// takes the fallback the caller passes, because level and hold use different ones.
float limited (float value, float notANumber) noexcept
{
    if (std::isnan (value))
        return notANumber;
    if (static_cast<double> (value) < lowest)
        return static_cast<float> (lowest);
    if (value > 3.0f)
        return 3.0f;
    return value;
}
} // namespace

COldVuMeter2::COldVuMeter2 (float pivotX, float pivotY,
                            float needleInnerRadius, float needleOuterRadius,
                            float holdInnerRadius, float holdOuterRadius)
    : NeedleMeter (vuFace,
                   { pivotX, pivotY, needleInnerRadius, needleOuterRadius, holdInnerRadius, holdOuterRadius },
                   res::vuLED_png, res::vuLED_pngSize, 0.05f)
{
    // The editor's first tick clears any latched over LED.
    overResetRequested = true;
}

void COldVuMeter2::setValues (float newLevel, float newHold, float holdMode, float newLedState)
{
    // The fallback -0.5 is returned as it is, without clamping, so it lies below the range of any
    // real level.
    level = limited (newLevel, -0.5f);
    hold = limited (newHold, static_cast<float> (lowest));
    // Infinity (1) and On (2) both show the hold needle.
    holdVisible = holdMode >= 1.0f;
    ledState = newLedState;
}
} // namespace zyp
