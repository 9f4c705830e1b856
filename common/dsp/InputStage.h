#pragma once

// The input stage that every meter runs before its own metering: channel
// routing, the smoothed trim gain, the DC high-pass (a FilterSection) and the
// 2x/4x interpolation that produces the metered sub-samples.

#include "FilterSection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zyp::dsp
{
// Which channels of a block are metered and trimmed.
struct ChannelRouting
{
    float* left = nullptr;  // metered (and trimmed) channel 0; null when there is no input
    float* right = nullptr; // channel 1 when it is metered or carries the mono copy
    bool stereo = false;    // true: left and right are both metered
    bool input = false;     // false: no input channel, nothing to meter

    bool hasInput() const noexcept { return input; }
};

// Two or more inputs: channels 0 and 1 are left and right, and the outputs
// from the number of inputs up to the number of outputs are cleared. One
// input: channel 0 is metered as mono; with two or more outputs it is copied
// into channel 1 (which is then trimmed with it) and outputs from 2 up are
// cleared. No input: nothing is routed.
inline ChannelRouting routeChannels (float* const* channels, int numInputs, int numOutputs, int numSamples) noexcept
{
    ChannelRouting routing;
    const auto clear = [&] (int from)
    {
        for (int ch = from; ch < numOutputs; ++ch)
            std::fill (channels[ch], channels[ch] + numSamples, 0.0f);
    };

    if (numInputs >= 2)
    {
        routing = { channels[0], channels[1], true, true };
        clear (numInputs);
    }
    else if (numInputs == 1)
    {
        routing.left = channels[0];
        routing.input = true;

        if (numOutputs >= 2)
        {
            if (numSamples > 0)
                std::memcpy (channels[1], channels[0], sizeof (float) * (size_t) numSamples);

            routing.right = channels[1];
        }

        clear (2);
    }

    return routing;
}

// The trim gain moves toward its target once per input sample with a time
// constant of 1 / 22.05 s at any host rate.
struct GainSmoother
{
    float current = 1.0f;
    float coefficient = 0.0005f;

    // 22.05 / rate, kept within 0..1 whatever rate a host announces, so that
    // every step lands between the gain and its target: below 22.05 Hz (and
    // for a rate that is 0, negative or not a number) the gain takes its
    // target at once. Above 1 the gain would overshoot, above 2 diverge.
    static float coefficientFor (double hostRate) noexcept
    {
        const double c = (double) 22.05f / hostRate;
        return c >= 0.0 && c <= 1.0 ? (float) c : 1.0f;
    }

    float next (float target) noexcept
    {
        current = step (current, target);
        return current;
    }

    // True when the gain no longer moves toward this target (it has reached
    // it, or a value the rounding does not leave): every next step returns
    // the current gain.
    bool isSettledAt (float target) const noexcept { return step (current, target) == current; }

private:
    float step (float g, float target) const noexcept
    {
        g = g + (target - g) * coefficient;
        // Denormal guard: adding and removing 1e-14 in double precision. It
        // leaves every gain above 1e-6 exactly as it is, so only the small
        // ones take the long way.
        return (g > 1.0e-6f || g < -1.0e-6f) ? g : (float) ((double) (float) ((double) g + 1.0e-14) - 1.0e-14);
    }
};

// The metered sub-samples of one channel: the filtered sample itself without
// oversampling, two or four interpolated steps per input sample with it. All
// arithmetic is single precision.
struct Interpolator
{
    float older = 0.0f;        // p2
    float newer = 0.0f;        // p1
    float quarter = 0.0f;      // Q1
    float midpoint = 0.0f;     // M
    float threeQuarter = 0.0f; // Q3
    float newest = 0.0f;       // s

    void clearHistory() noexcept { older = newer = 0.0f; }

    // Sub-sample 0: computes the interpolated points of the new filtered
    // sample s, then moves the history on.
    template <int factor>
    float first (float s) noexcept
    {
        static_assert (factor == 1 || factor == 2 || factor == 4);
        newest = s;

        if constexpr (factor == 1)
            return s;

        midpoint = 0.5625f * (newer + s) - 0.0625f * (older + s);

        if constexpr (factor == 2)
        {
            older = newer;
            newer = s;
            return midpoint;
        }
        else
        {
            quarter = 0.5625f * (newer + newer) - 0.0625f * (older + midpoint);
            threeQuarter = 0.5625f * (midpoint + s) - 0.0625f * (newer + s);
            older = newer;
            newer = s;
            return quarter;
        }
    }

    // Sub-samples 1 .. factor - 1.
    template <int factor>
    float later (int phase) const noexcept
    {
        if constexpr (factor == 2)
            return newest;
        else
            return phase == 1 ? midpoint : (phase == 2 ? threeQuarter : newest);
    }
};

// Oversampling factor and effective rate of a meter: off above 100 kHz, 2x
// above 88.2 kHz, else 4x.
struct OversamplingChoice
{
    int factor;           // 0 (none), 2 or 4
    double effectiveRate; // base rate times the factor

    static OversamplingChoice choose (bool on, double baseRate) noexcept
    {
        if (! on || baseRate > 100000.0)
            return { 0, baseRate };

        if (baseRate > 88200.0)
            return { 2, baseRate * 2.0 };

        return { 4, baseRate * 4.0 };
    }
};

// The meters' rate: the host rate limited to 22050..192000 Hz.
inline double clampMeterRate (double hostRate) noexcept
{
    return std::clamp (hostRate, 22050.0, 192000.0);
}

// The input stage of one meter instance: the smoothed trim, the two 2 Hz DC
// high-pass sections (left and right) and the two interpolators, and the
// loop that runs them over a block.
struct InputStage
{
    // Input samples per chunk: a meter may collect a chunk's metered values
    // and run its own passes over them.
    static constexpr int chunk = 64;
    static constexpr double dcFrequency = 2.0;

    GainSmoother gain;
    std::array<FilterSection, 2> dc { FilterSection (FilterSection::highPass2, 0.5, 0.0, 44100.0, dcFrequency),
                                      FilterSection (FilterSection::highPass2, 0.5, 0.0, 44100.0, dcFrequency) };
    std::array<Interpolator, 2> interpolators {};

    // The DC sections and the trim smoothing take the host rate as it is. A
    // section lowers its frequency to 0.499 x a rate below 4 Hz and keeps it
    // lowered: each preparation asks for 2 Hz again, so that such a rate
    // leaves nothing behind for the rates after it.
    void prepare (double hostRate, float targetGain) noexcept
    {
        for (auto& section : dc)
        {
            section.setSampleRate (hostRate);
            section.setFrequency (dcFrequency);
        }

        gain.coefficient = GainSmoother::coefficientFor (hostRate);
        gain.current = targetGain;
    }

    // The DC sections start again from silence, the gain at its target.
    void release (float targetGain) noexcept
    {
        for (auto& section : dc)
        {
            section.reset();
            section.calculateCoefficients();
        }

        gain.current = targetGain;
    }

    // A new oversampling factor: the interpolation starts from silence.
    void startOversampling (int factor) noexcept
    {
        if (factor == 0)
            return;

        for (auto& interpolator : interpolators)
        {
            interpolator.clearHistory();
            if (factor == 4)
                interpolator.newest = 0.0f;
        }
    }

    // Runs a block: for every input sample the trim smoothing, the trim
    // (applied in the buffer when trim is set, to the mono copy too), the DC
    // high-pass and the interpolation, then step (j, left, right) for each of
    // its factor metered values, j counting the metered values of the chunk.
    // A mono input meters its left channel as both. endOfChunk (metered)
    // follows every chunk.
    template <bool stereo, int factor, typename Step, typename EndOfChunk>
    void run (const ChannelRouting& routing, int numSamples, float targetGain, bool trim,
              Step&& step, EndOfChunk&& endOfChunk) noexcept
    {
        float* const left = routing.left;
        float* const right = routing.right;

        // Local copies: the compiler cannot keep members in registers across
        // writes to the audio buffer.
        auto g = gain;
        // A settled gain stays as it is for the whole block: its smoothing
        // step need not run.
        const bool settled = g.isSettledAt (targetGain);
        auto dcLeft = dc[0].getRecursion();
        auto dcPair = pairOf (dc[0].getRecursion(), dc[1].getRecursion());
        auto interpLeft = interpolators[0];
        auto interpRight = interpolators[1];

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int count = std::min (chunk, numSamples - start);

            // The trim smoothing and the trim of the chunk come first, in a
            // pass of their own: the metering loop below then only reads the
            // (trimmed) samples, with no per-block branches in it. A settled
            // gain is one factor, a loop the compiler can vectorise.
            float* const l0 = left + start;
            float* const r0 = right != nullptr ? right + start : nullptr;

            if (! settled)
            {
                for (int i = 0; i < count; ++i)
                {
                    const float gi = g.next (targetGain);
                    if (trim)
                    {
                        l0[i] *= gi;
                        if (r0 != nullptr)
                            r0[i] *= gi;
                    }
                }
            }
            else if (trim)
            {
                applyGain (l0, count, g.current);
                if (r0 != nullptr)
                    applyGain (r0, count, g.current);
            }

            for (int i = 0; i < count; ++i)
            {
                const float l = l0[i];
                const float r = stereo ? r0[i] : 0.0f;

                const int j = i * factor;

                if constexpr (stereo)
                {
                    const auto y = dcPair.process (DoublePair { l, r });
                    step (j, interpLeft.template first<factor> ((float) y[0]), interpRight.template first<factor> ((float) y[1]));

                    for (int phase = 1; phase < factor; ++phase)
                        step (j + phase, interpLeft.template later<factor> (phase), interpRight.template later<factor> (phase));
                }
                else
                {
                    const float a = interpLeft.template first<factor> ((float) dcLeft.process (l));
                    step (j, a, a);

                    for (int phase = 1; phase < factor; ++phase)
                    {
                        const float later = interpLeft.template later<factor> (phase);
                        step (j + phase, later, later);
                    }
                }
            }

            endOfChunk (count * factor);
        }

        gain = g;
        if constexpr (stereo)
        {
            dc[0].setRecursion (laneOf (dcPair, 0));
            dc[1].setRecursion (laneOf (dcPair, 1));
        }
        else
        {
            dc[0].setRecursion (dcLeft);
        }
        interpolators[0] = interpLeft;
        interpolators[1] = interpRight;
    }

private:
    static void applyGain (float* samples, int count, float gain) noexcept
    {
        for (int i = 0; i < count; ++i)
            samples[i] *= gain;
    }
};

