#pragma once

// The metering of the PPM meters after the input stage, for one needle (the
// compact meter) or two (the full meter): the envelopes with their peak
// holds, the over counters and display-delay rings, the block's pass over
// them, the display values and the restart of the holds. The meter gives
// the rectified levels of each metering step (its matrix or its mean).
//
// Audio thread, callback lock; the display getters expect the caller to hold
// the callback lock too. A restart of the holds asked for from any thread is
// applied at once when the callback lock is free, else at the next block.

#include "InputStage.h"
#include "MeterDisplay.h"
#include "PpmBallistics.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace zyp::dsp
{
// What a PPM block reads once at its start.
struct PpmBlock
{
    float targetGain;
    bool trim;
    double referenceScale;
    OverAndRingSettings overAndRings;
    PpmCoefficients coefficients;
};

template <int numNeedles>
class PpmMetering
{
public:
    static constexpr size_t count = (size_t) numNeedles;

    std::array<PpmNeedle, count> needles {};
    std::array<OverCounter<double>, count> overs {};
    MeterDisplay<numNeedles> display;

    PpmMetering()
    {
        display.setAll (0.0f);
        display.rings.clear (0.0f, 0.0f);
    }

    // Envelopes, holds and overs at 0 (the hold counters keep their count).
    void release() noexcept
    {
        for (size_t n = 0; n < count; ++n)
        {
            needles[n].envelope = 0.0;
            needles[n].hold.level = 0.0;
            overs[n].count = 0.0;
            display.startBlock ((int) n, 0.0f, 0.0f);
        }
    }

    // The start of a block (a restart asked for meanwhile first).
    void startBlock (int lagMs) noexcept
    {
        applyPendingHoldRestart (lagMs);
        for (size_t n = 0; n < count; ++n)
            display.startBlock ((int) n, needles[n].envelope, needles[n].hold.level);
    }

    // Runs a block; levels (a, b) gives the rectified levels of a metering
    // step (left and right as the input stage hands them on).
    template <bool stereo, int factor, typename Levels>
    void run (InputStage& inputStage, const ChannelRouting& routing, int numSamples, const PpmBlock& s, Levels&& levels) noexcept
    {
        // Local copies, so that the running values stay in registers. Every
        // metering step in one pass: the envelopes' and the holds' chains of
        // dependent steps overlap with the input stage's.
        // The display delay and the order of the coefficients are
        // compile-time flags: the loop carries no branch on them (without a
        // delay no ring bookkeeping at all).
        auto localNeedles = needles;
        auto localOvers = overs;
        const auto decayFrom = s.coefficients.firstDecayingCount();

        dispatchFlag (s.overAndRings.lag, [&] (auto lag)
        {
            dispatchFlag (s.coefficients.attackAtLeastRelease(), [&] (auto attackAtLeastRelease)
            {
                inputStage.run<stereo, factor> (routing, numSamples, s.targetGain, s.trim, [&] (int, float a, float b)
                {
                    ppmMeteringStep<decltype (lag)::value, decltype (attackAtLeastRelease)::value> (
                        levels (a, b), localNeedles, localOvers, s.coefficients, decayFrom, s.overAndRings, display.rings);
                }, [] (int) {});
            });
        });

        needles = localNeedles;
        overs = localOvers;
    }

    //==============================================================================
    // Holds, counters and the Infinity maxima restart at the envelopes:
    // at once when the callback lock is free, else at the next block.
    void requestHoldRestart (const juce::CriticalSection& callbackLock, int lagMs)
    {
        restartPending.store (true);

        const juce::ScopedTryLock sl (callbackLock);
        if (sl.isLocked())
            applyPendingHoldRestart (lagMs);
    }

    // Callback lock held.
    void restartHolds (int lagMs) noexcept
    {
        std::array<double, count> restarted;
        for (size_t n = 0; n < count; ++n)
        {
            needles[n].restartHold();
            display.infiniteHold[n].set (needles[n].envelope);
            restarted[n] = needles[n].hold.level;
        }

        display.holdsRestarted (restarted, lagMs);
    }

    //==============================================================================
    float level (int n, float fraction, int lagMs) noexcept
    {
        return display.level (n, fraction, lagMs, needles[(size_t) n].envelope);
    }

    float hold (int n, float fraction, int lagMs, bool infinity) noexcept
    {
        applyPendingHoldRestart (lagMs);
        return display.hold (n, fraction, lagMs, needles[(size_t) n].hold.level, infinity);
    }

    double overCount (int n, int lagMs) const noexcept { return display.overCount (n, lagMs, overs[(size_t) n].count); }
    void setOverCount (int n, int lagMs, double value) noexcept { display.setOverCount (n, lagMs, value, overs[(size_t) n].count); }

private:
    void applyPendingHoldRestart (int lagMs) noexcept
    {
        if (restartPending.exchange (false))
            restartHolds (lagMs);
    }

    std::atomic<bool> restartPending { false };
};
} // namespace zyp::dsp
