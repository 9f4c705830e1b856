#include "MeterDisplay.h"
#include "MeteringParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

using namespace zyp::dsp;

TEST (OverThreshold, SelectedByTheReferenceStep)
{
    const double scale = 1.0 / 0.125;
    struct Case
    {
        float step;
        double threshold;
    };
    for (const auto c : { Case { 0.0f, 2.5 }, Case { 1.0f / 3.0f, 0.7071 * scale },
                          Case { 2.0f / 3.0f, 0.8912509381337456 * scale }, Case { 1.0f, scale } })
        EXPECT_DOUBLE_EQ (overThreshold (c.step, scale, 2.5), c.threshold) << c.step;
}

TEST (OverCounter, CountsConsecutiveOversAndKeepsACompleteOne)
{
    struct Case
    {
        std::vector<bool> overs;
        double count;
    };
    const Case cases[] = {
        { { true, true, false }, 0.0 },               // two overs then a quiet sample
        { { true, true, true, false, false }, 3.0 },  // complete: stays until consumed
        { { true, true, true, true, false }, 4.0 },
        { { false, true }, 1.0 },
    };
    for (const auto& c : cases)
    {
        OverCounter<double> counter;
        for (const bool over : c.overs)
            counter.update (over, 3.0);
        EXPECT_EQ (counter.count, c.count);
    }
}

TEST (OverCounter, RingTakesTheLimitOfACompleteOver)
{
    OverCounter<double> counter;
    counter.count = 2.0;
    EXPECT_EQ (counter.takeForRing (3.0), 2.0f);
    EXPECT_EQ (counter.count, 2.0);

    counter.count = 5.0;
    EXPECT_EQ (counter.takeForRing (3.0), 3.0f);
    EXPECT_EQ (counter.count, 0.0);
}

TEST (PeakHold, HoldsForTheHoldTimeThenDecays)
{
    PeakHold<float, float, true> hold { -0.05f, 0.0f };
    hold.update (0.8f, 3.0f, 0.5);
    EXPECT_EQ (hold.level, 0.8f);

    for (int i = 0; i < 2; ++i)
        hold.update (0.1f, 3.0f, 0.5); // counter 1, 2: held
    EXPECT_EQ (hold.level, 0.8f);

    hold.update (0.1f, 3.0f, 0.5); // counter reached 3: decays
    EXPECT_EQ (hold.level, 0.4f);
    hold.update (0.1f, 3.0f, 0.5);
    EXPECT_EQ (hold.level, 0.2f);

    hold.update (0.3f, 3.0f, 0.5); // a higher level raises it again
    EXPECT_EQ (hold.level, 0.3f);
    EXPECT_EQ (hold.counter, 1.0f);
}

TEST (PeakHold, EqualLevelRestartsTheHoldOnlyWhenAsked)
{
    PeakHold<float, float, true> raising { 0.5f, 10.0f };
    PeakHold<double, int, false> strict { 0.5, 10 };
    raising.update (0.5f, 100.0f, 0.1);
    strict.update (0.5, 100.0, 0.1);
    EXPECT_EQ (raising.counter, 1.0f);
    EXPECT_EQ (strict.counter, 11);

    // The decay step equals hold + (0 - hold) x k.
    PeakHold<float, float, true> decaying { 0.7f, 5.0f };
    decaying.update (0.0f, 1.0f, 0.013);
    EXPECT_EQ (decaying.level, (float) (0.7f + (0.0 - 0.7f) * 0.013));
}

TEST (DisplayDelayRings, ReadIndexLagsTheWriteIndex)
{
    struct Case
    {
        int write, lag, read;
    };
    for (const auto c : { Case { 3, 10, 994 }, Case { 500, 1000, 502 }, Case { 500, 999, 502 },
                          Case { 0, 0, 0 }, Case { 0, 999, 2 }, Case { 1000, 1, 999 }, Case { 12, 12, 0 } })
    {
        DisplayDelayRings<2> rings;
        rings.writeIndex = c.write;
        rings.updateReadIndex (c.lag);
        EXPECT_EQ (rings.readIndex, c.read) << c.write << " - " << c.lag;
    }

    DisplayDelayRings<1> rings;
    rings.readIndex = 0;
    EXPECT_EQ (rings.previousIndex(), 1000);
    rings.readIndex = 7;
    EXPECT_EQ (rings.previousIndex(), 6);
}

