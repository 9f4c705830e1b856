#pragma once

// The metering of the VU meters after the input stage, for one needle (the
// compact meter) or two (the full meter): the needle banks, peak holds, over
// counters and display-delay rings, the block's passes over them and the
// display values. The meter gives the rectified levels of each metered
// value (its matrix or its mean).
//
// Threads: the metering and the display output belong to the audio thread;
// the display getters read and change the display's own copy (display
// thread, see MeterDisplay.h).

#include "InputStage.h"
#include "MeterDisplay.h"
#include "MeteringParts.h"
#include "NeedleFilterBank.h"

#include <algorithm>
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
    std::array<std::unique_ptr<NeedleFilterBank>, count> banks;
    DisplayOutput<needles, float> output;
    DisplayMirror<needles, float> mirror;
    std::array<InfinityHold, count> infiniteHold {};

    VuMetering (double qMax, double qMin)
    {
        needleLevel.fill (restLevel);
        for (auto& bank : banks)
            bank = std::make_unique<NeedleFilterBank> (qMax, qMin, 16);

        output.display.setAll (restLevel);
        output.display.rings.clear (restLevel, restLevel);
        mirror.display.setAll (restLevel);
        publish();
    }

    // Needles and holds at rest, the banks' history and the overs cleared.
    void release() noexcept
    {
        for (size_t n = 0; n < count; ++n)
        {
            banks[n]->reset();
            banks[n]->updateQs();
            needleLevel[n] = restLevel;
            output.display.startBlock ((int) n, restLevel, restLevel);
            holds[n] = { restLevel, 0.0f };
            overs[n].count = 0.0;
        }

        publish();
    }

    // The start of a block: the display's request first.
    void startBlock() noexcept
    {
        output.takeRequest (overs, [this] (const std::array<double, count>& levels, bool)
        {
            for (size_t n = 0; n < count; ++n)
                holds[n] = { (float) levels[n], 0.0f };
        });

        for (size_t n = 0; n < count; ++n)
            output.display.startBlock ((int) n, needleLevel[n], holds[n].level);
    }

    // The values at the end of a block, for the display.
    void publish() noexcept
    {
        for (size_t n = 0; n < count; ++n)
            output.publish ((int) n, needleLevel[n], holds[n].level, overs[n].count);
    }

    // Runs a block; levels (a, b) gives the rectified levels of a metered
    // value (left and right as the input stage hands them on).
    template <bool stereo, int factor, typename Levels>
    void run (InputStage& inputStage, const ChannelRouting& routing, int numSamples, const VuBlock& s, Levels&& levels) noexcept
    {
        dispatchFlag (s.overAndRings.lag, [&] (auto lag)
        {
            runBlock<stereo, factor, decltype (lag)::value> (inputStage, routing, numSamples, s, levels);
        });
    }

    //==============================================================================
    // The display getters (display thread, on the display's copy).
    float level (int n, float fraction, int lagMs) noexcept { return mirror.levelOf (n, fraction, lagMs); }

    float hold (int n, float fraction, int lagMs, bool infinity, bool restartOutOfRange = false) noexcept
    {
        return mirror.holdOf (n, fraction, lagMs, infinity ? &infiniteHold[(size_t) n] : nullptr, restartOutOfRange);
    }

    double overCount (int n, int lagMs) const noexcept { return mirror.overCountOf (n, lagMs); }
    void setOverCount (int n, int lagMs, double value) noexcept { mirror.setOverCount (output, n, lagMs, value); }

    // A click in Infinity mode: each maximum that is not cleared restarts at
    // its needle's displayed value (the last needle first), and the holds
    // follow the maxima (the audio thread's at the start of its next block).
    void restartInfiniteHolds (float fraction, int lagMs) noexcept
    {
        for (int n = needles - 1; n >= 0; --n)
        {
            auto& infinite = infiniteHold[(size_t) n];
            if (infinite.get() != InfinityHold::cleared)
                infinite.restartAt (level (n, fraction, lagMs));
        }

        std::array<double, count> restarted;
        for (size_t n = 0; n < count; ++n)
            restarted[n] = (float) infiniteHold[n].get();

        mirror.restartHolds (output, restarted, false, lagMs);
    }

