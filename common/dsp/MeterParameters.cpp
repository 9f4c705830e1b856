/*
 * Converts the meters' shared host parameters between three forms: the raw normalised value, the
 * derived values the audio thread reads, and text. set is the only code that stores the atomics,
 * and it writes each raw value together with what derives from it. reset goes through set, so the
 * derived values match the raw ones from the start. text and valueForText undo each other, so a
 * value typed back as it was shown lands on the same step.
 */
#include "MeterParameters.h"

#include "NumberText.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace zyp
{
namespace parameterSteps
{
    // Mode is the step that holdMode gives: raw 0 is step 0 (Off), raw 0.5 is step 1 (Infinity),
    // raw 1 is step 2 (On). valueForText maps these names back to those raw values.
    juce::String holdModeText (int mode)
    {
        return mode == 2 ? "On" : (mode == 1 ? "Infinity" : "Off");
    }

    juce::String trimText (float gain)
    {
        // Gains at or below -100 dB are floored there, and a leading plus sign is trimmed from the
        // text.
        const float db = juce::Decibels::gainToDecibels (gain, -100.0f);
        return juce::Decibels::toString (db, 1, -100.0f).trimCharactersAtStart ("+");
    }
} // namespace parameterSteps

void MeterParameters::reset() noexcept
{
    // Calling set rather than storing the atomics keeps each derived value in step with its raw
    // value. Trim 0.5 gives int(200.5) x 0.1 - 20 = 0 dB, a gain of 1.
    for (const auto kind : { ParameterKind::lrms, ParameterKind::hold, ParameterKind::lag, ParameterKind::active })
        set (kind, 0.0f);

    set (ParameterKind::trim, 0.5f);
}

float MeterParameters::get (ParameterKind kind) const noexcept
{
    switch (kind)
    {
        case ParameterKind::lrms: return rawLrms.load (std::memory_order_relaxed);
        case ParameterKind::hold: return rawHold.load (std::memory_order_relaxed);
        case ParameterKind::lag: return rawLag.load (std::memory_order_relaxed);
        case ParameterKind::trim: return rawTrim.load (std::memory_order_relaxed);
        case ParameterKind::active: return rawActive.load (std::memory_order_relaxed);
    }

    // Reached only for a value outside the enumerators.
    return 0.0f;
}

float MeterParameters::set (ParameterKind kind, float value) noexcept
{
    // A NaN keeps the stored value, and its derived values are recomputed unchanged. Worked
    // examples: lag 0.25 gives int(250.5) = 250 ms; trim 0.75 gives int(300.5) x 0.1 - 20 = 10 dB,
    // a gain of about 3.16.
    const float v = parameterSteps::sanitise (value, get (kind));
    // Each field is its own relaxed atomic, so another thread may briefly read a new raw value
    // beside an old derived one.
    constexpr auto relaxed = std::memory_order_relaxed;

    switch (kind)
    {
        case ParameterKind::lrms:
            rawLrms.store (v, relaxed);
            break;
        case ParameterKind::hold:
            rawHold.store (v, relaxed);
            holdMode.store ((float) parameterSteps::holdMode (v, holdRounding), relaxed);
            break;
        case ParameterKind::lag:
            rawLag.store (v, relaxed);
            lagMs.store (parameterSteps::lagMs (v), relaxed);
            break;
        case ParameterKind::trim:
        {
            rawTrim.store (v, relaxed);
            const float db = parameterSteps::trimDb (v);
            trimDb.store (db, relaxed);
            targetGain.store (parameterSteps::gain (db), relaxed);
            break;
        }
        case ParameterKind::active:
            rawActive.store (v, relaxed);
            trimActive.store (parameterSteps::active (v), relaxed);
            break;
    }

    return v;
}

juce::String MeterParameters::text (ParameterKind kind, float value) const
{
    // The text only describes a value, so a NaN shows as raw 0 rather than as any stored value.
    const float v = parameterSteps::sanitise (value, 0.0f);

    switch (kind)
    {
        case ParameterKind::hold:
            return parameterSteps::holdModeText (parameterSteps::holdMode (v, holdRounding));
        case ParameterKind::lag:
            return juce::String (parameterSteps::lagMs (v)) + " ms";
        case ParameterKind::trim:
            // This tests the stored Active state, not the value being described.
            if (getTrimActive() == 0)
                return "-";
            return parameterSteps::trimText (parameterSteps::gain (parameterSteps::trimDb (v)));
        case ParameterKind::active:
            return parameterSteps::active (v) != 0 ? "Active" : "Inactive";
        // Each meter has its own LR/MS text, so an empty String is returned here.
        case ParameterKind::lrms:
            break;
    }

    return {};
}

namespace
{
    // The number a host's text starts with; one that is not a number counts
    // as no number at all (0), so no text gives a value that is none.
    float numberIn (const juce::String& s)
    {
        const float v = zyp::text::leadingFloat ({ s.toRawUTF8(), s.getNumBytesAsUTF8() });
        return std::isnan (v) ? 0.0f : v;
    }
} // namespace

float MeterParameters::valueForText (ParameterKind kind, const juce::String& text)
{
    const auto t = text.trim();

    switch (kind)
    {
        case ParameterKind::lrms:
            return t.equalsIgnoreCase ("MS") ? 1.0f : 0.0f;
        case ParameterKind::hold:
            return t.equalsIgnoreCase ("On") ? 1.0f : (t.equalsIgnoreCase ("Infinity") ? 0.5f : 0.0f);
        case ParameterKind::lag:
            // "250 ms" reads as 250 and gives 0.25; a number beyond the range is clamped into
            // 0..1.
            return juce::jlimit (0.0f, 1.0f, numberIn (t) / 1000.0f);
        case ParameterKind::trim:
            // Undoes trimDb: "-3.5 dB" gives (-3.5 + 20) / 40 = 0.4125, which set rounds back to
            // the -3.5 dB step.
            return juce::jlimit (0.0f, 1.0f, (numberIn (t) + 20.0f) / 40.0f);
        case ParameterKind::active:
            return t.equalsIgnoreCase ("Active") ? 1.0f : 0.0f;
    }

    return 0.0f;
}
} // namespace zyp
