/*
 * Holds Dravik's single process-wide Settings and the pure rules that turn each stored 0..1 value
 * into the working values the metering reads. Settings::store keeps a stored value and derives its
 * working values in the same call; stored gives the stored value back, and text formats the
 * working value for the back page. Integration, hold and return are first quantised to steps of
 * 1/80, then turned into knob quarter steps 0..20, which the knobs' snap rules replace before the
 * times are computed. saveAllSettingsToRegistry writes settings 6 to 13 in settingsOrder and lets
 * the guard pick which ones.
 */
#include "DravikSettings.h"

#include "SettingRules.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace zyp::dravik
{
namespace
{
    // Single-precision constants as the settings arithmetic takes them.
    constexpr double referenceExponentScale = (double) 0.05f; // 0.05000000074505806
    constexpr double secondsPerMs = (double) 0.001f;          // 0.0010000000474974513

    // The printed integration times of the knob.
    constexpr float integrationStepSnaps[][2] = {
        { 1.75f, 1.6f }, { 2.0f, 1.7f }, { 6.0f, 6.25f }, { 6.25f, 6.4f }, { 8.0f, 8.095f },
        { 10.0f, 10.4f }, { 10.25f, 10.45f }, { 10.5f, 10.6f }, { 11.75f, 11.6f }, { 12.0f, 11.73f },
        { 14.0f, 14.12f }, { 16.0f, 16.09f }, { 18.0f, 18.47f }, { 18.25f, 18.5f }, { 18.5f, 18.65f }
    };

    // Decibels::toString of a value without its unit and sign: "10.0".
    juce::String plainNumber (double value, int decimals)
    {
        // Decibels::toString adds a sign and " dB"; trimming both leaves the bare number, so 10.0
        // with 1 decimal gives "10.0".
        return juce::Decibels::toString (value, decimals, -100.0).trimCharactersAtEnd (" dB").trimCharactersAtStart ("+");
    }

    Settings dravikSettings;
} // namespace

Settings& settings() noexcept { return dravikSettings; }

namespace derive
{
    // v = 1 gives gain 1 (0 dB), v = 0.5 gives 10^-0.6 ≈ 0.251 (about -12 dB), and v = 0 gives
    // about 0.063 (-24 dB).
    double referenceGain (double v) noexcept { return std::pow (10.0, (v * 24.0 - 24.0) * referenceExponentScale); }

    // The float product is truncated, not rounded, so a value just under a step falls to the step
    // below: 0.5 gives 40 × 0.0125 = 0.5, and 0.01 gives 0.
    double quantised (float v) noexcept { return (int) (v * 80.0f) * 0.0125; }

    // A quantised 0.5 gives step 10.0; each 0.0125 is a quarter step.
    float knobStep (double quantisedValue) noexcept { return (float) (quantisedValue * 20.0); }

    float snapIntegrationStep (float x) noexcept { return dsp::snapStep (x, integrationStepSnaps); }

    // x × 0.05 is rounded to float first: step 0 gives 0 ms, step 10 about 9.05 ms, and step 20
    // gives 100 ms.
    double integrationMs (float x) noexcept { return std::pow (101.0, (double) (float) (x * 0.05)) - 1.0; }

    // Step 0 gives 100 ms, step 10 gives 1000 ms, and step 20 gives 10000 ms.
    double holdOrReturnMs (float x) noexcept { return 100.0 * std::pow (100.0, (double) (float) (x * 0.05)); }

    // Rounds v × 9 and adds 1: the default 0.222 gives int(2.498) = 2, so the limit is 3.
    double overCountLimit (float v) noexcept { return (int) ((double) v * 9.0 + 0.5) + 1; }

    // Rounds to thirds: 1.0 gives 1, and 0.5 gives int(2.0) / 3 = 2/3.
    double overThresholdStep (float v) noexcept { return (int) ((double) v * 3.0 + 0.5) / 3.0; }

    int oversamplingOn (float v) noexcept { return (int) ((double) v + 0.5); }

    juce::String referenceText (double gain)
    {
        // A gain of zero or below has no logarithm, so it reads as -100.
        double db = gain > 0.0 ? 20.0 * std::log10 (gain) : -100.0;
        // This also catches NaN and anything below -100.
        if (! (db > -100.0))
            db = -100.0;

        // Decibels::toString writes "-INF" at -100 or below; otherwise the text is the signless
        // number, e.g. "-12.0dBFS", and 0 dB gives "0.0dBFS".
        return juce::Decibels::toString ((float) db, 1, -100.0f).trimCharactersAtStart ("+").trimCharactersAtEnd (" dB") + "dBFS";
    }

    juce::String integrationText (double ms) { return plainNumber (ms, 1) + "ms"; }

    // The milliseconds are scaled by the float-widened 0.001, so 1000 ms gives "1.00s".
    juce::String secondsText (double ms) { return plainNumber (ms * secondsPerMs, 2) + "s"; }

    juce::String overReferenceText (double step)
    {
        // The steps 0, 1/3, 2/3 and 1 each fall in their own quarter of the range.
        return step < 0.25 ? "+8.15dBu" : (step < 0.5 ? "-3dBFS" : (step < 0.75 ? "-1dBFS" : "0dBFS"));
    }
} // namespace derive

bool Settings::store (int index, float v) noexcept
{
    switch (index)
    {
        case referenceSetting:
        {
            referenceValue.set (v);
            const double g = derive::referenceGain (v);
            // The gain and its reciprocal scale are written only when the gain actually changes.
            if (g != referenceGain)
            {
                referenceGain.set (g);
                referenceScale.set (1.0 / g);
            }
            break;
        }
        case integrationSetting:
        {
            // The quantised value, not v, is what is kept, so stored() and the editor see the
            // snapped position.
            const double e = derive::quantised (v);
            integrationValue.set (e);
            integrationTime.set (derive::integrationMs (derive::snapIntegrationStep (derive::knobStep (e))));
            break;
        }
        case holdTimeSetting:
        {
            const double e = derive::quantised (v);
            holdValue.set (e);
            // Hold and return share dsp::snapHoldStep and the 100..10000 ms curve; integration has
            // its own table.
            holdTime.set (derive::holdOrReturnMs (dsp::snapHoldStep (derive::knobStep (e))));
            break;
        }
        case returnTimeSetting:
        {
            const double e = derive::quantised (v);
            returnValue.set (e);
            returnTime.set (derive::holdOrReturnMs (dsp::snapHoldStep (derive::knobStep (e))));
            break;
        }
        case overCountSetting:
            // The raw value is kept; only the limit is rounded.
            overCountValue.set (v);
            overCountLimit.set (derive::overCountLimit (v));
            break;
        case overReferenceSetting:
            overReferenceValue.set (v);
            overThresholdStep.set (derive::overThresholdStep (v));
            break;
        // Nothing is derived here: processBlock converts it through dsp::midAttenuation on each
        // block.
        case midAttenuationSetting:
            midAttenuationValue.set (v);
            break;
        // Only the stored value; oversamplingOn changes only through switchOversampling.
        case oversamplingSetting:
            oversamplingValue.set (v);
            break;
        default:
            // This covers 0..5 and any other index that is not a setting.
            return false;
    }

    return true;
}

bool Settings::switchOversampling (float value) noexcept
{
    // Rounds to 0 or 1 and reports true only on a real change: if the switch is off, 0.4 still
    // gives 0, so the call returns false.
    const int on = derive::oversamplingOn (value);
    if (on == oversamplingOn)
        return false;

    oversamplingOn.set (on);
    return true;
}

float Settings::stored (int index) const noexcept
{
    switch (index)
    {
        // The double stored values are narrowed to float; the three float ones are returned as
        // they are.
        case referenceSetting: return (float) referenceValue.get();
        case integrationSetting: return (float) integrationValue.get();
        case holdTimeSetting: return (float) holdValue.get();
        case returnTimeSetting: return (float) returnValue.get();
        case overCountSetting: return overCountValue;
        case overReferenceSetting: return overReferenceValue;
        case midAttenuationSetting: return (float) midAttenuationValue.get();
        case oversamplingSetting: return oversamplingValue;
        default: return 0.0f;
    }
}

juce::String Settings::text (int index) const
{
    switch (index)
    {
        case referenceSetting:
            // The texts come from the working values, so they show the quantised and snapped
            // results, not the raw knob value.
            return derive::referenceText (referenceGain);
        case integrationSetting:
            return derive::integrationText (integrationTime);
        case holdTimeSetting:
            return derive::secondsText (holdTime);
        case returnTimeSetting:
            return derive::secondsText (returnTime);
        case overCountSetting:
            return juce::String (overCountLimit.get());
        case overReferenceSetting:
            return derive::overReferenceText (overThresholdStep);
        case midAttenuationSetting:
        {
            const double m = midAttenuationValue;
            // The three positions of the switch: 0.5 reads " M3 " and 1.0 reads " M6 ".
            return m >= 0.6 ? " M6 " : (m >= 0.3 ? " M3 " : " M0 ");
        }
        default:
            return {};
    }
}

double Settings::overThreshold() const noexcept
{
    constexpr double plusEightDbu = 2.5556419010641385;
    return dsp::overThreshold (overThresholdStep.get(), referenceScale.get(), plusEightDbu);
}

void saveAllSettingsToRegistry()
{
    const auto& s = settings();
    // Stored values, not working values, are written; the second lambda lets the guard decide
    // index by index whether a value is written.
    settingsKey.writeAll (settingsOrder, (int) std::size (settingsOrder),
                          [&s] (int index) { return s.stored (index); },
                          [&s] (int index) { return s.guard.saves (index); });
}
} // namespace zyp::dravik
