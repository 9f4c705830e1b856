#pragma once

// The VU needle meter: a black needle and a red hold needle on the VU law
// (136.5 degrees at rest, 45.5 degrees at 1.44 = +3 VU), and the over LED.

#include "NeedleMeter.h"

namespace zyp
{
class COldVuMeter2 final : public NeedleMeter
{
public:
    COldVuMeter2 (float pivotX, float pivotY,
                  float needleInnerRadius, float needleOuterRadius,
                  float holdInnerRadius, float holdOuterRadius);

    // Stores new values without repainting. level and hold are in linear VU
    // units (1.0 = 0 VU), limited to -0.05 .. 3; a level that is not a number
    // is stored as -0.5 and a hold as -0.05 (both then stand at rest). The hold
    // needle is shown while holdMode (0 Off, 1 Infinity, 2 On) is at least 1.
    void setValues (float level, float hold, float holdMode, float ledState);

    void setDisplayValues (float newLevel, float newHold, float holdMode, float newLedState) override
    {
        setValues (newLevel, newHold, holdMode, newLedState);
    }
};
} // namespace zyp
