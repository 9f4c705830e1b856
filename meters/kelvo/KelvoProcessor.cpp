#include "KelvoProcessor.h"

#include <cmath>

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
    : MeterAudioProcessor (description)
{
    // Every instance reads the settings (the full VU meter writes them).
    reloadSettings();

    parameters.reset();
    vu.display.infiniteHold[0].set (0.0);
    setSignature ("M Track");

    prepareToPlay (44100.0, 0);
    releaseResources();
}

ZypKelvoAudioProcessor::~ZypKelvoAudioProcessor() = default;

//==============================================================================
void ZypKelvoAudioProcessor::setParameter (int index, float value)
{
    value = storeParameter (index, value);

    // Any mode but Infinity clears the maximum.
    if (index == holdParameter && parameters.getHoldMode() != 1.0f)
        vu.display.infiniteHold[0].clear();

    editorNotifier.parameterChanged (index, value);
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
    chooseOversampling (settings().oversamplingOn);

    vu.banks[0]->setSampleRate (effectiveRate);
    updateNeedleModelLocked();
    updateHoldLocked();
    holdDecay = derive::holdDecay (effectiveRate, settings().integrationMs);

    vu.display.rings.clear (0.0f, 0.0f);
    vu.display.rings.samplesPerMs = dsp::DisplayDelayRings<1>::samplesPerMsAt (effectiveRate);
}

void ZypKelvoAudioProcessor::updateNeedleModel()
{
    const juce::ScopedLock sl (getCallbackLock());
    updateNeedleModelLocked();
}

void ZypKelvoAudioProcessor::updateNeedleModelLocked()
{
    const auto& s = settings();
    const bool typeB = s.needleType >= 0.5f;
    const double t = s.integrationMs;
    tarsen::derive::applyNeedleModel (*vu.banks[0], typeB, tarsen::derive::needleFrequency (typeB, t));

    appliedTypeB = typeB;
    appliedIntegrationMs = t;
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
    const auto& s = settings();

    if (s.oversamplingOn != appliedOversampling)
    {
        updateRateDependentStateLocked();
        return;
    }

    if ((s.needleType >= 0.5f) != appliedTypeB || s.integrationMs != appliedIntegrationMs)
        updateNeedleModelLocked();
    if (s.holdMs != appliedHoldMs)
        updateHoldLocked();
}

//==============================================================================
void ZypKelvoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    applySettingChangesFromOtherInstances();

    const int numSamples = buffer.getNumSamples();
    const auto routing = beginBlock (buffer);
    vu.startBlock();

    if (! routing.hasInput() || numSamples == 0)
        return;

    const auto& s = settings();
    const double inverseReference = s.inverseReferenceGain;

    const dsp::VuBlock block {
        parameters.getTargetGain(),
        parameters.getTrimActive() != 0,
        { s.overThreshold(), (double) s.overCountLimit.get(), parameters.getLagMs() > 0 },
        holdSamples,
        (double) holdDecay
    };

    // The mean of the rectified channels; a mono input hands on its one
    // channel as both, and the mean of two equal values is that value.
    const auto levels = [=] (float a, float b)
    {
        return std::array<double, 1> { (double) dsp::rectifiedMean (a, b) * inverseReference };
    };

    dsp::dispatchMeterBlock (routing.stereo, oversamplingFactor, [&] (auto stereo, auto factor)
    {
        vu.run<decltype (stereo)::value, decltype (factor)::value> (inputStage, routing, numSamples, block, levels);
    });
}

//==============================================================================
void ZypKelvoAudioProcessor::updateLatencyReadIndex() noexcept
{
    vu.display.rings.updateReadIndex (parameters.getLagMs());
}

float ZypKelvoAudioProcessor::getMeterLevel (float fraction) noexcept
{
    return vu.level (0, fraction, parameters.getLagMs());
}

float ZypKelvoAudioProcessor::getHoldLevel (float fraction) noexcept
{
    return vu.hold (0, fraction, parameters.getLagMs(), parameters.getHoldMode() == 1.0f);
}

double ZypKelvoAudioProcessor::getOverCount() const noexcept
{
    return vu.overCount (0, parameters.getLagMs());
}

void ZypKelvoAudioProcessor::setOverCount (double value) noexcept
{
    vu.setOverCount (0, parameters.getLagMs(), value);
}

void ZypKelvoAudioProcessor::resetPeakHold (float fraction) noexcept
{
    if (parameters.getHoldMode() == 1.0f)
        vu.restartInfiniteHolds (fraction, parameters.getLagMs());
}
