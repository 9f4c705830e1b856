#pragma once

// The PPM needle meter: a light needle and a red hold needle on the PPM law
// (48 dB of 20 log10 (16 v) over 180 degrees, between the stops at 30 and 150
// degrees; the reference level 1.0 stands at 89.69 degrees), and the over LED
// in the top right corner, drawn over the needles.

#include "NeedleMeter.h"

namespace zyp
{
class COldPpmMeter2 final : public NeedleMeter
{
public:
    // The lowest and highest values a needle takes, in reference units.
    static constexpr float lowest = 0.16f;
    static constexpr float highest = 32.0f;

    COldPpmMeter2 (float pivotX, float pivotY,
                   float needleInnerRadius, float needleOuterRadius,
                   float holdInnerRadius, float holdOuterRadius);

    // Stores new values without repainting. level and hold are in reference
    // units, limited to 0.16 .. 32; a value that is not a number is stored as
    // 0.16. The LED state is truncated to a whole number: -1, 0 and 1 choose
    // the LED's frame, any other value (or one that is not a number) draws
    // no LED.
    void setValues (float level, float ledState, float hold);

    // The hold needle is drawn and repainted while holdMode (0 Off,
    // 1 Infinity, 2 On) is not 0.
    void setDisplayValues (float newLevel, float newHold, float holdMode, float newLedState) override
    {
        setHoldVisible (holdMode != 0.0f);
        setValues (newLevel, newLedState, newHold);
    }

    void setHoldVisible (bool shown) noexcept { holdVisible = shown; }
    bool isHoldVisible() const noexcept { return holdVisible; }
};
} // namespace zyp
