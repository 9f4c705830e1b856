#pragma once

// Per-sample and display parts that the meters share after their own
// ballistics: over counting, peak hold, the one-millisecond display-delay
// rings, the display rule (rise at once, fall by the elapsed fraction) and
// the Infinity hold.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Relaxed.h"

namespace zyp::dsp
{
// The mid attenuation of the full meters' matrix by their setting: x0.5
// from 0.6, x0.708 from 0.3, else x1.
template <typename Setting>
double midAttenuation (Setting v) noexcept
{
    return v >= (Setting) 0.6 ? 0.5 : (v >= (Setting) 0.3 ? 0.708 : 1.0);
}

// The mid/side matrix of the full meters: left becomes the mid signal
// (left + right) x attenuation, right the side signal left - right.
inline void toMidSide (float& left, float& right, double attenuation) noexcept
{
    const float mid = (float) ((double) (left + right) * attenuation);
    right = left - right;
    left = mid;
}

// The compact meters' level of a stereo input: the mean of the rectified
// channels, the sum in single precision and the halving in double.
inline float rectifiedMean (float left, float right) noexcept
{
    return (float) ((double) (std::fabs (left) + std::fabs (right)) * 0.5);
}

// The full meters' levels of a pair of samples: the mid/side matrix when
// switched on, then each side rectified and scaled (in double precision,
// handed on as Level).
template <typename Level>
struct MatrixLevels
{
    bool midSide;
    double attenuation;
    double scale;

    std::array<Level, 2> operator() (float a, float b) const noexcept
    {
        if (midSide)
            toMidSide (a, b, attenuation);

        return { (Level) (std::fabs ((double) a) * scale), (Level) (std::fabs ((double) b) * scale) };
    }
};

// The compact meters' level of a pair of samples: their rectified mean,
// scaled in double precision and handed on as Level.
template <typename Level>
struct MeanLevel
{
    double scale;

    std::array<Level, 1> operator() (float a, float b) const noexcept
    {
        return { (Level) ((double) rectifiedMean (a, b) * scale) };
    }
};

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

// denormalGuard (x) without its two steps where they change nothing, so
// that they stay off a loop's chain of dependent steps. For a positive x of
// at least 2^-20 whose significand is neither the first of its binade nor
// within 2^27 steps of the last, 1e-14 is less than 2^26 of x's rounding
// steps and never half-way between two, so x + 1e-14 stays in x's binade
// and taking 1e-14 away rounds back to x: the guard is the identity. That
// test reads x's bits with integer operations, and the branch on it is
// predicted: the CPU runs on with x. Other values (a decay toward silence,
// a NaN) take the guard. The result is exactly denormalGuard (x).
[[gnu::always_inline]] inline double denormalGuardOffChain (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));

    constexpr std::uint64_t significand = (std::uint64_t { 1 } << 52) - 1;
    constexpr std::uint64_t lowest = std::uint64_t { 1023 - 20 } << 52; // 2^-20
    constexpr std::uint64_t finiteSpan = (std::uint64_t { 2047 } << 52) - lowest;
    const bool identity = bits - lowest < finiteSpan // 2^-20 <= x < infinity, x positive
                          && ((bits - 1) & significand) < significand - (std::uint64_t { 1 } << 27);

    if (__builtin_expect (identity, 1))
        return x;

    // An empty statement that the compiler cannot see through: it keeps the
    // test a branch rather than a select, which would wait for the guard.
    double guarded = x;
    asm volatile ("" : "+x"(guarded));
    return denormalGuard (guarded);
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
        // A select rather than a branch: a rise comes and goes with the
        // waveform, which no branch predictor follows.
        const bool raise = raiseOnEqual ? value >= level : value > level;
        level = raise ? (Value) value : level;
        counter = raise ? Counter {} : counter;

        // level + (0 - level) x decay, written as level - level x decay: the
        // same result for every level, one step shorter.
        if (counter >= holdSamples)
            level = (Value) ((double) level - (double) level * decay);

        if constexpr (guarded)
            level = (Value) denormalGuardOffChain ((double) level);

        if constexpr (std::is_integral_v<Counter>)
            counter += (Counter) (counter != std::numeric_limits<Counter>::max());
        else
            counter += 1;
    }
};