private:
    // The input stage hands on each metered value's levels; the needles,
    // over counts, holds and (with lag, a display delay set) rings follow
    // them in order, metered value by metered value.
    //
    // The input stage's DC high-pass and the needle recursion are each a
    // chain of dependent steps. One needle without oversampling runs in the
    // input stage's own loop, pipelineLag values behind it: each step of the
    // loop then holds a DC step and a needle step that do not wait for each
    // other, so the two chains overlap; the last values of a chunk follow at
    // its end. With oversampling the needle steps outnumber the DC steps and
    // the needle takes the whole chunk after the input stage (a lag of a
    // chunk), as do two needles, whose recursions and section selection
    // fill the registers: for them the counts and holds follow in a pass of
    // their own too, where their running values stay in registers. One
    // needle leaves room for them in its own loop, where they overlap with
    // the needle's chain for free.
    //
    // A function of its own, whatever its callers: inlined into a larger
    // one, it would leave the input stage's loop out of line, and that loop's
    // running values could no longer stay in registers.
    template <bool stereo, int factor, bool lag, typename Levels>
    [[gnu::noinline]] void runBlock (InputStage& inputStage, const ChannelRouting& routing, int numSamples, const VuBlock& s, Levels& levels) noexcept
    {
        constexpr size_t chunk = (size_t) (InputStage::chunk * factor);
        constexpr bool holdsInOwnPass = needles == 2;
        constexpr int pipelineLag = needles == 1 && factor == 1 ? 4 : (int) chunk;
        auto localOvers = overs;
        auto localHolds = holds;
        auto lastNeedle = needleLevel;

        std::array<std::array<double, count>, chunk> level;
        std::array<std::array<float, count>, chunk> needle;

        const auto metering = [&] (auto& cursor, auto&& stepNeedles)
        {
            const auto countOversAndHolds = [&] (size_t from, size_t n)
            {
                countOversHoldAndWriteRings<needles, overInSinglePrecision, lag> (&level[from], &needle[from], (int) n, localOvers,
                                                                                  localHolds, s.holdSamples, s.holdDecay,
                                                                                  s.overAndRings, output.display.rings);
            };

            const auto meterValue = [&] (size_t j)
            {
                needle[j] = stepNeedles (cursor, level[j]);
                if constexpr (! holdsInOwnPass)
                    countOversAndHolds (j, 1);
            };

            const auto step = [&] (int j, float a, float b)
            {
                level[(size_t) j] = levels (a, b);
                if (j >= pipelineLag)
                    meterValue ((size_t) (j - pipelineLag));
            };

            inputStage.run<stereo, factor> (routing, numSamples, s.targetGain, s.trim, step, [&] (int metered)
            {
                for (int j = std::max (0, metered - pipelineLag); j < metered; ++j)
                    meterValue ((size_t) j);

                if constexpr (holdsInOwnPass)
                    countOversAndHolds (0, (size_t) metered);

                lastNeedle = needle[(size_t) metered - 1];
            });
        };

        if constexpr (needles == 2)
        {
            auto cursor = NeedleFilterBank::beginPair (*banks[0], *banks[1]);
            metering (cursor, [this] (auto& c, const std::array<double, count>& l)
            {
                std::array<float, count> out;
                NeedleFilterBank::processPair (*banks[0], *banks[1], c, l[0] * needleInputScale, l[1] * needleInputScale,
                                               out[0], out[1]);
                return out;
            });
            NeedleFilterBank::commitPair (*banks[0], *banks[1], cursor);
        }
        else
        {
            auto cursor = banks[0]->begin();
            metering (cursor, [this] (auto& c, const std::array<double, count>& l)
            {
                return std::array<float, count> { banks[0]->processSample (c, l[0] * needleInputScale) };
            });
            banks[0]->commit (cursor);
        }

        needleLevel = lastNeedle;
        overs = localOvers;
        holds = localHolds;
    }
};
} // namespace zyp::dsp
