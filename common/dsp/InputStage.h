#pragma once

// The input stage that every meter runs before its own metering: channel
// routing, the smoothed trim gain, the DC high-pass (a FilterSection) and the
// 2x/4x interpolation that produces the metered sub-samples.

#include <algorithm>
#include <cstring>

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

    static float coefficientFor (double hostRate) noexcept
    {
        return (float) ((double) 22.05f / hostRate);
    }

    float next (float target) noexcept
    {
        const float g = current + (target - current) * coefficient;
        // Denormal guard: adding and removing 1e-14 in double precision. It
        // leaves every gain above 1e-6 exactly as it is, so only the small
        // ones take the long way.
        current = (g > 1.0e-6f || g < -1.0e-6f) ? g : (float) ((double) (float) ((double) g + 1.0e-14) - 1.0e-14);
        return current;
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
} // namespace zyp::dsp