TEST (DisplayDelayRings, WritesOnceEveryMillisecondAndWraps)
{
    DisplayDelayRings<2> rings;
    rings.clear (-0.05f, 0.0f);
    rings.samplesPerMs = 3;
    rings.writeIndex = 999;

    std::vector<int> writes;
    for (int i = 0; i < 9; ++i)
        if (rings.tick())
            writes.push_back (rings.writeIndex);

    EXPECT_EQ (writes, (std::vector<int> { 1000, 0, 1 }));

    rings.write (1, 0.5f, 0.6f, 3.0f);
    EXPECT_EQ (rings.needle[1][1], 0.5f);
    EXPECT_EQ (rings.hold[1][1], 0.6f);
    EXPECT_EQ (rings.over[1][1], 3.0f);
    EXPECT_EQ (rings.needle[0][1], -0.05f);

    rings.clear (0.0f, 0.0f);
    EXPECT_EQ (rings.writeIndex, 0);
    EXPECT_EQ (rings.needle[1][1], 0.0f);
}

TEST (FollowDisplay, RisesAtOnceAndFallsByTheFraction)
{
    struct Case
    {
        float current, previous, fraction, shown;
    };
    for (const auto c : { Case { 0.8f, 0.2f, 0.0f, 0.8f }, Case { 0.8f, 0.2f, 0.7f, 0.8f },
                          Case { 0.2f, 0.8f, 0.25f, 0.65f }, Case { 0.2f, 0.8f, 0.0f, 0.8f },
                          Case { 0.2f, 0.8f, 1.0f, 0.2f }, Case { 0.2f, 0.8f, 2.0f, -0.4f } })
        EXPECT_FLOAT_EQ (followDisplay (c.current, c.previous, c.fraction), c.shown)
            << c.previous << " -> " << c.current << " at " << c.fraction;
}

TEST (DisplayFraction, ElapsedPartOfTheBlockAndItsEdges)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double now, blockTime, duration, fraction;
    };
    for (const auto c : { Case { 10.005, 10.0, 0.01, 0.5 }, Case { 10.03, 10.0, 0.01, 3.0 },
                          Case { 9.99, 10.0, 0.01, 0.0 },    // clock before the stamp
                          Case { 10.5, 10.0, 0.0, 0.0 },     // no block yet, or an empty one
                          Case { 10.5, 10.0, -1.0, 0.0 }, Case { 10.5, 10.0, nan, 0.0 },
                          Case { inf, 10.0, 0.01, 0.0 }, Case { 10.5, nan, 0.01, 0.0 },
                          Case { 10.5, 10.0, 1.0e-320, 0.0 },
                          Case { 10.5, 10.0, 1.0e-298, maxDisplayFraction } }) // a block of an absurd rate
        EXPECT_NEAR (displayFraction (c.now, c.blockTime, c.duration), c.fraction, 1.0e-9)
            << c.now << ", " << c.blockTime << ", " << c.duration;
}

TEST (InfinityHold, KeepsTheHighestDisplayedHold)
{
    InfinityHold hold;
    EXPECT_EQ (hold.apply (0.3f), 0.3f);
    EXPECT_EQ (hold.apply (0.1f), 0.3f);
    EXPECT_EQ (hold.apply (0.5f), 0.5f);
    hold.clear();
    EXPECT_EQ (hold.get(), -0.05);
    EXPECT_EQ (hold.apply (-0.05f), (float) -0.05);
}

// An atomic that lets another thread's change land right after the first
// read of an operation, before anything is written back.
struct InterruptedAtomic
{
    mutable std::atomic<double> inner;
    mutable std::function<void (std::atomic<double>&)> inBetween;

    InterruptedAtomic (double v) : inner (v) {}