// The samples the metering takes in as they are: numbers within +-largest.
// Any other sample (a NaN, an infinity, or a magnitude beyond largest such
// as FLT_MAX, which would overflow the interpolation) is metered as a
// sample of +-substitute, with its own sign: a click at the top of the
// scale. So no value of the DC high-pass, the interpolation, the needles,
// holds or over counts can become infinite or NaN, and the meter carries on
// from the click at once.
struct MeteredRange
{
    // 2^64 (+385 dBFS): hundreds of dB beyond any audio, and far enough
    // below the end of the float range that nothing after it (the trim of
    // up to +20 dB, the DC high-pass, the interpolation, the mid/side
    // matrix, the reference scale of up to +24 dB, the ballistics) can get
    // near that end.
    static constexpr float largest = 18446744073709551616.0f;
    // +30 dBFS: the top of the PPM scale at its highest reference and above
    // the top of every other scale; an over at every over reference.
    static constexpr float substitute = 32.0f;

    static bool contains (float x) noexcept { return (bitsOf (x) & 0x7fffffff) <= largestBits; }

    // True when every sample of a run of one channel (right null) or two is
    // within range. First the OR of the samples' bits, a load and an OR a
    // vector of them: its magnitude is at least the largest of the run, and
    // it clears every run of samples below 2 (+6 dBFS), whose exponents
    // share no bit above the ones of 1. A louder run takes one integer
    // comparison a sample, on the bits of its magnitude, where a NaN and an
    // infinity compare above every finite value.
    static bool contains (const float* left, const float* right, int count) noexcept
    {
        std::int32_t any = 0;

        if (right == nullptr)
        {
#pragma GCC unroll 8
            for (int i = 0; i < count; ++i)
                any |= bitsOf (left[i]);
        }
        else
        {
#pragma GCC unroll 4
            for (int i = 0; i < count; ++i)
                any |= bitsOf (left[i]) | bitsOf (right[i]);
        }

        if ((any & 0x7fffffff) <= largestBits)
            return true;

        return eachWithin (left, count) && (right == nullptr || eachWithin (right, count));
    }

