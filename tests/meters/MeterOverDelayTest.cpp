// The over LED with a display delay: every over that lights the LED without
// a delay lights it with one, the delay later, give or take a display tick
// and a millisecond, at every meter's needles, rate, oversampling and matrix,
// whatever the rhythm of the display ticks. The audio is short bursts above
// the over level with silence between them, in host blocks of 512 samples;
// the display tick is played between two blocks, on the audio's clock, as
// the editors play it: the read index, then each needle's over value, which
// is consumed when it has reached the limit.

#include "DravikEditor.h"
#include "KelvoEditor.h"
#include "LudraEditor.h"
#include "MeterTraits.h"
#include "TarsenEditor.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <vector>

using namespace zyp::test;

namespace
{
// The editor's own display period.
template <typename P>
constexpr int tickMilliseconds = std::is_same_v<P, ZypTarsenAudioProcessor>   ? ZypTarsenAudioProcessorEditor::tickMilliseconds
                                 : std::is_same_v<P, ZypDravikAudioProcessor> ? ZypDravikAudioProcessorEditor::tickMilliseconds
                                 : std::is_same_v<P, ZypKelvoAudioProcessor>  ? ZypKelvoAudioProcessorEditor::tickMilliseconds
                                                                              : ZypLudraAudioProcessorEditor::tickMilliseconds;

// Ticks at the editor's period, or at uneven gaps of up to 100 ms (a busy
// message thread), repeated.
const std::vector<int> unevenGaps { 7, 100, 13, 45, 3, 61, 29, 100, 17, 2, 88 };

struct Bursts
{
    int length;     // samples at the host rate
    long spacing;   // from the start of one to the start of the next
    int count = 20;
    long first = 2400;
    long flip = 0; // the sign turns every flip samples (a square wave), or never

    // The sample at a time, of the given amplitude.
    float at (long sample, float amplitude) const noexcept
    {
        const long t = sample - first;
        if (! (t >= 0 && t / spacing < count && t % spacing < length))
            return 0.0f;
        return flip > 0 && (t / flip) % 2 == 1 ? -amplitude : amplitude;
    }

    long start (int b) const noexcept { return first + b * spacing; }
};

// The needles' over values as a display tick reads and consumes them.
template <typename P>
double overShown (P& p, int n)
{
    if constexpr (MeterTraits<P>::needles == 2)
        return n == 0 ? p.getOverCountLeft() : p.getOverCountRight();
    else
        return p.getOverCount();
}

template <typename P>
void consumeOver (P& p, int n)
{
    if constexpr (MeterTraits<P>::needles == 2)
        n == 0 ? p.setOverCountLeft (0.0) : p.setOverCountRight (0.0);
    else
        p.setOverCount (0.0);
}

// What the display showed of a run: the times (in samples) of the ticks
// that lit each needle's LED, and the longest time between two ticks.
struct Shown
{
    std::array<std::vector<long>, 2> lit;
    long longestGap = 0;
};

// Plays the bursts (amplitude on every input channel) through p in blocks
// of 512 samples, with a display tick at every gap (cycled) of audio time
// that has passed by the end of a block.
template <typename P>
Shown play (P& p, double rate, const Bursts& bursts, float amplitude, const std::vector<int>& gapsMs, long total)
{
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const double limit = P::getOverCountLimit();
    const auto samplesOf = [&] (int ms) { return (long) (ms * rate / 1000.0); };

    Shown shown;
    size_t g = 0;
    long nextTick = samplesOf (gapsMs[0]), lastTick = 0;

    for (long done = 0; done < total; done += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, bursts.at (done + i, amplitude));
        p.processBlock (buffer, midi);

        const long now = done + blockSize;
        for (; nextTick <= now; nextTick += samplesOf (gapsMs[++g % gapsMs.size()]))
        {
            p.updateLatencyReadIndex();
            for (int n = 0; n < MeterTraits<P>::needles; ++n)
            {
                if (overShown (p, n) >= limit)
                {
                    shown.lit[(size_t) n].push_back (now);
                    consumeOver (p, n);
                }
            }
            shown.longestGap = std::max (shown.longestGap, now - lastTick);
            lastTick = now;
        }
    }