// Display-delay rings: one entry per millisecond of audio for the needle,
// hold and over values of every needle, 1001 entries each.
//
// The display reads the needles and holds at the read index, the entry the
// delay's milliseconds behind the newest. An over, though, may sit in any
// entry, and a display tick comes only every 20 or 30 ms (later when the
// message thread is busy): each tick takes the entries that came due since
// the tick before (the due entries), so that every over written is shown at
// exactly one tick. The entries are counted from the last clear, which tells
// how far the rings went on between two ticks, whatever the number of laps.
// An entry is written over 1001 ms after it was written, when it has been
// due for a millisecond or more (the delay is at most 999 ms): a tick that
// comes after that (a long delay, a late tick) finds its over, if no tick
// has shown it, kept aside for the next tick (the overdue over).
//
// The audio thread writes one set of rings and the display keeps a copy of
// its own (DisplayMirror, MeterDisplay.h), which it brings up to date while
// the audio thread writes on: what the two share (the entries, the write
// position, the count, the overdue overs) is kept in relaxed atomics. The
// read position (the cursor) is the display's; the audio thread's rings
// follow it at the start of a block (for the overdue overs).
template <int needles>
struct RingPosition
{
    int writeIndex;
    std::int64_t entries;
    std::array<float, (size_t) needles> overdue;
    std::array<std::uint32_t, (size_t) needles> overdueCount;
};

template <int needles, bool shared = false>
class DisplayDelayRings
{
public:
    static constexpr int size = 1001;
    static constexpr int maxDelay = 999;

    template <typename T>
    using Value = MaybeRelaxed<T, shared>;
    using Ring = std::array<Value<float>, size>;
    std::array<Ring, needles> needle {}, hold {}, over {};
    Value<int> writeIndex { 0 };
    int readIndex = 0;
    int sampleCounter = 0;
    int samplesPerMs = 44;
    Value<std::int64_t> entries { 0 }; // written since the last clear; the newest is at the write index
    // The highest over written over before a tick showed it, and a count of
    // the overs written over since the last clear (see takeOverdue).
    std::array<Value<float>, needles> overdue {};
    std::array<Value<std::uint32_t>, needles> overdueCount {};
    Value<std::uint32_t> clears { 0 }; // grows at every clear

    // Metered samples per entry at an effective rate: int(rate x 0.001), the
    // 0.001 in single precision (44 at 44100 Hz, 176 at 4 x 44100 Hz).
    static int samplesPerMsAt (double effectiveRate) noexcept { return (int) (effectiveRate * (double) 0.001f); }

    // Fills every ring and starts over at entry 0.
    void clear (float needleAndHold, float overValue) noexcept
    {
        for (int n = 0; n < needles; ++n)
        {
            for (int i = 0; i < size; ++i)
            {
                writeValue (needle[(size_t) n][(size_t) i], needleAndHold);
                writeValue (hold[(size_t) n][(size_t) i], needleAndHold);
                writeValue (over[(size_t) n][(size_t) i], overValue);
            }

            writeValue (overdue[(size_t) n], 0.0f);
            writeValue (overdueCount[(size_t) n], 0);
        }

        writeValue (writeIndex, 0);
        writeValue (entries, 0);
        readIndex = sampleCounter = 0;
        shownUpTo = 0;
        dueFrom = 1;
        dueTo = 0;
        writeValue (clears, readValue (clears) + 1);
    }

    // One metered sample: true when a millisecond is complete and the write
    // index has moved on to the entry to fill.
    bool tick() noexcept
    {
        if (++sampleCounter < samplesPerMs)
            return false;

        sampleCounter = 0;
        const int w = readValue (writeIndex);
        writeValue (writeIndex, w == size - 1 ? 0 : w + 1);
        writeValue (entries, readValue (entries) + 1);
        return true;
    }

    void write (int n, float needleValue, float holdValue, float overValue) noexcept
    {
        const auto w = (size_t) readValue (writeIndex);
        writeValue (needle[(size_t) n][w], needleValue);
        writeValue (hold[(size_t) n][w], holdValue);

        // The entry written over, size entries back, is due; its over is kept
        // when no tick has shown it yet.
        auto& entry = over[(size_t) n][w];
        const float old = readValue (entry);
        if (old > 0.0f && readValue (entries) - size > shownUpTo)
        {
            if (old > readValue (overdue[(size_t) n]))
                writeValue (overdue[(size_t) n], old);
            writeValue (overdueCount[(size_t) n], readValue (overdueCount[(size_t) n]) + 1);
        }
        writeValue (entry, overValue);
    }

    // The display has shown the overdue over it found with the given count:
    // it is let go unless another over has been kept since.
    void takeOverdue (int n, std::uint32_t countSeen) noexcept
    {
        if (readValue (overdueCount[(size_t) n]) == countSeen)
            writeValue (overdue[(size_t) n], 0.0f);
    }

