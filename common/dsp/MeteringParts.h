#pragma once

// Per-sample and display parts that the meters share after their own
// ballistics: over counting, peak hold, the one-millisecond display-delay
// rings, the display rule (rise at once, fall by the elapsed fraction) and
// the Infinity hold.

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <type_traits>

namespace zyp::dsp
{
// Over threshold by the over-reference step: 0 selects a level above the
// reference (aboveReference, already in reference units), 1/3 -3 dBFS,
// 2/3 -1 dBFS and 1 0 dBFS, the last three scaled by referenceScale (the
// inverse reference gain).
template <typename Step>
double overThreshold (Step step, double referenceScale, double aboveReference) noexcept
{
    if (step < (Step) 0.25)
        return aboveReference;
    if (step < (Step) 0.5)
        return 0.7071 * referenceScale;
    if (step < (Step) 0.75)
        return 0.8912509381337456 * referenceScale;
    return referenceScale;
}

// Consecutive metered samples at or above the over threshold. A count that
// has reached the limit stays until it is consumed (by a ring write or by
// the display).
template <typename Counter>
struct OverCounter
{
    Counter count {};

    void update (bool over, Counter limit) noexcept
    {
        if (over)
            count += 1;
        else if (count < limit)
            count = 0;
    }

    // The value a ring entry stores: the limit when an over is complete (the
    // counter then restarts), else the running count.
    float takeForRing (Counter limit) noexcept
    {
        if (count >= limit)
        {
            count = 0;
            return (float) limit;
        }

        return (float) count;
    }
};

// The denormal guard of the PPM values: 1e-14 added and taken away again in
// double precision (which may move a value by a rounding step).
inline double denormalGuard (double x) noexcept
{
    return (x + 1.0e-14) - 1.0e-14;
}

// Peak hold: raised by the level (at once, also on an equal level when
// raiseOnEqual), held for holdSamples metered samples, then decaying toward
// 0 by the decay coefficient every sample; with guarded, every new hold value
// passes the denormal guard. An integer counter stops at its largest value
// instead of overflowing; past the hold time that changes nothing.
template <typename Value, typename Counter, bool raiseOnEqual, bool guarded = false>
struct PeakHold
{
    Value level {};
    Counter counter {};

    template <typename Level, typename Limit>
    void update (Level value, Limit holdSamples, double decay) noexcept
    {
        if (raiseOnEqual ? value >= level : value > level)
        {
            level = (Value) value;
            counter = 0;
        }

        // level + (0 - level) x decay, written as level - level x decay: the
        // same result for every level, one step shorter.
        if (counter >= holdSamples)
            level = (Value) ((double) level - (double) level * decay);

        if constexpr (guarded)
            level = (Value) denormalGuard ((double) level);

        if constexpr (std::is_integral_v<Counter>)
            counter += (Counter) (counter != std::numeric_limits<Counter>::max());
        else
            counter += 1;
    }
};

// Display-delay rings: one entry per millisecond of audio for the needle,
// hold and over values of every needle, 1001 entries each.
template <int needles>
class DisplayDelayRings
{
public:
    static constexpr int size = 1001;
    static constexpr int maxDelay = 999;

    std::array<std::array<float, size>, needles> needle {}, hold {}, over {};
    int writeIndex = 0;
    int readIndex = 0;
    int sampleCounter = 0;
    int samplesPerMs = 44;

    // Fills every ring and starts over at entry 0.
    void clear (float needleAndHold, float overValue) noexcept
    {
        for (int n = 0; n < needles; ++n)
        {
            needle[(size_t) n].fill (needleAndHold);
            hold[(size_t) n].fill (needleAndHold);
            over[(size_t) n].fill (overValue);
        }

        writeIndex = readIndex = sampleCounter = 0;
    }

    // One metered sample: true when a millisecond is complete and the write
    // index has moved on to the entry to fill.
    bool tick() noexcept
    {
        if (++sampleCounter < samplesPerMs)
            return false;

        sampleCounter = 0;
        writeIndex = writeIndex == size - 1 ? 0 : writeIndex + 1;
        return true;
    }

    void write (int n, float needleValue, float holdValue, float overValue) noexcept
    {
        needle[(size_t) n][(size_t) writeIndex] = needleValue;
        hold[(size_t) n][(size_t) writeIndex] = holdValue;
        over[(size_t) n][(size_t) writeIndex] = overValue;
    }

    // The entry lagMs milliseconds behind the newest, at most 999 behind.
    void updateReadIndex (int lagMs) noexcept
    {
        const int behind = lagMs < 1000 ? lagMs : maxDelay;
        readIndex = writeIndex - behind;
        if (readIndex < 0)
            readIndex += size;
    }

    int previousIndex() const noexcept { return readIndex == 0 ? size - 1 : readIndex - 1; }
};

// The delay-ring step of one metered sample: when a millisecond is complete,
// every needle's value, hold and over value go into the rings (an over that
// is complete writes the limit and its counter restarts).
template <int needles, typename Needles, typename Holds, typename Overs, typename Limit>
inline void writeDelayRings (DisplayDelayRings<needles>& rings, const Needles& needle, const Holds& hold,
                             Overs& over, Limit limit) noexcept
{
    if (! rings.tick())
        return;

    for (int n = 0; n < needles; ++n)
        rings.write (n, (float) needle[(size_t) n], (float) hold[(size_t) n].level, over[(size_t) n].takeForRing (limit));
}

// The display rule: a rise is shown at once, a fall is interpolated by the
// elapsed fraction of the block (single precision).
inline float followDisplay (float current, float previous, float fraction) noexcept
{
    if (current > previous)
        return current;

    return (1.0f - fraction) * previous + fraction * current;
}

// The same rule for a live value kept in double precision (the PPM
// envelopes): the first product in single precision, the rest in double.
inline float followDisplay (double current, float previous, float fraction) noexcept
{
    if (current > previous)
        return (float) current;

    return (float) ((double) ((1.0f - fraction) * previous) + (double) fraction * current);
}

// Elapsed fraction of the last block at time now (seconds), for the display
// rule. Never below 0 and not limited above; 0 while there is no block
// duration or when the result is not finite.
inline double displayFraction (double nowSeconds, double blockTime, double blockDuration) noexcept
{
    if (! (blockDuration > 0.0))
        return 0.0;

    const double f = (nowSeconds - blockTime) / blockDuration;
    return (std::isfinite (f) && f > 0.0) ? f : 0.0;
}

// The Infinity hold mode: the highest displayed hold since the last clear.
// Cleared from any thread (a parameter change), applied by the display.
struct InfinityHold
{
    static constexpr double cleared = -0.05;

    std::atomic<double> value { cleared };

    double get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (double v) noexcept { value.store (v, std::memory_order_relaxed); }
    void clear() noexcept { set (cleared); }

    float apply (float displayedHold) noexcept
    {
        if (displayedHold > get())
        {
            set (displayedHold);
            return displayedHold;
        }

        return (float) get();
    }
};
} // namespace zyp::dsp