    return shown;
}

// The first light of a needle at or after from and up to until, or -1.
long firstLight (const std::vector<long>& lit, long from, long until)
{
    const auto it = std::lower_bound (lit.begin(), lit.end(), from);
    return it != lit.end() && *it <= until ? *it : -1;
}

template <typename Processor>
class MeterOverDelay : public MeterTest<Processor>
{
protected:
    using M = MeterTraits<Processor>;

    struct Setup
    {
        double rate = 48000.0;
        bool oversampling = false;
        bool midSide = false;
        int limit = 3; // N
    };

    void set (const Setup& s, int delayMs)
    {
        auto& p = *this->processor;
        p.setMeterSetting (M::overReferenceSetting, 0.0f); // the over level above the reference
        p.setMeterSetting (M::overCountSetting, (float) (s.limit - 1) / 9.0f);
        p.setMeterSetting (M::oversamplingSetting, s.oversampling ? 1.0f : 0.0f);
        if constexpr (M::lrms >= 0)
            p.setParameter (M::lrms, s.midSide ? 1.0f : 0.0f);
        p.setParameter (M::lag, (float) delayMs / 1000.0f);
        p.prepareToPlay (s.rate, 512);
        p.releaseResources();
        p.prepareToPlay (s.rate, 512);
    }

    // 10 dB above the reference level.
    static float loud() { return M::referencePeak * 3.1622777f; }

    // Runs the bursts without a delay and with delayMs, and checks that the
    // delay changes only when the LEDs light. Returns the number of needles
    // that every burst lit without a delay.
    int expectTheDelayOnlyShiftsTheLights (const Setup& s, const Bursts& bursts, const std::vector<int>& gapsMs,
                                            int delayMs, const std::string& what)
    {
        SCOPED_TRACE (what + ", delay " + std::to_string (delayMs) + " ms");
        auto& p = *this->processor;
        const auto samples = [&] (double ms) { return (long) (ms * s.rate / 1000.0); };
        const long total = bursts.start (bursts.count) + samples (1000.0 + 200.0);

        set (s, 0);
        const auto without = play (p, s.rate, bursts, loud(), gapsMs, total);
        set (s, delayMs);
        const auto with = play (p, s.rate, bursts, loud(), gapsMs, total);

        // A tick sees an over at most a tick after it came due; a delayed
        // over comes due in the millisecond entry after it.
        const long tick = std::max (without.longestGap, with.longestGap);
        const long delay = samples (delayMs), ms = samples (1.0) + 1;

        int litByEveryBurst = 0;
        for (int n = 0; n < M::needles; ++n)
        {
            bool allLit = true;
            for (int b = 0; b < bursts.count; ++b)
            {
                const long start = bursts.start (b), end = start + bursts.length;
                const long at = firstLight (without.lit[(size_t) n], start, end + tick);
                const long delayed = firstLight (with.lit[(size_t) n], start + delay, end + delay + ms + tick);
                allLit = allLit && at >= 0;

                EXPECT_EQ (delayed >= 0, at >= 0) << "needle " << n << ", burst " << b << " at sample " << start;
                if (at >= 0 && delayed >= 0)
                {
                    EXPECT_GE (delayed - at, delay - tick) << "needle " << n << ", burst " << b;
                    EXPECT_LE (delayed - at, delay + ms + tick) << "needle " << n << ", burst " << b;
                }
            }

            litByEveryBurst += allLit ? 1 : 0;

            // Nothing lights but a burst: silence lights nothing.
            for (const auto& [lit, shift] : { std::pair { &without.lit[(size_t) n], 0L }, std::pair { &with.lit[(size_t) n], delay } })
            {
                for (const long t : *lit)
                {
                    const long b = std::clamp ((t - shift - bursts.first) / bursts.spacing, 0L, (long) bursts.count - 1);
                    const long start = bursts.start ((int) b) + shift;
                    EXPECT_TRUE (t >= start && t <= start + bursts.length + ms + tick)
                        << "needle " << n << ": a light at sample " << t << " with no burst before it";
                }
            }
        }

        return litByEveryBurst;
    }
};