    double load (std::memory_order order) const
    {
        const double v = inner.load (order);
        if (auto step = std::exchange (inBetween, nullptr))
            step (inner);
        return v;
    }

    void store (double v, std::memory_order order) { inner.store (v, order); }

    bool compare_exchange_weak (double& expected, double desired, std::memory_order order)
    {
        return inner.compare_exchange_weak (expected, desired, order);
    }
};

// A clear from the parameter thread that lands while the display applies or
// restarts the maximum is never overwritten by a value read before it.
TEST (InfinityHold, ClearLandingMidChangeIsKept)
{
    using Hold = BasicInfinityHold<InterruptedAtomic>;
    constexpr double cleared = Hold::cleared;
    enum class Op { apply, restart };
    struct Case
    {
        const char* what;
        Op op;
        double argument;
        bool clearInBetween;
        double kept;
    };
    const Case cases[] = {
        { "higher hold after the clear", Op::apply, 0.5, true, 0.5 },
        { "lower hold after the clear", Op::apply, 0.1, true, cleared },
        { "restart after the clear", Op::restart, 0.2, true, cleared },
        { "restart alone", Op::restart, 0.2, false, 0.2 },
    };

    for (const auto& c : cases)
    {
        Hold hold;
        hold.set (0.3);
        if (c.clearInBetween)
            hold.value.inBetween = [] (std::atomic<double>& v) { v.store (cleared); };

        if (c.op == Op::apply)
            hold.apply ((float) c.argument);
        else
            hold.restartAt (c.argument);

        EXPECT_EQ (hold.get(), c.kept) << c.what;
    }

    Hold clearedHold;
    EXPECT_FALSE (clearedHold.restartAt (0.2));
    EXPECT_EQ (clearedHold.get(), cleared);
}

// The PPM meters' double-precision live values: the first product in single
// precision, the sum in double (which differs from the single-precision rule
// in the last place).
TEST (FollowDisplay, DoubleLiveValueRoundsOnceAtTheEnd)
{
    struct Case
    {
        double current;
        float previous, fraction, shown;
    };
    for (const auto c : { Case { 0.8, 0.2f, 0.3f, 0.8f }, Case { 0.4, 0.8f, 0.5f, 0.6f }, Case { 0.4, 0.8f, 0.0f, 0.8f },
                          Case { 0.300000027, 0.5f, 0.5f, 0.4000000059604645f } })
        EXPECT_EQ (followDisplay (c.current, c.previous, c.fraction), c.shown) << c.current;

    EXPECT_EQ (followDisplay ((float) 0.300000027, 0.5f, 0.5f), 0.40000003576278687f);
}

// An integer hold counter stops at its largest value; the hold still decays.
TEST (PeakHold, IntegerCounterSaturates)
{
    constexpr int top = std::numeric_limits<int>::max();
    PeakHold<double, int, false, true> hold { 0.8, top - 2 };
    for (int i = 0; i < 4; ++i)
        hold.update (0.1, 1000.0, 0.5);

    EXPECT_EQ (hold.counter, top);
    EXPECT_EQ (hold.level, 0.05);

    // A new peak still restarts it.
    hold.update (0.3, 1000.0, 0.5);
    EXPECT_EQ (hold.counter, 1);
    EXPECT_EQ (hold.level, 0.3);
}

// The guard takes values far below the meters' range to exactly 0.
TEST (DenormalGuard, FlushesOnlyWhatIsFarBelowTheRange)
{
    struct Case
    {
        double in, out;
    };
    for (const auto c : { Case { 1.0e-31, 0.0 }, Case { -1.0e-31, 0.0 }, Case { 1.0e-310, 0.0 }, Case { 0.0, 0.0 },
                          Case { 1.0, 1.0 }, Case { 0.25, 0.25 } })
        EXPECT_EQ (denormalGuard (c.in), c.out) << c.in;

    EXPECT_NEAR (denormalGuard (1.0e-20), 1.0e-20, 1.0e-29);

    PeakHold<double, int, false, true> guarded { 1.0e-31, 10 };
    PeakHold<double, int, false, false> plain { 1.0e-31, 10 };
    guarded.update (0.0, 5.0, 0.5);
    plain.update (0.0, 5.0, 0.5);
    EXPECT_EQ (guarded.level, 0.0);
    EXPECT_EQ (plain.level, 0.5e-31);
}

