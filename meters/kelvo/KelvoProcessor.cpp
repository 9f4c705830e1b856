#include "KelvoProcessor.h"
#include "KelvoEditor.h"

#include <array>

using namespace zyp::kelvo;
namespace dsp = zyp::dsp;
namespace tarsen = zyp::tarsen;
using P = ZypKelvoAudioProcessor;

namespace
{
constexpr const char* stateTag = "ZYPKELVOsettings";

const zyp::MeterDescription description {
    "ZYP KELVO",
    zyp::compactMeter::parameters, P::numHostParameters, " ", "", "",
    false, zyp::HoldRounding::singlePrecision,
    zyp::compactMeter::channelConfigurations,
    stateTag, zyp::compactMeter::stateAttributes, (int) std::size (zyp::compactMeter::stateAttributes),
    zyp::compactMeter::restoreOrder,
    false
};
} // namespace

//==============================================================================
ZypKelvoAudioProcessor::ZypKelvoAudioProcessor()
    : VuMeterProcessor (description, (double) 0.68f, (double) 0.55f)
{
    // Every instance reads the settings (the full VU meter writes them).
    reloadSettings();

    parameters.reset();
    metering.infiniteHold[0].set (0.0);
    setSignature ("M Track");

    prepareToPlay (44100.0, 0);
    releaseResources();
}

ZypKelvoAudioProcessor::~ZypKelvoAudioProcessor() = default;

juce::AudioProcessorEditor* ZypKelvoAudioProcessor::createEditor()
{
    return new ZypKelvoAudioProcessorEditor (*this);
}

//==============================================================================
// Any mode but Infinity clears the maximum.
void ZypKelvoAudioProcessor::holdParameterChanged()
{
    if (! holdIsInfinite())
        metering.infiniteHold[0].clear();
}

//==============================================================================
void ZypKelvoAudioProcessor::setMeterSetting (int index, float value)
{
    auto& s = settings();

    if (s.store (settingsKey.keyIndex (index), value))
    {
        if (index == holdTimeSetting)
        {
            // Of the hold time only the stepped value is kept.
            s.holdTime.set (derive::steppedHold (value));

            const juce::ScopedLock sl (getCallbackLock());
            updateHoldLocked();
        }
        else if (index == integrationSetting)
        {
            updateNeedleModel();
        }
        else if (index == oversamplingSetting)
        {
            const int on = tarsen::derive::oversamplingOn (value);
            if (on != s.oversamplingOn)
            {
                s.oversamplingOn.set (on);
                updateRateDependentState();
            }
        }
    }

    editorNotifier.parameterChanged (index, value);
}

float ZypKelvoAudioProcessor::getMeterSetting (int k) noexcept
{
    return k >= 0 && k <= lastSetting - firstSetting ? settings().stored (settingsKey.keyIndex (k + firstSetting)) : 0.0f;
}

juce::String ZypKelvoAudioProcessor::getMeterSettingText (int index) const
{
    const auto& s = settings();

    switch (index)
    {
        case 0:
            return zyp::parameterSteps::holdModeText ((int) parameters.getHoldMode());
        case oversamplingSetting:
            return s.oversamplingOn.get() != 0 ? "Precise" : "CPU Safe";
        default:
            return s.text (settingsKey.keyIndex (index));
    }
}

bool ZypKelvoAudioProcessor::reloadSettings()
{
    settingsKey.readAll (settingsOrder, (int) std::size (settingsOrder),
                         [this] (int index, float value) { setMeterSetting (index, value); });

    // A needle type read after the integration time takes effect now.
    updateNeedleModel();
    return true;
}

float ZypKelvoAudioProcessor::getEditorValue (int index) const noexcept
{
    if (isHostParameter (index))
        return parameters.get (kindOf (index));

    return getMeterSetting (index - firstSetting);
}

//==============================================================================
void ZypKelvoAudioProcessor::updateRateDependentStateLocked()
{
    followRateLocked();
    applyNeedleModelLocked();
    updateHoldLocked();
    holdDecay = derive::holdDecay (effectiveRate, settings().integrationMs);
}

void ZypKelvoAudioProcessor::updateNeedleModel()
{
    const auto design = designNeedleModel();

    const juce::ScopedLock sl (getCallbackLock());
    putNeedleModelLocked (design);
}

// This instance's hold time in metered samples.
void ZypKelvoAudioProcessor::updateHoldLocked()
{
    appliedHoldMs = settings().holdMs;
    holdSamples = tarsen::derive::holdSamples (appliedHoldMs, effectiveRate);
}

// A setting read through another instance reaches this one at its next
// block: its own rates, needle model and hold follow the process-wide values.
void ZypKelvoAudioProcessor::applySettingChangesFromOtherInstances()
{
    if (settings().oversamplingOn != appliedOversampling)
    {
        updateRateDependentStateLocked();
        return;
    }

    if (needleModelIsStale())
        applyNeedleModelLocked();
    if (settings().holdMs != appliedHoldMs)
        updateHoldLocked();
}

//==============================================================================
void ZypKelvoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    applySettingChangesFromOtherInstances();

    // The mean of the rectified channels; a mono input hands on its one
    // channel as both, and the mean of two equal values is that value.
    meterBlock (buffer, holdSamples, (double) holdDecay, [] (const Settings& s)
    {
        return dsp::MeanLevel<double> { s.inverseReferenceGain };
    });
}
