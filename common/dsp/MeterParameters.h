#pragma once

// The host parameters the meters share: hold mode, display delay, trim and
// Active (every meter), and the LR/MS switch (the full meters). Each value is
// kept twice, as the raw normalised value the host sent and as what it
// derives, both as relaxed atomics: the host may set them from any thread
// while the audio thread reads them.
//
// A raw value outside 0..1 is clamped into it and a value that is not a
// number keeps the current one, so no host or saved state can push the trim
// beyond +20 dB or the display delay beyond 1000 ms.

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>

namespace zyp
{
enum class ParameterKind
{
    lrms,
    hold,
    lag,
    trim,
    active
};

// The hold-mode step int(v x 2 + 0.5): the compact VU meter adds in single
// precision, the others in double (which differs just below 0.25 and 0.75).
enum class HoldRounding
{
    singlePrecision,
    doublePrecision
};

namespace parameterSteps
{
    inline int holdMode (float v, HoldRounding rounding) noexcept
    {
        return rounding == HoldRounding::singlePrecision ? (int) (v * 2.0f + 0.5f) : (int) ((double) (v * 2.0f) + 0.5);
    }

    inline int lagMs (float v) noexcept { return (int) (v * 1000.0f + 0.5f); }
    inline float trimDb (float v) noexcept { return (float) (int) ((double) (v * 400.0f) + 0.5) * 0.1f - 20.0f; }
    inline float gain (float trimDb) noexcept { return (float) std::pow (10.0, (double) (trimDb * 0.05f)); }
    inline int active (float v) noexcept { return (int) (v + 0.5f); }

    // A raw value as stored: clamped into 0..1; not a number keeps current.
    inline float sanitise (float value, float current) noexcept
    {
        if (std::isnan (value))
            return current;

        return juce::jlimit (0.0f, 1.0f, value);
    }

    juce::String holdModeText (int mode);
    // The trim text from a gain: "12.5 dB", "0.0 dB", "-3.5 dB".
    juce::String trimText (float gain);
} // namespace parameterSteps

class MeterParameters
{
public:
    explicit MeterParameters (HoldRounding holdRoundingToUse) noexcept : holdRounding (holdRoundingToUse) {}

    // The construction values: everything 0 but the trim at 0.5 (0 dB).
    void reset() noexcept;

    float get (ParameterKind kind) const noexcept;

    // Stores a raw value (sanitised against the current one) and its derived
    // values; returns what was stored.
    float set (ParameterKind kind, float value) noexcept;

    // The text of a parameter for a raw value (the LR/MS texts are each
    // meter's own). The trim reads "-" while the trim is not Active.
    juce::String text (ParameterKind kind, float value) const;

    // The raw value for a text a host or a user typed.
    static float valueForText (ParameterKind kind, const juce::String& text);

    float getHoldMode() const noexcept { return holdMode.load (std::memory_order_relaxed); }
    int getLagMs() const noexcept { return lagMs.load (std::memory_order_relaxed); }
    float getTrimDb() const noexcept { return trimDb.load (std::memory_order_relaxed); }
    float getTargetGain() const noexcept { return targetGain.load (std::memory_order_relaxed); }
    int getTrimActive() const noexcept { return trimActive.load (std::memory_order_relaxed); }

private:
    const HoldRounding holdRounding;

    std::atomic<float> rawLrms { 0.0f }, rawHold { 0.0f }, rawLag { 0.0f }, rawTrim { 0.5f }, rawActive { 0.0f };
    std::atomic<float> holdMode { 0.0f };
    std::atomic<int> lagMs { 0 };
    std::atomic<float> trimDb { 0.0f };
    std::atomic<float> targetGain { 1.0f };
    std::atomic<int> trimActive { 0 };
};
} // namespace zyp