// The guard that skips its steps where they change nothing hands back
// exactly what the full guard does, bit for bit: at the edges of its fast
// test (binade edges, the lowest value it trusts), below them, on NaN,
// infinities, negative values, and over a sweep of levels.
TEST (DenormalGuard, OffChainFormIsExactlyTheGuard)
{
    const auto same = [] (double x)
    {
        const double full = denormalGuard (x), offChain = denormalGuardOffChain (x);
        return std::memcmp (&full, &offChain, sizeof (double)) == 0;
    };

    std::vector<double> values { 0.0, -0.0, 1.0e-14, 1.0e-31, 1.0e-310, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::max(), -0.5, -1.0e-20 };

    for (int e = -60; e <= 60; ++e)
    {
        const double p = std::ldexp (1.0, e);
        double below = p, above = p;
        for (int k = 0; k < 80; ++k)
        {
            values.push_back (below);
            values.push_back (above);
            below = std::nextafter (below, 0.0);
            above = std::nextafter (above, 2.0 * p);
        }
        // Around the top of the fast test's range in the binade.
        const double top = std::ldexp (2.0 - std::ldexp (1.0, -25), e);
        values.push_back (top);
        values.push_back (std::nextafter (top, 0.0));
        values.push_back (std::nextafter (top, 2.0 * top));
    }

    for (double x = 1.0e-12; x < 16.0; x *= 1.000123)
        values.push_back (x);

    for (const double x : values)
        EXPECT_TRUE (same (x)) << std::hexfloat << x;
}

// The over of every entry is shown at exactly one display tick: the tick
// at which it came due or, when the delay changed or the tick came late,
// the next one; never twice, and no over that was not written.
TEST (DisplayDelayRings, EveryOverWrittenIsShownAtOneTick)
{
    struct Step
    {
        int write; // entries written before the tick (one a millisecond)
        int lag;   // the delay at the tick
        bool lit;  // the tick shows an over (and consumes it)
        int times = 1;
    };
    struct Case
    {
        const char* what;
        std::vector<int> overs; // the entries (counted from 1) that hold an over
        std::vector<Step> steps;
    } cases[] = {
        { "entries between two ticks", { 3, 7, 33 }, { { 20, 5, true }, { 20, 5, true }, { 20, 5, false } } },
        { "a shorter delay shows what came due at once",
          { 50 }, { { 100, 80, false }, { 0, 10, true }, { 0, 10, false }, { 100, 10, false } } },
        { "a longer delay shows nothing twice",
          { 50 }, { { 100, 10, true }, { 0, 80, false }, { 40, 80, false }, { 100, 80, false } } },
        { "no delay any more: the pending overs show",
          { 50, 90 }, { { 100, 80, false }, { 0, 0, true }, { 0, 0, false }, { 0, 300, false }, { 400, 300, false } } },
        { "a late tick: overs written over meanwhile", { 100, 1800 }, { { 2500, 300, true }, { 0, 300, false }, { 20, 300, false } } },
        { "the longest delay, ticks every 20 ms", { 10, 15, 1500 }, { { 20, 999, false, 50 }, { 20, 999, true }, { 20, 999, false, 73 },
                                                                      { 20, 999, true }, { 20, 999, false, 48 } } },
        { "the longest delay, one over in every tick",
          { 10, 30, 50, 70, 90 }, { { 20, 999, false, 50 }, { 20, 999, true, 5 }, { 20, 999, false, 60 } } },
    };

    for (const auto& c : cases)
    {
        MeterDisplay<1> display;
        auto& rings = display.rings;
        rings.clear (0.0f, 0.0f);
        rings.samplesPerMs = 1;
        double live = 0.0;

        int written = 0, tick = 0;
        for (const auto& step : c.steps)
        {
            for (int t = 0; t < step.times; ++t, ++tick)
            {
                for (int e = 0; e < step.write; ++e)
                {
                    ASSERT_TRUE (rings.tick());
                    ++written;
                    const bool over = std::find (c.overs.begin(), c.overs.end(), written) != c.overs.end();
                    rings.write (0, 0.0f, 0.0f, over ? 1.0f : 0.0f);
                }

                rings.updateReadIndex (step.lag);
                const bool lit = display.overCount (0, step.lag, live) >= 1.0;
                if (lit)
                    display.setOverCount (0, step.lag, 0.0, live);

                EXPECT_EQ (lit, step.lit) << c.what << ", tick " << tick << " after entry " << written;
            }
        }
    }
}