    // A display tick: the read index at the entry lagMs milliseconds behind
    // the newest, at most 999 behind, and the due entries: those up to the
    // read index's entry that no tick has come to yet. Without a delay every
    // entry written is due (overs that a delay still held when it was taken
    // away); a longer delay than at the tick before makes nothing due twice.
    void updateReadIndex (int lagMs) noexcept
    {
        const int behind = lagMs < 1000 ? lagMs : maxDelay;
        readIndex = readValue (writeIndex) - behind;
        if (readIndex < 0)
            readIndex += size;

        const std::int64_t due = readValue (entries) - behind;
        dueFrom = shownUpTo + 1;
        dueTo = due;
        shownUpTo = std::max (shownUpTo, due);
    }

    int previousIndex() const noexcept { return readIndex == 0 ? size - 1 : readIndex - 1; }

    // The ring index of the entry with the given count (written since the
    // last clear; the count of the newest is entries).
    int indexOfEntry (std::int64_t entry) const noexcept
    {
        const auto back = (int) ((readValue (entries) - entry) % size);
        const int index = readValue (writeIndex) - back;
        return index < 0 ? index + size : index;
    }

    // The count of the entry at the read index.
    std::int64_t readEntry() const noexcept
    {
        const int back = readValue (writeIndex) - readIndex;
        return readValue (entries) - (back < 0 ? back + size : back);
    }

    // Calls f (index) for every due entry of the last tick that is still in
    // the rings, the oldest first.
    template <typename F>
    void forEachDueEntry (F&& f) const noexcept
    {
        const std::int64_t newest = readValue (entries);
        const std::int64_t first = std::max (dueFrom, newest - (size - 1));
        if (first > dueTo)
            return;

        int index = readValue (writeIndex) - (int) (newest - first);
        if (index < 0)
            index += size;

        for (std::int64_t e = first; e <= dueTo; ++e)
        {
            f (index);
            index = index == size - 1 ? 0 : index + 1;
        }
    }

    // The display's cursor: what updateReadIndex keeps between ticks.
    struct Cursor
    {
        int readIndex;
        std::int64_t shownUpTo, dueFrom, dueTo;
    };

    Cursor cursor() const noexcept { return { readIndex, shownUpTo, dueFrom, dueTo }; }

    void setCursor (const Cursor& c) noexcept
    {
        readIndex = c.readIndex;
        shownUpTo = c.shownUpTo;
        dueFrom = c.dueFrom;
        dueTo = c.dueTo;
    }

    // The audio thread's rings follow the display's cursor: the read index
    // (a restart of the holds rewrites from it) and the newest entry shown
    // (the overdue overs).
    void followCursor (int read, std::int64_t shown) noexcept
    {
        readIndex = read;
        shownUpTo = shown;
    }

    // Where the rings stand: the write position, the count and the overdue
    // overs.
    using Position = RingPosition<needles>;

    Position position() const noexcept
    {
        Position p { readValue (writeIndex), readValue (entries), {}, {} };
        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            p.overdue[n] = readValue (overdue[n]);
            p.overdueCount[n] = readValue (overdueCount[n]);
        }
        return p;
    }

    void setPosition (const Position& p) noexcept
    {
        writeValue (writeIndex, p.writeIndex);
        writeValue (entries, p.entries);
        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            writeValue (overdue[n], p.overdue[n]);
            writeValue (overdueCount[n], p.overdueCount[n]);
        }
    }

    // Every entry, the write position, the count and the overdue overs
    // copied from another set of rings (relaxed reads of a set that may be
    // written meanwhile: the caller checks that it was not). The cursor stays.
    template <bool otherShared>
    void copyFrom (const DisplayDelayRings<needles, otherShared>& other) noexcept
    {
        for (size_t n = 0; n < (size_t) needles; ++n)
            for (size_t i = 0; i < (size_t) size; ++i)
                copyEntry (other, n, i);

        copyPosition (other);
    }

    // Only the entries written since this copy's count (all of them after
    // a lap or more), then the position.
    template <bool otherShared>
    void copyNewerFrom (const DisplayDelayRings<needles, otherShared>& other) noexcept
    {
        const std::int64_t newer = readValue (other.entries) - readValue (entries);
        if (newer < 0 || newer >= size)
        {
            copyFrom (other);
            return;
        }

        int index = readValue (other.writeIndex);
        for (std::int64_t e = 0; e < newer; ++e)
        {
            for (size_t n = 0; n < (size_t) needles; ++n)
                copyEntry (other, n, (size_t) index);
            index = index == 0 ? size - 1 : index - 1;
        }

        copyPosition (other);
    }

