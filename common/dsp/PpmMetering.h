#pragma once

// The metering of the PPM meters after the input stage, for one needle (the
// compact meter) or two (the full meter): the envelopes with their peak
// holds, the over counters and display-delay rings, the block's pass over
// them, the display values and the restart of the holds. The meter gives
// the rectified levels of each metering step (its matrix or its mean).
//
// Threads: the metering and the display output belong to the audio thread;
// the display getters read and change the display's own copy (display
// thread, see MeterDisplay.h). A restart of the holds asked for from any
// thread is carried out by the display or the audio thread, whichever comes
// to it first.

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
    DisplayOutput<numNeedles, double> output;
    DisplayMirror<numNeedles, double> mirror;
    std::array<InfinityHold, count> infiniteHold {};

    PpmMetering()
    {
        output.display.setAll (0.0f);
        output.display.rings.clear (0.0f, 0.0f);
        mirror.display.setAll (0.0f);
        publish();
    }

    // Envelopes, holds and overs at 0 (the hold counters keep their count).
    void release() noexcept
    {
        for (size_t n = 0; n < count; ++n)
        {
            needles[n].envelope = 0.0;
            needles[n].hold.level = 0.0;
            overs[n].count = 0.0;
            output.display.startBlock ((int) n, 0.0f, 0.0f);
        }

        publish();
    }

    // The start of a block: the display's request, then a restart asked for
    // meanwhile that the display has not carried out.
    void startBlock (int lagMs) noexcept
    {
        output.takeRequest (overs, [this] (const std::array<double, count>&, bool)
        {
            for (auto& needle : needles)
                needle.restartHold();
        });

        if (claimHoldRestart())
            restartHolds (lagMs);

        for (size_t n = 0; n < count; ++n)
            output.display.startBlock ((int) n, needles[n].envelope, needles[n].hold.level);
    }

    // The values at the end of a block, for the display.
    void publish() noexcept
    {
        for (size_t n = 0; n < count; ++n)
            output.publish ((int) n, needles[n].envelope, needles[n].hold.level, overs[n].count);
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
                        levels (a, b), localNeedles, localOvers, s.coefficients, decayFrom, s.overAndRings, output.display.rings);
                }, [] (int) {});
            });
        });

        needles = localNeedles;
        overs = localOvers;
    }

    //==============================================================================
    // Holds, counters and the Infinity maxima restart at the envelopes, asked
    // for from any thread: the display carries it out on its copy at its next
    // hold reading, or else the audio thread at the start of its next block;
    // whichever comes first, and the audio thread's holds follow the display's
    // restart at its next block.
    void requestHoldRestart() noexcept { restartsAsked.fetch_add (1, std::memory_order_acq_rel); }

    // The audio thread's restart (at the start of a block, or while no block
    // can run).
    void restartHolds (int lagMs) noexcept
    {
        std::array<double, count> restarted;
        for (size_t n = 0; n < count; ++n)
        {
            needles[n].restartHold();
            infiniteHold[n].set (needles[n].envelope);
            restarted[n] = needles[n].hold.level;
        }

        output.display.holdsRestarted (restarted, lagMs);
    }

    // The display's restart (a click, or a restart asked for).
    void restartShownHolds (int lagMs) noexcept
    {
        std::array<double, count> restarted;
        for (size_t n = 0; n < count; ++n)
        {
            infiniteHold[n].set (mirror.level[n]);
            restarted[n] = mirror.level[n];
        }

        mirror.restartHolds (output, restarted, true, lagMs);
    }

    //==============================================================================
    // The display getters (display thread, on the display's copy).
    float level (int n, float fraction, int lagMs) noexcept { return mirror.levelOf (n, fraction, lagMs); }

    float hold (int n, float fraction, int lagMs, bool infinity) noexcept
    {
        if (claimHoldRestart())
            restartShownHolds (lagMs);

        return mirror.holdOf (n, fraction, lagMs, infinity ? &infiniteHold[(size_t) n] : nullptr);
    }

    double overCount (int n, int lagMs) const noexcept { return mirror.overCountOf (n, lagMs); }
    void setOverCount (int n, int lagMs, double value) noexcept { mirror.setOverCount (output, n, lagMs, value); }

private:
    // True for the one thread that takes the restarts asked for since the
    // last taken.
    bool claimHoldRestart() noexcept
    {
        const auto asked = restartsAsked.load (std::memory_order_acquire);
        auto taken = restartsTaken.load (std::memory_order_relaxed);
        while (taken < asked)
            if (restartsTaken.compare_exchange_weak (taken, asked, std::memory_order_acq_rel, std::memory_order_relaxed))
                return true;

        return false;
    }

    std::atomic<std::uint64_t> restartsAsked { 0 }, restartsTaken { 0 };
};
} // namespace zyp::dsp