    static float meteredSample (float x) noexcept { return contains (x) ? x : std::copysign (substitute, x); }

private:
    static bool eachWithin (const float* samples, int count) noexcept
    {
        std::int32_t beyond = 0;
        for (int i = 0; i < count; ++i)
            beyond |= (std::int32_t) ((bitsOf (samples[i]) & 0x7fffffff) > largestBits);

        return beyond == 0;
    }

    static std::int32_t bitsOf (float x) noexcept
    {
        std::int32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    static constexpr std::int32_t largestBits = 0x5f800000; // 2^64
};

namespace detail
{
    using InRangeCopy = std::array<std::array<float, (size_t) InputStage::chunk>, 2>;

    // The samples start .. start + count of the routed channels, each out
    // of range replaced, in copy; the routing of the copy.
    [[gnu::noinline]] inline ChannelRouting copyInRange (const ChannelRouting& routing, int start, int count, InRangeCopy& copy) noexcept
    {
        const float* const channels[] = { routing.left, routing.right };

        for (size_t ch = 0; ch < 2; ++ch)
            if (channels[ch] != nullptr)
                for (int i = 0; i < count; ++i)
                    copy[ch][(size_t) i] = MeteredRange::meteredSample (channels[ch][start + i]);

        return { copy[0].data(), routing.right != nullptr ? copy[1].data() : nullptr, routing.stereo, true };
    }

