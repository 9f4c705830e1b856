#include "KelvoSettings.h"

namespace zyp::kelvo
{
namespace
{
    tarsen::Settings kelvoSettings;

    // The knob step p = int(v x 80 + 0.5), as the full VU meter forms it.
    int holdKnobStep (float v) noexcept { return (int) ((double) (v * 80.0f) + 0.5); }
} // namespace

namespace derive
{
    float steppedHold (float v) noexcept { return (float) holdKnobStep (v) * 0.0125f; }

    float holdDecay (double effectiveRate, double integrationMs) noexcept
    {
        return (float) tarsen::derive::holdDecay (effectiveRate, integrationMs);
    }
} // namespace derive

tarsen::Settings& settings() noexcept { return kelvoSettings; }
} // namespace zyp::kelvo
