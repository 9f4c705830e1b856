#pragma once

// What the editor's display timer reads from a meter: the block stamp, and
// for every needle the displayed needle and hold values (a rise at once, a
// fall interpolated by the elapsed fraction of the block, or the entries of
// the display-delay rings while a delay is set), the Infinity hold and the
// over value to show and consume.
//
// The audio thread writes the rings and the at-block-start values while it
// holds the callback lock; the getters expect the caller to hold it too.

#include "MeteringParts.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace zyp::dsp
{
// Time stamp and length of the last block, in seconds of nowSeconds().
class BlockClock
{
public:
    static double nowSeconds() noexcept { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    // durationInSinglePrecision: the block length is formed as a float.
    void stamp (int numSamples, double hostRate, bool durationInSinglePrecision) noexcept
    {
        time.store (nowSeconds(), std::memory_order_relaxed);
        const double duration = durationInSinglePrecision ? (double) ((float) numSamples / (float) hostRate)
                                                          : numSamples / hostRate;
        blockDuration.store (duration, std::memory_order_relaxed);
    }

    double fraction (double now) const noexcept { return displayFraction (now, getTime(), getDuration()); }
    double getTime() const noexcept { return time.load (std::memory_order_relaxed); }
    double getDuration() const noexcept { return blockDuration.load (std::memory_order_relaxed); }

private:
    std::atomic<double> time { 0.0 }, blockDuration { 0.0 };
};

template <int needles>
class MeterDisplay
{
public:
    DisplayDelayRings<needles> rings;
    std::array<float, needles> levelAtBlockStart {}, holdAtBlockStart {}, displayedLevel {}, displayedHold {};
    std::array<InfinityHold, needles> infiniteHold {};

    // Every value at block start and every displayed value.
    void setAll (float value) noexcept
    {
        levelAtBlockStart.fill (value);
        holdAtBlockStart.fill (value);
        displayedLevel.fill (value);
        displayedHold.fill (value);
    }

    template <typename Level, typename Hold>
    void startBlock (int n, Level level, Hold hold) noexcept
    {
        levelAtBlockStart[(size_t) n] = (float) level;
        holdAtBlockStart[(size_t) n] = (float) hold;
    }

    // The needle value to show; live is the needle's current value.
    template <typename Live>
    float level (int n, float fraction, int lagMs, Live live) noexcept
    {
        return displayedLevel[(size_t) n] = follow (rings.needle[(size_t) n], levelAtBlockStart[(size_t) n], fraction, lagMs, live);
    }

    // The hold value to show. In Infinity mode the highest displayed hold
    // since the last clear; restartOutOfRange clears a maximum outside
    // -0.05 .. 3.0 first (without a delay only).
    template <typename Live>
    float hold (int n, float fraction, int lagMs, Live live, bool infinity, bool restartOutOfRange = false) noexcept
    {
        float shown = follow (rings.hold[(size_t) n], holdAtBlockStart[(size_t) n], fraction, lagMs, live);

        if (infinity)
        {
            auto& infinite = infiniteHold[(size_t) n];

            if (restartOutOfRange && lagMs == 0)
            {
                const double v = infinite.get();
                if (! (v > InfinityHold::cleared && v < 3.0))
                    infinite.clear();
            }

            shown = infinite.apply (shown);
        }

        return displayedHold[(size_t) n] = shown;
    }

    // After a restart of the holds (the new hold levels given): what the
    // display reads next must start from the restart as well, or the old
    // maximum would come straight back through it: the fall from the hold at
    // the start of the block, and with a display delay the hold entries not
    // yet shown, which become the needles' own from here on.
    template <typename Level>
    void holdsRestarted (const std::array<Level, (size_t) needles>& holds, int lagMs) noexcept
    {
        for (size_t n = 0; n < (size_t) needles; ++n)
            holdAtBlockStart[n] = (float) holds[n];

        if (lagMs > 0)
        {
            for (int i = rings.previousIndex();; i = (i + 1) % DisplayDelayRings<needles>::size)
            {
                for (size_t n = 0; n < (size_t) needles; ++n)
                    rings.hold[n][(size_t) i] = rings.needle[n][(size_t) i];

                if (i == rings.writeIndex)
                    break;
            }
        }
    }

    // The over value to show at this tick: the ring entry at the read index
    // while a delay is set, else the live counter, and the highest of the
    // ring entries that came due (any of them may hold an over) and of the
    // overdue over. An entry that an earlier tick showed is either consumed
    // or below the limit, so the entry at the read index never shows an over
    // a second time.
    double overCount (int n, int lagMs, double live) const noexcept
    {
        const auto& ring = rings.over[(size_t) n];
        double shown = std::max (lagMs > 0 ? (double) ring[(size_t) rings.readIndex] : live, (double) rings.overdue[(size_t) n]);
        rings.forEachDueEntry ([&] (int i) { shown = std::max (shown, (double) ring[(size_t) i]); });
        return shown;
    }

    // Stores the over value shown: the due entries and the overdue over are
    // consumed, and the value goes into the entry at the read index while a
    // delay is set, else into the live counter.
    void setOverCount (int n, int lagMs, double value, double& live) noexcept
    {
        auto& ring = rings.over[(size_t) n];
        rings.forEachDueEntry ([&] (int i) { ring[(size_t) i] = 0.0f; });
        rings.overdue[(size_t) n] = 0.0f;

        if (lagMs > 0)
            ring[(size_t) rings.readIndex] = (float) value;
        else
            live = value;
    }

private:
    template <typename Live>
    float follow (const std::array<float, DisplayDelayRings<needles>::size>& ring, float atBlockStart,
                  float fraction, int lagMs, Live live) const noexcept
    {
        // A fraction that is not a number or below 0 counts as 0.
        if (! std::isfinite (fraction) || fraction < 0.0f)
            fraction = 0.0f;

        if (lagMs > 0)
            return followDisplay (ring[(size_t) rings.readIndex], ring[(size_t) rings.previousIndex()], fraction);

        return followDisplay (live, atBlockStart, fraction);
    }
};
} // namespace zyp::dsp