    // After the metering of the copy: the samples in range take their
    // (trimmed) values back from it; the others stay as the host sent them.
    [[gnu::noinline]] inline void takeBackInRange (const ChannelRouting& routing, int start, int count, const InRangeCopy& copy) noexcept
    {
        float* const channels[] = { routing.left, routing.right };

        for (size_t ch = 0; ch < 2; ++ch)
            if (channels[ch] != nullptr)
                for (int i = 0; i < count; ++i)
                    if (MeteredRange::contains (channels[ch][start + i]))
                        channels[ch][start + i] = copy[ch][(size_t) i];
    }
} // namespace detail

// Runs meter (routing, numSamples), the input stage and the metering of a
// block, so that every sample it meters is within the metered range (the
// metered channels as routed; a mono copy holds the left channel's
// samples). A block out of range (hostile input only) is metered chunk by
// chunk from a copy where each sample out of range is replaced by
// MeteredRange::substitute (and trimmed like any other); such a sample
// passes to the output as the host sent it, untrimmed, so that no trim
// can overflow and make a finite sample infinite. meter has this one call
// site, whichever way the block goes, so that it is inlined as if there
// were no other way.
template <typename Meter>
void meterInRange (const ChannelRouting& routing, int numSamples, Meter&& meter)
{
    const bool inRange = __builtin_expect (MeteredRange::contains (routing.left, routing.stereo ? routing.right : nullptr, numSamples), 1);
    detail::InRangeCopy copy;

    for (int start = 0; start < numSamples;)
    {
        const int count = inRange ? numSamples : std::min (InputStage::chunk, numSamples - start);
        meter (inRange ? routing : detail::copyInRange (routing, start, count, copy), count);

        if (! inRange)
            detail::takeBackInRange (routing, start, count, copy);

        start += count;
    }
}

// Calls run with a per-block flag as a compile-time constant
// (std::true_type or std::false_type), so that a loop carries no branch on it.
template <typename Run>
void dispatchFlag (bool flag, Run&& run)
{
    if (flag)
        run (std::true_type {});
    else
        run (std::false_type {});
}

// Calls run for the factor and channel count of a block.
template <typename Run>
void dispatchMeterBlock (bool stereo, int factor, Run&& run)
{
    const auto withFactor = [&] (auto stereoTag)
    {
        switch (factor)
        {
            case 2: run (stereoTag, std::integral_constant<int, 2> {}); break;
            case 4: run (stereoTag, std::integral_constant<int, 4> {}); break;
            default: run (stereoTag, std::integral_constant<int, 1> {}); break;
        }
    };

    dispatchFlag (stereo, withFactor);
}
} // namespace zyp::dsp
