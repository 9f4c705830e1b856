/*
 * Keeps one process-wide Settings object and turns each normalised 0..1 Tarsen setting into the
 * values the meters and back pages use. store writes a raw value and, in the same call, the
 * derived values computed by the pure functions in derive. stored reads raw values back for
 * saving, text builds the back-page strings from the derived values, and overThreshold combines
 * the over-reference step with the inverse reference gain. Values that depend on a sample rate
 * (hold samples, hold decay, needle frequency) are not stored here; derive computes them for
 * whatever rate the caller passes.
 */
#include "TarsenSettings.h"

#include "MeteringParts.h"
#include "SettingRules.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace zyp::tarsen
{
namespace
{
    // Internal linkage, so settings() is the only way to reach it and every caller in the process
    // shares this one object.
    Settings processWideSettings;
} // namespace

Settings& settings() noexcept { return processWideSettings; }

namespace derive
{
    // Linear map onto -24..0 dBFS: the stored default 0.25 gives -18, and 1.0 gives 0.
    double referenceDbfs (double v) noexcept { return v * 24.0 - 24.0; }

    double referenceGain (double v) noexcept
    {
        // Converts dB to gain, so -18 dBFS comes out at about 0.126.
        return std::pow (10.0, referenceDbfs (v) * (double) 0.05f);
    }

    double integrationMs (double v) noexcept
    {
        // Rounds to one of 201 steps, so stored values less than half a step apart give the same
        // time.
        const int steps = (int) (v * 200.0 + 0.5);
        // For v = 0.5: 100 steps, 32^0.5 × 53.0330086 ≈ 300.0, then × 1.167 ≈ 350.1 ms. v = 0
        // gives about 61.9 ms and v = 1 about 1980 ms.
        return std::pow (32.0, steps / 200.0) * 53.0330086 * 1.167;
    }

    // Rounds to the nearest quarter: 0.6 → 2.4 + 0.5 → 2 → 0.5.
    double backlightFrame (double v) noexcept { return (int) (v * 4.0 + 0.5) * 0.25; }

    float holdStep (float v) noexcept
    {
        // Rounds v × 80 to whole quarters of 0..20 before snapHoldStep. For example, 0.5 → 40 →
        // 10.0.
        const int p = (int) ((double) (v * 80.0f) + 0.5);
        return dsp::snapHoldStep ((float) p * 0.25f);
    }

    double holdMs (float d) noexcept
    {
        // d × 0.05 passes through float before the power. d = 0 gives 100 ms, d = 10 gives 1000 ms
        // and d = 20 gives 10000 ms.
        return 100.0 * std::pow (100.0, (double) (float) (d * 0.05));
    }

    // The default 0.222 gives 1.998 + 0.5 → 2, so the limit is 3. The range 0..1 gives limits
    // 1..10.
    int overCountLimit (float v) noexcept { return (int) ((double) (v * 9.0f) + 0.5) + 1; }

    float overReferenceStep (float v) noexcept
    {
        // 0.5 → 1.5 + 0.5 → 2 → 2/3, and 1.0 gives 1.
        return (float) (int) ((double) (v * 3.0f) + 0.5) / 3.0f;
    }

    // Any value from 0.5 up counts as on.
    int oversamplingOn (float v) noexcept { return (int) (v + 0.5f); }

    double needleFrequency (bool typeB, double t) noexcept
    {
        // With T = 350.1 ms (integration 0.5), type B gives about 2.10 and type A about 2.37.
        return typeB ? 857.6 / (t * 350.0 / 300.0) : 857.6 / (t * 310.0 / 300.0);
    }

    double holdDecay (double effectiveRate, double t) noexcept
    {
        // effectiveRate × t × 0.001 is the number of samples in t ms, and 1 − k raised to that
        // count equals 0.0625. For example, 48000 Hz and 350.1 ms give about 16805 samples.
        return 1.0 - std::pow (0.0625, 1.0 / (effectiveRate * t * 0.001));
    }

    float holdSamples (double holdMsValue, double effectiveRate) noexcept
    {
        // 1000 ms at 48000 Hz gives 48000 samples.
        return (float) (holdMsValue * 0.001 * effectiveRate);
    }

    int samplesPerMs (double effectiveRate) noexcept { return dsp::DisplayDelayRings<1>::samplesPerMsAt (effectiveRate); }

    void applyNeedleModel (dsp::NeedleFilterBank& bank, bool typeB, double frequency) noexcept
    {
        // Type B gets a wider Q range (0.43..0.85) than type A (0.55..0.68). updateQs runs only
        // after both limits and the frequency are set.
        bank.setQMax (typeB ? 0.85 : 0.68);
        bank.setQMin (typeB ? 0.43 : 0.55);
        bank.setFrequency (frequency);
        bank.updateQs();
    }

    juce::String referenceText (double referenceGain)
    {
        const double db = juce::Decibels::gainToDecibels (referenceGain, -100.0);
        // Strips the leading "+" and the " dB" suffix from the JUCE text, so a gain of about 0.126
        // → "-18.0 dB" → "-18.0dBFS".
        return juce::Decibels::toString (db, 1, -100.0).trimCharactersAtStart ("+").upToLastOccurrenceOf (" dB", false, false)
               + "dBFS";
    }

    juce::String integrationText (double integration)
    {
        // Scales T back down before rounding: 350.1 × 0.8569 ≈ 300 gives "300ms".
        return juce::String ((int) (integration * 0.85689802913 + 0.5)) + "ms";
    }

    juce::String holdTimeText (double holdMsValue)
    {
        // Uses the decibel formatter only for its two decimals: 1000 ms → "+1.00 dB" → "1.00s".
        return juce::Decibels::toString (holdMsValue * (double) 0.001f, 2).trimCharactersAtStart ("+").upToLastOccurrenceOf (" dB", false, false)
               + "s";
    }

    juce::String overReferenceText (float step)
    {
        // The cut points lie between the quarter steps, so 1/3 and 2/3 land clearly in "-3dBFS"
        // and "-1dBFS".
        return step < 0.25f ? "+8VU" : (step < 0.5f ? "-3dBFS" : (step < 0.75f ? "-1dBFS" : "0dBFS"));
    }
} // namespace derive

// Each case writes the raw value and recomputes only its own derived values. Needle type, mid
// attenuation and oversampling derive nothing here, and changeCount is not touched.
bool Settings::store (int index, float value) noexcept
{
    switch (index)
    {
        case needleTypeSetting:
            needleType.set (value);
            break;
        case midAttenuationSetting:
            midAttenuation.set (value);
            break;
        case referenceSetting:
        {
            reference.set (value);
            const double gain = derive::referenceGain (value);
            referenceGain.set (gain);
            // For stored values 0..1 the gain lies between about 0.063 and 1, so the inverse stays
            // finite.
            inverseReferenceGain.set (1.0 / gain);
            break;
        }
        case integrationSetting:
            integration.set (value);
            integrationMs.set (derive::integrationMs (value));
            break;
        case backlightSetting:
            backlight.set (value);
            backlightFrame.set (derive::backlightFrame (value));
            break;
        case holdTimeSetting:
        {
            holdTime.set (value);
            const float d = derive::holdStep (value);
            holdStep.set (d);
            // holdMs comes from the snapped step, not the raw value, so the hold time and its text
            // follow the step.
            holdMs.set (derive::holdMs (d));
            break;
        }
        case overCountSetting:
            overCount.set (value);
            overCountLimit.set (derive::overCountLimit (value));
            break;
        case overReferenceSetting:
            overReference.set (value);
            overReferenceStep.set (derive::overReferenceStep (value));
            break;
        case oversamplingSetting:
            oversampling.set (value);
            break;
        default:
            return false;
    }

    return true;
}

// Reference, integration and backlight are held as doubles and narrowed here. An index outside the
// settings reads 0.
float Settings::stored (int index) const noexcept
{
    switch (index)
    {
        case needleTypeSetting: return needleType;
        case midAttenuationSetting: return midAttenuation;
        case referenceSetting: return (float) reference.get();
        case integrationSetting: return (float) integration.get();
        case backlightSetting: return (float) backlight.get();
        case holdTimeSetting: return holdTime;
        case overCountSetting: return overCount;
        case overReferenceSetting: return overReference;
        case oversamplingSetting: return oversampling;
        default: return 0.0f;
    }
}

// Built from derived values so the text shows what the meter uses: backlight 0.6 shows "0.5".
// Oversampling has no case and falls to " ".
juce::String Settings::text (int index) const
{
    switch (index)
    {
        case needleTypeSetting:
            return needleType >= 0.5f ? " B " : " A ";
        case midAttenuationSetting:
            // The default 0.5 shows " M3 ".
            return midAttenuation >= 0.6f ? " M6 " : (midAttenuation >= 0.3f ? " M3 " : " M0 ");
        case referenceSetting:
            return derive::referenceText (referenceGain);
        case integrationSetting:
            return derive::integrationText (integrationMs);
        case backlightSetting:
            return juce::String (backlightFrame.get());
        case holdTimeSetting:
            return derive::holdTimeText (holdMs);
        case overCountSetting:
            return juce::String (overCountLimit.get());
        case overReferenceSetting:
            return derive::overReferenceText (overReferenceStep);
        default:
            return " ";
    }
}

double Settings::overThreshold() const noexcept
{
    constexpr double plusEightVu = 2.51188643150958;
    // Hands the current step, the inverse gain and the constant to dsp::overThreshold, which does
    // the combining.
    return dsp::overThreshold (overReferenceStep.get(), inverseReferenceGain.get(), plusEightVu);
}

void saveAllSettingsToRegistry()
{
    const auto& s = settings();
    // The lambdas read each stored value when it is written, and guard.saves decides index by
    // index whether to write it.
    settingsKey.writeAll (settingsOrder, (int) std::size (settingsOrder),
                          [&s] (int index) { return s.stored (index); },
                          [&s] (int index) { return s.guard.saves (index); });
}
} // namespace zyp::tarsen
