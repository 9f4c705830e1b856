#pragma once

// The ballistics of a peak programme meter needle: an envelope that rises by
// the attack coefficient while the rectified signal is above it and falls by
// the release coefficient otherwise, and a peak hold that decays with the
// release coefficient once the hold time has passed. Values are in reference
// units (1.0 = the reference level), in double precision.

#include "MeteringParts.h"

#include <cmath>

namespace zyp::dsp
{
// The coefficients a block reads once at its start.
struct PpmCoefficients
{
    double attack;
    double release;
    double holdSamples;
};

// Attack: 99 % of a step (-40 dB of the remaining distance) after the
// integration time; immediate for an integration time of 0.05 ms or less.
inline double ppmAttackCoefficient (double effectiveRate, double integrationMs) noexcept
{
    return integrationMs > 0.05 ? 1.0 - std::pow (0.01, 1.0 / (effectiveRate * integrationMs * 0.001)) : 1.0;
}

// Release: a fall by the factor 0.0625 (24.08 dB) in the return time.
inline double ppmReleaseCoefficient (double effectiveRate, double returnMs) noexcept
{
    return 1.0 - std::pow (0.0625, 1.0 / (effectiveRate * returnMs * 0.001));
}

inline double ppmHoldSamples (double holdMs, double effectiveRate) noexcept
{
    return holdMs * 0.001 * effectiveRate;
}

struct PpmNeedle
{
    double envelope = 0.0;
    PeakHold<double, int, false, true> hold;

    // One metering step with the rectified level v.
    void step (float v, const PpmCoefficients& c) noexcept
    {
        const double x = v;
        const double k = x > envelope ? c.attack : c.release;
        envelope = denormalGuard (envelope + (x - envelope) * k);
        hold.update (envelope, c.holdSamples, c.release);
    }

    // Hold and counter restart at the present envelope.
    void restartHold() noexcept
    {
        hold.level = envelope;
        hold.counter = 0;
    }
};
} // namespace zyp::dsp
