#pragma once

// Tarsen's meter settings: calibration and behaviour values shared by every
// Tarsen instance loaded from the same plug-in file (process-wide), kept as
// per-user defaults in the settings store under
//   HKEY_CURRENT_USER\Software\Zyp-werk\ZYPTARSEN
// Each setting has an index (6..14, as the editor numbers them), a stored
// normalised value 0..1 and derived values. Every value is a relaxed atomic:
// the message thread writes them and the audio thread reads them.

#include "NeedleFilterBank.h"
#include "Relaxed.h"
#include "SettingsGuard.h"
#include "SettingsKey.h"

#include <juce_core/juce_core.h>


namespace zyp::tarsen
{
enum SettingIndex
{
    needleTypeSetting = 6,
    midAttenuationSetting = 7,
    referenceSetting = 8,
    integrationSetting = 9,
    backlightSetting = 10,
    holdTimeSetting = 11,
    overCountSetting = 12,
    overReferenceSetting = 13,
    oversamplingSetting = 14
};

constexpr int firstSetting = 6;
constexpr int lastSetting = 14;

// Load and save order.
constexpr int settingsOrder[] = { 9, 8, 6, 10, 7, 11, 12, 13, 14 };

// Store value name, default text and fallback of each setting. Index 0
// names the LR/MS value that nothing reads or writes.
inline constexpr platform::SettingValue settingValues[] = {
    { 0, "vuLRMS", "0.5", 0.5f },
    { needleTypeSetting, "vuType", "0.0", 0.0f },
    { midAttenuationSetting, "vuM", "0.5", 0.5f },
    { referenceSetting, "vuReference", "0.25", 0.25f },
    { integrationSetting, "vuIntegration", "0.5", 0.5f },
    { backlightSetting, "vuBacklit", "0.5", 0.5f },
    { holdTimeSetting, "vuHold", "0.5", 0.5f },
    { overCountSetting, "vuOver", "0.222", 0.222f },
    { overReferenceSetting, "vuOverRef", "1.0", 1.0f },
    { oversamplingSetting, "vuOverSampling", "0.0", 0.0f }
};

inline constexpr platform::SettingsKey settingsKey ("HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPTARSEN", settingValues);

// The derived values, as pure functions of a stored value.
namespace derive
{
    double referenceDbfs (double v) noexcept;
    double referenceGain (double v) noexcept;
    double integrationMs (double v) noexcept;    // T
    double backlightFrame (double v) noexcept;   // 0, 0.25, .. 1
    float holdStep (float v) noexcept;           // d, 0..20 with its replacements
    double holdMs (float holdStepValue) noexcept;
    int overCountLimit (float v) noexcept;       // N, 1..10
    float overReferenceStep (float v) noexcept;  // 0, 1/3, 2/3, 1
    int oversamplingOn (float v) noexcept;
    double needleFrequency (bool typeB, double integration) noexcept;
    double holdDecay (double effectiveRate, double integration) noexcept; // k
    float holdSamples (double holdMsValue, double effectiveRate) noexcept;
    int samplesPerMs (double effectiveRate) noexcept;

    // The needle type's Q range and the needle frequency, applied to a bank.
    void applyNeedleModel (dsp::NeedleFilterBank& bank, bool typeB, double frequency) noexcept;

    // The settings texts of the back pages.
    juce::String referenceText (double referenceGain);   // "-18.0dBFS"
    juce::String integrationText (double integration);   // "300ms" (T / 1.167)
    juce::String holdTimeText (double holdMsValue);      // "1.00s"
    juce::String overReferenceText (float step);         // "+8VU", "-3dBFS", "-1dBFS", "0dBFS"
} // namespace derive

// The needle model of the VU meters' banks, as the shared VU processor parts
// call it.
struct NeedleModel
{
    static double needleFrequency (bool typeB, double integration) noexcept { return derive::needleFrequency (typeB, integration); }
    static void applyNeedleModel (dsp::NeedleFilterBank& bank, bool typeB, double frequency) noexcept
    {
        derive::applyNeedleModel (bank, typeB, frequency);
    }
    static float holdSamples (double holdMsValue, double effectiveRate) noexcept { return derive::holdSamples (holdMsValue, effectiveRate); }
    static double holdDecay (double effectiveRate, double integration) noexcept { return derive::holdDecay (effectiveRate, integration); }
};

using zyp::ReadOut;
using zyp::Relaxed;

// The process-wide values. Zero until the first processor loads them.
struct Settings
{
    // Stored values.
    Relaxed<float> needleType, midAttenuation, holdTime, overCount, overReference, oversampling;
    Relaxed<double> reference, integration, backlight;

    // Derived values.
    Relaxed<double> referenceGain, inverseReferenceGain, integrationMs, backlightFrame, holdMs;
    Relaxed<float> holdStep, overReferenceStep;
    Relaxed<int> overCountLimit, oversamplingOn;

    // Each instance derives its hold and needle model from the values above
    // at its own effective rate. The read-outs of them follow the effective
    // rate of the instance that last took a change of the settings.
    Relaxed<double> followedRate;
    ReadOut<Settings, float> holdSamples { *this, [] (const Settings& s) noexcept { return derive::holdSamples (s.holdMs, s.followedRate); } };
    ReadOut<Settings, double> holdDecay { *this, [] (const Settings& s) noexcept { return derive::holdDecay (s.followedRate, s.integrationMs); } };
    ReadOut<Settings, double> needleFrequency { *this, [] (const Settings& s) noexcept
                                                { return derive::needleFrequency (s.needleType >= 0.5f, s.integrationMs); } };

    // Grows on every change, so that every editor can follow.
    Relaxed<int> changeCount;

    // The first load and the generation of the values (SettingsGuard.h).
    dsp::SettingsGuard guard;

    // Stores a setting and its derived values; false for an index that is
    // not a setting. Rate-dependent values are the processor's.
    bool store (int index, float value) noexcept;
    float stored (int index) const noexcept;

    // The back-page text of a setting (6..13; " " for any other index).
    juce::String text (int index) const;

    // The over threshold in reference units: "+8VU" 8 dB above the
    // reference level, the others fixed levels below full scale.
    double overThreshold() const noexcept;
};

Settings& settings() noexcept;

inline float loadSettingFromRegistry (int index) { return settingsKey.read (index); }
inline void saveSettingToRegistry (int index, float value) { settingsKey.write (index, value); }
// Writes every setting in the save order in one go (after a first load that
// could not read the stored settings, only those changed since: SettingsGuard.h).
void saveAllSettingsToRegistry();
} // namespace zyp::tarsen
