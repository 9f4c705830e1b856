#pragma once

// The PPM meter settings: calibration and behaviour values shared by every
// instance of a PPM meter loaded from the same plug-in file (process-wide),
// kept as per-user defaults in the settings store under
//   HKEY_CURRENT_USER\Software\Zyp-werk\ZYPDRAVIK
// Dravik writes them; the compact PPM meter reads the same values with the
// same rules into a set of its own. Each setting has an index (6..13, as the
// full meter's editor numbers them), a stored value 0..1 and working values
// that the metering path reads. Every value is a relaxed atomic: the message
// thread writes them and the audio threads read them.

#include "PpmBallistics.h"
#include "Relaxed.h"
#include "SettingsGuard.h"
#include "SettingsKey.h"

#include <juce_core/juce_core.h>

namespace zyp::dravik
{
enum SettingIndex
{
    referenceSetting = 6,
    integrationSetting = 7,
    holdTimeSetting = 8,
    returnTimeSetting = 9,
    overCountSetting = 10,
    overReferenceSetting = 11,
    midAttenuationSetting = 12,
    oversamplingSetting = 13
};

constexpr int firstSetting = 6;
constexpr int lastSetting = 13;

// Load and save order.
constexpr int settingsOrder[] = { 6, 7, 8, 9, 10, 11, 12, 13 };

// Store value name, default text and fallback of each setting. Index 0
// names a value that nothing reads or writes.
inline constexpr platform::SettingValue settingValues[] = {
    { 0, "dravikHoldv", "0.5", 0.5f },
    { referenceSetting, "dravikReference", "0.5", 0.5f },
    { integrationSetting, "dravikIntegration", "0.5", 0.5f },
    { holdTimeSetting, "dravikHold", "0.5", 0.5f },
    { returnTimeSetting, "dravikReturn", "0.65", 0.65f },
    { overCountSetting, "dravikOver", "0.222", 0.222f },
    { overReferenceSetting, "dravikOverReference", "1.0", 1.0f },
    { midAttenuationSetting, "dravikMS", "0.5", 0.5f },
    { oversamplingSetting, "dravikOverSampling", "0.0", 0.0f }
};

inline constexpr platform::SettingsKey settingsKey ("HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPDRAVIK", settingValues);

// The working values, as pure functions of a stored value.
namespace derive
{
    double referenceGain (double v) noexcept;
    // Integration, hold and return knobs: 81 steps of 0.0125, truncated.
    double quantised (float v) noexcept;
    // The knob position in quarter steps 0..20 of a quantised value, before
    // the replacements.
    float knobStep (double quantisedValue) noexcept;
    float snapIntegrationStep (float x) noexcept;
    double integrationMs (float snappedStep) noexcept;    // 0..100
    double holdOrReturnMs (float snappedStep) noexcept;   // 100..10000
    double overCountLimit (float v) noexcept;             // 1..10
    double overThresholdStep (float v) noexcept;          // 0, 1/3, 2/3, 1
    int oversamplingOn (float v) noexcept;

    // The settings texts of the back pages.
    juce::String referenceText (double referenceGain);    // "-12.0dBFS"
    juce::String integrationText (double integrationMs);  // "10.0ms"
    juce::String secondsText (double ms);                 // "1.00s"
    juce::String overReferenceText (double step);         // "+8.15dBu", "-3dBFS", "-1dBFS", "0dBFS"
} // namespace derive

// One process-wide set of PPM settings. Zero until a processor loads them.
struct Settings
{
    // The index of the oversampling switch, which the processor applies.
    static constexpr int oversamplingIndex = oversamplingSetting;

    // Stored values (integration, hold and return quantised).
    Relaxed<double> referenceValue, integrationValue, holdValue, returnValue, midAttenuationValue;
    Relaxed<float> overCountValue, overReferenceValue, oversamplingValue;

    // Working values.
    Relaxed<double> referenceGain, referenceScale;
    Relaxed<double> integrationTime, holdTime, returnTime;
    Relaxed<double> overCountLimit, overThresholdStep;
    Relaxed<int> oversamplingOn;

    // Each instance derives its coefficients and hold samples from the times
    // above at its own effective rate. The read-outs of them follow the
    // effective rate of the instance that last took a change of the
    // settings.
    Relaxed<double> followedRate;
    ReadOut<Settings, double> attackCoefficient { *this, [] (const Settings& s) noexcept { return s.coefficientsAt (s.followedRate).attack; } };
    ReadOut<Settings, double> releaseCoefficient { *this, [] (const Settings& s) noexcept { return s.coefficientsAt (s.followedRate).release; } };
    ReadOut<Settings, double> holdSamples { *this, [] (const Settings& s) noexcept { return s.coefficientsAt (s.followedRate).holdSamples; } };

    // Grows on every change, so that every editor can follow.
    Relaxed<int> settingsChangeCount;

    // The first load and the generation of the values (SettingsGuard.h).
    dsp::SettingsGuard guard;

    // Stores a setting (by the full meter's index) and derives its working
    // values; false for an index that is not a setting. The oversampling
    // switch is left to the processor.
    bool store (int index, float value) noexcept;

    // The oversampling switch int(v + 0.5): true when that changes it.
    bool switchOversampling (float value) noexcept;
    float stored (int index) const noexcept;

    // The back-page text of a setting (6..12; empty for any other index).
    juce::String text (int index) const;

    // The over threshold in reference units: "+8.15dBu" 8.15 dB above the
    // reference level, the others fixed levels below full scale.
    double overThreshold() const noexcept;

    // The coefficients and hold samples of the times at an effective rate.
    dsp::PpmCoefficients coefficientsAt (double effectiveRate) const noexcept
    {
        return times().at (effectiveRate);
    }

    // The times the coefficients are derived from.
    struct Times
    {
        double integration, hold, returnTime;

        dsp::PpmCoefficients at (double effectiveRate) const noexcept
        {
            return { dsp::ppmAttackCoefficient (effectiveRate, integration), dsp::ppmReleaseCoefficient (effectiveRate, returnTime),
                     dsp::ppmHoldSamples (hold, effectiveRate) };
        }

        bool operator!= (const Times& other) const noexcept
        {
            return integration != other.integration || hold != other.hold || returnTime != other.returnTime;
        }
    };

    Times times() const noexcept { return { integrationTime, holdTime, returnTime }; }
};

// Dravik's own set.
Settings& settings() noexcept;

// Reads a setting's text value from the store (its default text when
// missing) as a number; text that is not a number reads as 0.
inline float loadSettingFromRegistry (int index) { return settingsKey.read (index); }
inline void saveSettingToRegistry (int index, float value) { settingsKey.write (index, value); }
// Writes settings 6 to 13 of Dravik's set in one go (after a first load that
// could not read the stored settings, only those changed since: SettingsGuard.h).
void saveAllSettingsToRegistry();
} // namespace zyp::dravik
