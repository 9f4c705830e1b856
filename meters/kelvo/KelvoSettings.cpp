#include "KelvoSettings.h"

namespace zyp::kelvo
{
namespace
{
    tarsen::Settings kelvoSettings;

    // The knob step p = int(v x 80 + 0.5), as the full VU meter forms it.
    int holdKnobStep (float v) noexcept { return (int) ((double) (v * 80.0f) + 0.5); }
} // namespace

int tarsenIndex (int index) noexcept
{
    switch (index)
    {
        case needleTypeSetting: return tarsen::needleTypeSetting;
        case referenceSetting: return tarsen::referenceSetting;
        case integrationSetting: return tarsen::integrationSetting;
        case backlightSetting: return tarsen::backlightSetting;
        case holdTimeSetting: return tarsen::holdTimeSetting;
        case overCountSetting: return tarsen::overCountSetting;
        case overReferenceSetting: return tarsen::overReferenceSetting;
        case oversamplingSetting: return tarsen::oversamplingSetting;
        default: return 0;
    }
}

float readMeterSetting (int index)
{
    return tarsen::settingsKey().read (tarsenIndex (index));
}

float settingFallback (int index) noexcept
{
    return tarsen::settingFallback (tarsenIndex (index));
}

namespace derive
{
    float steppedHold (float v) noexcept { return (float) holdKnobStep (v) * 0.0125f; }

    // From the knob step itself: c x 20 in single precision misses the
    // replacements at nine steps (3.250000238 is not 3.25).
    float holdStep (float v) noexcept { return tarsen::derive::holdStep (v); }

    float holdDecay (double effectiveRate, double integrationMs) noexcept
    {
        return (float) tarsen::derive::holdDecay (effectiveRate, integrationMs);
    }
} // namespace derive

tarsen::Settings& settings() noexcept { return kelvoSettings; }
} // namespace zyp::kelvo