TYPED_TEST_SUITE (MeterOverDelay, AllMeters, MeterNames);

// The shortest bursts that reach the limit (N samples, N = 1 and 3) up to
// 1 and 5 ms, with delays of 0, 1, 300 and 999 ms, ticks at the editor's
// period and at uneven gaps: every burst lights every needle.
TYPED_TEST (MeterOverDelay, EveryBurstLightsTheLedWhateverTheDelay)
{
    const int period = tickMilliseconds<TypeParam>;
    for (const int limit : { 1, 3 })
        for (const int length : { limit, 48, 240 })
            for (const auto& [gaps, rhythm] : { std::pair { std::vector<int> { period }, "editor's period" },
                                                std::pair { unevenGaps, "uneven ticks" } })
                for (const int delayMs : { 0, 1, 300, 999 })
                {
                    const std::string what = "N " + std::to_string (limit) + ", bursts of " + std::to_string (length)
                                             + " samples, " + rhythm;
                    const Bursts bursts { length, 7003 }; // 146 ms apart, at every phase of the ticks
                    EXPECT_EQ (this->expectTheDelayOnlyShiftsTheLights ({ 48000.0, false, false, limit }, bursts, gaps, delayMs, what),
                               MeterTraits<TypeParam>::needles)
                        << what << ": every burst lights every needle";
                }
}

// Rates, oversampling and the matrix: the same lights, the delay later.
TYPED_TEST (MeterOverDelay, TheDelayOnlyShiftsTheLightsAtEveryRateOversamplingAndMatrix)
{
    using Traits = MeterTraits<TypeParam>;
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
        for (const bool oversampling : { false, true })
            for (const bool midSide : { false, true })
            {
                if (midSide && Traits::lrms < 0)
                    continue;

                const std::string what = std::to_string ((int) rate) + " Hz" + (oversampling ? ", oversampled" : "")
                                         + (midSide ? ", MS" : ", LR");
                const Bursts bursts { (int) (rate / 1000.0), (long) (rate * 0.146) };
                EXPECT_GE (this->expectTheDelayOnlyShiftsTheLights ({ rate, oversampling, midSide, 3 }, bursts, unevenGaps, 300, what), 1)
                    << what << ": every burst lights the first needle";
            }
}

// A steady over lights the LED at every tick, with or without a delay (once
// the delayed over has come due).
TYPED_TEST (MeterOverDelay, ASteadyOverLightsEveryTick)
{
    using Traits = MeterTraits<TypeParam>;
    const int period = tickMilliseconds<TypeParam>;
    const Bursts steady { 48000 * 3, 48000 * 3, 1, 0, 24 }; // a 1 kHz square wave

    for (const int delayMs : { 0, 300 })
    {
        this->set ({}, delayMs);
        const auto shown = play (*this->processor, 48000.0, steady, this->loud(), { period }, 48000 * 3);
        const long from = 48 * delayMs + 48 * period + 512;

        for (int n = 0; n < Traits::needles; ++n)
        {
            const auto& lit = shown.lit[(size_t) n];
            const long lights = std::count_if (lit.begin(), lit.end(), [&] (long t) { return t >= from; });
            const long ticks = (48000 * 3 - from) / (48 * period);
            EXPECT_NEAR ((double) lights, (double) ticks, 1.0) << "delay " << delayMs << ", needle " << n;
        }
    }
}

// Silence lights nothing, with a delay or without one.
TYPED_TEST (MeterOverDelay, SilenceLightsNothing)
{
    const Bursts none { 0, 48000, 0 };
    for (const int delayMs : { 0, 1, 999 })
    {
        this->set ({}, delayMs);
        const auto shown = play (*this->processor, 48000.0, none, 0.0f, unevenGaps, 48000 * 2);
        EXPECT_TRUE (shown.lit[0].empty() && shown.lit[1].empty()) << "delay " << delayMs;
    }
}
} // namespace