// A clear (a new rate, the resources released) takes every pending over
// with it; the read index's entry comes back through the getter as stored.
TEST (DisplayDelayRings, AClearTakesThePendingOvers)
{
    MeterDisplay<2> display;
    auto& rings = display.rings;
    rings.clear (0.0f, 0.0f);
    rings.samplesPerMs = 1;
    double live = 0.0;

    for (int e = 0; e < 1500; ++e)
    {
        rings.tick();
        rings.write (0, 0.0f, 0.0f, 3.0f);
        rings.write (1, 0.0f, 0.0f, 3.0f);
    }
    rings.clear (0.0f, 0.0f);
    rings.updateReadIndex (10);
    EXPECT_EQ (display.overCount (0, 10, live), 0.0);
    EXPECT_EQ (display.overCount (1, 10, live), 0.0);

    display.setOverCount (1, 10, 2.0, live);
    EXPECT_EQ (display.overCount (1, 10, live), 2.0);
    EXPECT_EQ (display.overCount (0, 10, live), 0.0);
    EXPECT_EQ (live, 0.0);
}

TEST (DisplayDelayRings, RingStepWritesEveryNeedleOncePerMillisecond)
{
    DisplayDelayRings<2> rings;
    rings.clear (0.0f, 0.0f);
    rings.samplesPerMs = 2;
    std::array<OverCounter<double>, 2> overs {};
    overs[0].count = 4.0;
    overs[1].count = 1.0;

    writeDelayRings (rings, std::array<double, 2> { 0.5, 0.25 }, std::array<double, 2> { 0.75, 0.5 }, overs, 3.0);
    EXPECT_EQ (rings.writeIndex, 0);

    writeDelayRings (rings, std::array<double, 2> { 0.5, 0.25 }, std::array<double, 2> { 0.75, 0.5 }, overs, 3.0);
    ASSERT_EQ (rings.writeIndex, 1);
    EXPECT_EQ (rings.needle[1][1], 0.25f);
    EXPECT_EQ (rings.hold[0][1], 0.75f);
    EXPECT_EQ (rings.over[0][1], 3.0f); // complete: the limit, and the count restarts
    EXPECT_EQ (overs[0].count, 0.0);
    EXPECT_EQ (rings.over[1][1], 1.0f);
    EXPECT_EQ (overs[1].count, 1.0);

    EXPECT_EQ (DisplayDelayRings<2>::samplesPerMsAt (44100.0), 44);
    EXPECT_EQ (DisplayDelayRings<2>::samplesPerMsAt (352800.0), 352);
}

TEST (MidSide, AttenuationBySettingAndTheMatrix)
{
    struct Case
    {
        double setting, attenuation;
    };
    for (const auto c : { Case { 0.0, 1.0 }, Case { 0.29, 1.0 }, Case { 0.3, 0.708 }, Case { 0.59, 0.708 }, Case { 0.6, 0.5 }, Case { 1.0, 0.5 } })
    {
        EXPECT_EQ (midAttenuation (c.setting), c.attenuation) << c.setting;
        EXPECT_EQ (midAttenuation ((float) c.setting), c.attenuation) << c.setting;
    }

    float left = 0.5f, right = 0.25f;
    toMidSide (left, right, 0.708);
    EXPECT_EQ (left, (float) (0.75 * 0.708));
    EXPECT_EQ (right, 0.25f);
}
