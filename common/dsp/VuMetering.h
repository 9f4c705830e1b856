#pragma once

// The metering of the VU meters after the input stage, for one needle (the
// compact meter) or two (the full meter): the needle banks, peak holds, over
// counters and display-delay rings, the block's passes over them and the
// display values. The meter gives the rectified levels of each metered
// value (its matrix or its mean).
//
// Audio thread, callback lock; the display getters expect the caller to hold
// the callback lock too.

#include "InputStage.h"
#include "MeterDisplay.h"
#include "MeteringParts.h"
#include "NeedleFilterBank.h"

#include <array>
#include <memory>

namespace zyp::dsp
{
// What a VU block reads once at its start.
struct VuBlock
{
    float targetGain;
    bool trim;
    OverAndRingSettings overAndRings;
    float holdSamples;
    double holdDecay;
};

template <int needles, bool overInSinglePrecision>
class VuMetering
{
public:
    static constexpr size_t count = (size_t) needles;
    static constexpr float restLevel = -0.05f;
    // The needle bank's input per unit of rectified level.
    static constexpr double needleInputScale = 1.56;

    std::array<float, count> needleLevel;
    std::array<PeakHold<float, float, true>, count> holds {};
    std::array<OverCounter<double>, count> overs {};
    MeterDisplay<needles> display;
    std::array<std::unique_ptr<NeedleFilterBank>, count> banks;

    VuMetering (double qMax, double qMin)
    {
        needleLevel.fill (restLevel);
        for (auto& bank : banks)
            bank = std::make_unique<NeedleFilterBank> (qMax, qMin, 16);

        display.setAll (restLevel);
        display.rings.clear (restLevel, restLevel);
    }

    // Needles and holds at rest, the banks' history and the overs cleared.
    void release() noexcept
    {
        for (size_t n = 0; n < count; ++n)
        {
            banks[n]->reset();
            banks[n]->updateQs();
            needleLevel[n] = restLevel;
            display.startBlock ((int) n, restLevel, restLevel);
            holds[n] = { restLevel, 0.0f };
            overs[n].count = 0.0;
        }
    }

    void startBlock() noexcept
    {
        for (size_t n = 0; n < count; ++n)
            display.startBlock ((int) n, needleLevel[n], holds[n].level);
    }

    // Runs a block; levels (a, b) gives the rectified levels of a metered
    // value (left and right as the input stage hands them on).
    template <bool stereo, int factor, typename Levels>
    void run (InputStage& inputStage, const ChannelRouting& routing, int numSamples, const VuBlock& s, Levels&& levels) noexcept
    {
        // Each chunk of the input stage is followed by short passes (the
        // needles, then the holds, overs and rings): every pass is a short
        // loop whose iterations the processor can overlap, instead of one
        // long chain of dependent steps per sample.
        constexpr size_t chunk = (size_t) (InputStage::chunk * factor);
        auto localOvers = overs;
        auto localHolds = holds;

        std::array<std::array<double, chunk>, count> level, needleInput;
        std::array<std::array<float, chunk>, count> needle;

        const auto rectify = [&] (int j, float a, float b)
        {
            const std::array<double, count> l = levels (a, b);
            for (size_t n = 0; n < count; ++n)
            {
                level[n][(size_t) j] = l[n];
                needleInput[n][(size_t) j] = l[n] * needleInputScale;
            }
        };

        if constexpr (needles == 2)
        {
            auto cursor = NeedleFilterBank::beginPair (*banks[0], *banks[1]);
            inputStage.run<stereo, factor> (routing, numSamples, s.targetGain, s.trim, rectify, [&] (int metered)
            {
                // The two needles side by side, in a loop of their own so
                // that the recursion stays in registers.
                NeedleFilterBank::processPairs (*banks[0], *banks[1], cursor, needleInput[0].data(), needleInput[1].data(),
                                                needle[0].data(), needle[1].data(), metered);
                holdsOversAndRings (level, needle, metered, localOvers, localHolds, s);
            });
            NeedleFilterBank::commitPair (*banks[0], *banks[1], cursor);
        }
        else
        {
            auto cursor = banks[0]->begin();
            inputStage.run<stereo, factor> (routing, numSamples, s.targetGain, s.trim, rectify, [&] (int metered)
            {
                banks[0]->processSamples (cursor, needleInput[0].data(), needle[0].data(), metered);
                holdsOversAndRings (level, needle, metered, localOvers, localHolds, s);
            });
            banks[0]->commit (cursor);
        }

        overs = localOvers;
        holds = localHolds;
    }

    //==============================================================================
    float level (int n, float fraction, int lagMs) noexcept
    {
        return display.level (n, fraction, lagMs, needleLevel[(size_t) n]);
    }

    float hold (int n, float fraction, int lagMs, bool infinity, bool restartOutOfRange = false) noexcept
    {
        return display.hold (n, fraction, lagMs, holds[(size_t) n].level, infinity, restartOutOfRange);
    }

    double overCount (int n, int lagMs) const noexcept { return display.overCount (n, lagMs, overs[(size_t) n].count); }
    void setOverCount (int n, int lagMs, double value) noexcept { display.setOverCount (n, lagMs, value, overs[(size_t) n].count); }

    // A click in Infinity mode: each maximum that is not cleared restarts at
    // its needle's displayed value (the last needle first), and the holds
    // follow the maxima.
    void restartInfiniteHolds (float fraction, int lagMs) noexcept
    {
        for (int n = needles - 1; n >= 0; --n)
        {
            auto& infinite = display.infiniteHold[(size_t) n];
            if (infinite.get() != InfinityHold::cleared)
                infinite.set (level (n, fraction, lagMs));
        }

        for (int n = needles - 1; n >= 0; --n)
            holds[(size_t) n] = { (float) display.infiniteHold[(size_t) n].get(), 0.0f };
    }

private:
    template <typename Levels, typename Needles, typename Overs, typename Holds>
    void holdsOversAndRings (const Levels& level, const Needles& needle, int metered, Overs& localOvers, Holds& localHolds,
                             const VuBlock& s) noexcept
    {
        std::array<const double*, count> levelPointers;
        std::array<const float*, count> needlePointers;
        for (size_t n = 0; n < count; ++n)
        {
            levelPointers[n] = level[n].data();
            needlePointers[n] = needle[n].data();
            needleLevel[n] = needle[n][(size_t) metered - 1];
        }

        countOversHoldAndWriteRings<needles, overInSinglePrecision> (levelPointers, needlePointers, metered, localOvers, localHolds,
                                                                     s.holdSamples, s.holdDecay, s.overAndRings, display.rings);
    }
};
} // namespace zyp::dsp