private:
    template <typename Other>
    void copyEntry (const Other& other, size_t n, size_t i) noexcept
    {
        writeValue (needle[n][i], readValue (other.needle[n][i]));
        writeValue (hold[n][i], readValue (other.hold[n][i]));
        writeValue (over[n][i], readValue (other.over[n][i]));
    }

    template <typename Other>
    void copyPosition (const Other& other) noexcept { setPosition (other.position()); }

    std::int64_t shownUpTo = 0;       // the newest entry that a tick has made due
    std::int64_t dueFrom = 1, dueTo = 0; // the due entries of the last tick
};

// The delay-ring step of one metered sample: when a millisecond is complete,
// every needle's value, hold and over value go into the rings (an over that
// is complete writes the limit and its counter restarts).
template <int needles, bool shared, typename Value, typename Overs, typename Limit>
[[gnu::always_inline]] inline void writeDelayRings (DisplayDelayRings<needles, shared>& rings, const std::array<Value, (size_t) needles>& needle,
                             const std::array<Value, (size_t) needles>& hold, Overs& over, Limit limit) noexcept
{
    if (! rings.tick())
        return;

    for (int n = 0; n < needles; ++n)
        rings.write (n, (float) needle[(size_t) n], (float) hold[(size_t) n], over[(size_t) n].takeForRing (limit));
}

// What the over counting and the delay rings read once per block.
struct OverAndRingSettings
{
    double overThreshold;
    double overLimit;
    bool lag; // a display delay is set: the rings are written
};

// The VU meters' pass after their needles over the metered values of a
// chunk: the over counting on the rectified levels (compared in single
// precision when overInSinglePrecision), the peak holds on the needles and,
// when a display delay is set (lag), the rings. It runs on its own, after the
// needles' pass, so that the counters and holds stay in registers.
template <int needles, bool overInSinglePrecision, bool lag, typename Hold, typename Rings>
inline void countOversHoldAndWriteRings (const std::array<double, (size_t) needles>* level,
                                         const std::array<float, (size_t) needles>* needle, int metered,
                                         std::array<OverCounter<double>, (size_t) needles>& overs,
                                         std::array<Hold, (size_t) needles>& holds, float holdSamples, double holdDecay,
                                         const OverAndRingSettings& s, Rings& rings) noexcept
{
    auto o = overs;
    auto h = holds;
    const double threshold = s.overThreshold;
    const double limit = s.overLimit;

    for (int j = 0; j < metered; ++j)
    {
        std::array<float, (size_t) needles> hold;

        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            const double l = level[j][n];
            o[n].update ((overInSinglePrecision ? (double) (float) l : l) >= threshold, limit);
            h[n].update (needle[j][n], holdSamples, holdDecay);
            hold[n] = h[n].level;
        }

        if constexpr (lag)
            writeDelayRings (rings, needle[j], hold, o, limit);
    }

    overs = o;
    holds = h;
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
// rule. Never below 0; 0 while there is no block duration or when the
// result is not finite. Not limited above, but for maxDisplayFraction:
// days of a host's silence at its shortest blocks, and small enough that
// the display rule's products stay within the float range (a host that
// announces an absurd rate makes its blocks last next to nothing).
constexpr double maxDisplayFraction = 1.0e9;

inline double displayFraction (double nowSeconds, double blockTime, double blockDuration) noexcept
{
    if (! (blockDuration > 0.0))
        return 0.0;

    const double f = (nowSeconds - blockTime) / blockDuration;
    return (std::isfinite (f) && f > 0.0) ? std::min (f, maxDisplayFraction) : 0.0;
}

// The Infinity hold mode: the highest displayed hold since the last clear.
// Cleared from any thread (a parameter change), applied and restarted by the
// display. Every change is one compare-and-swap, so a clear from another
// thread is never overwritten by a value read before it. (Atomic is
// std::atomic<double> but for tests that step in between.)
template <typename Atomic>
struct BasicInfinityHold
{
    static constexpr double cleared = -0.05;

    Atomic value { cleared };

    double get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (double v) noexcept { value.store (v, std::memory_order_relaxed); }
    void clear() noexcept { set (cleared); }

    // The maximum of the displayed hold and the value kept, which is shown.
    float apply (float displayedHold) noexcept
    {
        double current = get();
        while (displayedHold > current)
            if (value.compare_exchange_weak (current, (double) displayedHold, std::memory_order_relaxed))
                return displayedHold;

        return (float) current;
    }

    // A maximum that is not cleared restarts at v; a cleared one stays
    // cleared. False when it was cleared.
    bool restartAt (double v) noexcept
    {
        double current = get();
        while (current != cleared)
            if (value.compare_exchange_weak (current, v, std::memory_order_relaxed))
                return true;

        return false;
    }
};

using InfinityHold = BasicInfinityHold<std::atomic<double>>;
} // namespace zyp::dsp
