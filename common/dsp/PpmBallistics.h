#pragma once

// The ballistics of a peak programme meter needle: an envelope that rises by
// the attack coefficient while the rectified signal is above it and falls by
// the release coefficient otherwise, and a peak hold that decays with the
// release coefficient once the hold time has passed. Values are in reference
// units (1.0 = the reference level), in double precision.

#include "MeteringParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zyp::dsp
{
// The coefficients a block reads once at its start.
struct PpmCoefficients
{
    double attack;
    double release;
    double holdSamples;

    // True for every setting: the attack is at least the release (see
    // PpmNeedle::step).
    bool attackAtLeastRelease() const noexcept { return attack >= release; }

    // The first hold count that decays: the integer counter n decays where
    // n >= holdSamples, which is n >= this limit (none for a NaN). A loop
    // compares its counter with it without converting the counter.
    std::int64_t firstDecayingCount() const noexcept
    {
        constexpr double far = 4611686018427387904.0; // 2^62, beyond any counter
        if (std::isnan (holdSamples))
            return std::numeric_limits<std::int64_t>::max();

        return (std::int64_t) std::ceil (std::clamp (holdSamples, -far, far));
    }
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

    // One metering step with the rectified level v. attackAtLeastRelease is
    // c.attackAtLeastRelease() and decayFrom c.firstDecayingCount(), taken
    // once per block so that the loop carries no branch or conversion on them.
    template <bool attackAtLeastRelease>
    [[gnu::always_inline]] void step (float v, const PpmCoefficients& c, std::int64_t decayFrom) noexcept
    {
        const double x = v;
        const double d = x - envelope;
        // d x (x > envelope ? attack : release). While the attack is at least
        // the release, that is the larger of the two products: a rise
        // (d > 0) rounds to the larger one with the attack, a fall with the
        // release, and a NaN stays a NaN. So the comparison stays off the
        // envelope's chain of dependent steps.
        double change;
        if constexpr (attackAtLeastRelease)
            change = std::max (d * c.release, d * c.attack);
        else
            change = d * (x > envelope ? c.attack : c.release);

        envelope = denormalGuardOffChain (envelope + change);
        hold.update (envelope, decayFrom, c.release);
    }

    void step (float v, const PpmCoefficients& c) noexcept
    {
        if (c.attackAtLeastRelease())
            step<true> (v, c, c.firstDecayingCount());
        else
            step<false> (v, c, c.firstDecayingCount());
    }

    // Hold and counter restart at the present envelope.
    void restartHold() noexcept
    {
        hold.level = envelope;
        hold.counter = 0;
    }
};

// One metering step of a PPM meter on the rectified levels v of its needles:
// the over counting, the ballistics and holds, and (with lag, a display
// delay set) the delay rings; attackAtLeastRelease is c.attackAtLeastRelease()
// and decayFrom c.firstDecayingCount().
template <bool lag, bool attackAtLeastRelease, int needles, bool shared>
[[gnu::always_inline]] inline void ppmMeteringStep (const std::array<float, (size_t) needles>& v, std::array<PpmNeedle, (size_t) needles>& ppm,
                      std::array<OverCounter<double>, (size_t) needles>& overs, const PpmCoefficients& c,
                      std::int64_t decayFrom, const OverAndRingSettings& s, DisplayDelayRings<needles, shared>& rings) noexcept
{
    for (size_t n = 0; n < (size_t) needles; ++n)
    {
        overs[n].update ((double) v[n] >= s.overThreshold, s.overLimit);
        ppm[n].template step<attackAtLeastRelease> (v[n], c, decayFrom);
    }

    if constexpr (lag)
    {
        std::array<double, (size_t) needles> envelope, hold;
        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            envelope[n] = ppm[n].envelope;
            hold[n] = ppm[n].hold.level;
        }

        writeDelayRings (rings, envelope, hold, overs, s.overLimit);
    }
}
} // namespace zyp::dsp
