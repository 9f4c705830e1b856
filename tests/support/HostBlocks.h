#pragma once

// What a test host feeds a meter block by block while it watches the audio
// thread: the values its automation sets the meters' host parameters to,
// and a signal with overs and with silence.

#include <string>
#include <vector>

namespace zyp::test
{
// The values a host parameter steps through, block by block, by the
// parameter's ID (empty for an ID that is none of the meters'). Each value
// differs from the one before, so every block really changes every
// parameter.
inline std::vector<float> automationValues (const std::string& id)
{
    if (id == "hold")
        return { 0.0f, 0.5f, 1.0f }; // the three hold modes
    if (id == "lrms")
        return { 0.0f, 1.0f }; // LR, MS
    if (id == "lagTime" || id == "latency")
        return { 0.0f, 0.3f }; // no display delay, 300 ms
    if (id == "trim")
        return { 0.25f, 0.75f }; // -10 dB, +10 dB
    if (id == "active")
        return { 1.0f, 0.0f };
    return {};
}

// The value of the block (counted from 0).
inline float automationValue (const std::vector<float>& values, long block)
{
    return values[(std::size_t) block % values.size()];
}

// A square wave beyond full scale (overs) for eight blocks, then silence
// for eight.
inline void fillBlock (float* const* channels, int numChannels, int numSamples, long block)
{
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] = (block / 8) % 2 != 0 ? 0.0f : (i / 16) % 2 == 0 ? 1.25f : -1.25f;
}
} // namespace zyp::test
