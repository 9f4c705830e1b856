#include "TarsenProcessor.h"
#include "TarsenEditor.h"

#include <array>
#include <cmath>

using namespace zyp::tarsen;
namespace dsp = zyp::dsp;

namespace
{
constexpr const char* stateTag = "ZYPTARSENsettings";

constexpr zyp::HostParameterInfo hostParameterInfo[] = {
    { "lrms", "LR/MS", zyp::ParameterKind::lrms },
    { "hold", "Hold", zyp::ParameterKind::hold },
    { "lagTime", "LagTime", zyp::ParameterKind::lag },
    { "trim", "Trim", zyp::ParameterKind::trim },
    { "active", "Active", zyp::ParameterKind::active }
};

constexpr zyp::StateAttribute stateAttributes[] = {
    { "hold", ZypTarsenAudioProcessor::holdParameter },
    { "LRMS", ZypTarsenAudioProcessor::lrmsParameter },
    { "trim", ZypTarsenAudioProcessor::trimParameter },
    { "active", ZypTarsenAudioProcessor::activeParameter },
    { "signature", zyp::StateAttribute::signature },
    { "latency", ZypTarsenAudioProcessor::lagTimeParameter },
    { "size", zyp::StateAttribute::size }
};

constexpr int restoreOrder[] = {
    ZypTarsenAudioProcessor::activeParameter, ZypTarsenAudioProcessor::trimParameter, ZypTarsenAudioProcessor::lagTimeParameter,
    ZypTarsenAudioProcessor::holdParameter, ZypTarsenAudioProcessor::lrmsParameter
};

const zyp::MeterDescription description {
    "ZYP TARSEN",
    hostParameterInfo, ZypTarsenAudioProcessor::numHostParameters, " ", "LR", "MS",
    true, zyp::HoldRounding::doublePrecision,
    ZypTarsenAudioProcessor::channelConfigurations,
    stateTag, stateAttributes, (int) std::size (stateAttributes), restoreOrder,
    false
};
} // namespace

//==============================================================================
ZypTarsenAudioProcessor::ZypTarsenAudioProcessor()
    : VuMeterProcessor (description, 0.68, 0.55)
{
    // The first processor of the process loads the settings; any other
    // constructed meanwhile waits for them. A load that could not read them
    // keeps every later save from writing the defaults over them.
    settings().guard.loadOnce ([this]
    {
        return settingsKey.readAll (settingsOrder, (int) std::size (settingsOrder),
                                    [this] (int index, float value) { setMeterSetting (index, value); });
    });

    initialiseParameters();

    prepareToPlay (44100.0, 0);
    releaseResources();
}

ZypTarsenAudioProcessor::~ZypTarsenAudioProcessor()
{
    saveAllSettingsToRegistry();
}

void ZypTarsenAudioProcessor::initialiseParameters()
{
    parameters.reset();
    setSize (0);
    setSignature ("Master Track");
    metering.infiniteHold[0].set (0.0);
    metering.infiniteHold[1].set (0.0);
    inputStage.gain.current = 1.0f;
}

juce::AudioProcessorEditor* ZypTarsenAudioProcessor::createEditor()
{
    return new ZypTarsenAudioProcessorEditor (*this);
}

//==============================================================================
// Setting the hold mode clears both maxima, whatever the mode.
void ZypTarsenAudioProcessor::holdParameterChanged()
{
    metering.infiniteHold[0].clear();
    metering.infiniteHold[1].clear();
}

//==============================================================================
void ZypTarsenAudioProcessor::setMeterSetting (int index, float value)
{
    auto& s = settings();
    bool needleModelChanged = false;

    {
        // The setting and what derives from it in one step, against any
        // other instance's recalculation; a new needle model is designed
        // after this step and put in place in one of its own.
        const juce::ScopedLock sl (getCallbackLock());
        const auto derivation = s.guard.lock();

        if (s.store (index, value))
        {
            s.guard.noteChange (index);

            switch (index)
            {
                case needleTypeSetting:
                case integrationSetting:
                    needleModelChanged = true;
                    break;
                case holdTimeSetting:
                    s.holdSamples.set (derive::holdSamples (s.holdMs, effectiveRate));
                    break;
                case oversamplingSetting:
                {
                    const int on = derive::oversamplingOn (value);
                    if (on != s.oversamplingOn)
                    {
                        s.oversamplingOn.set (on);
                        recalculateRates();
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }

    if (needleModelChanged)
        updateNeedleModel();

    editorNotifier.parameterChanged (index, value);
    s.changeCount.value.fetch_add (1, std::memory_order_relaxed);
}

float ZypTarsenAudioProcessor::getMeterSetting (int slot) const noexcept
{
    return settings().stored (slot + firstSetting);
}

juce::String ZypTarsenAudioProcessor::getMeterSettingText (int index) const
{
    const auto& s = settings();

    switch (index)
    {
        case 0:
            return parameters.get (zyp::ParameterKind::lrms) >= 0.5f ? " MS " : " LR ";
        case 1:
            return zyp::parameterSteps::holdModeText ((int) parameters.getHoldMode());
        default:
            return s.text (index);
    }
}

float ZypTarsenAudioProcessor::getEditorValue (int index) const noexcept
{
    if (isHostParameter (index))
        return parameters.get (kindOf (index));

    return settings().stored (index);
}

//==============================================================================
void ZypTarsenAudioProcessor::updateRateDependentStateLocked()
{
    const auto derivation = settings().guard.lock();
    recalculateRates();
}

void ZypTarsenAudioProcessor::recalculateRates()
{
    auto& s = settings();
    followRateLocked();
    updateNeedleModelLocked();

    s.holdSamples.set (derive::holdSamples (s.holdMs, effectiveRate));
    s.holdDecay.set (derive::holdDecay (effectiveRate, s.integrationMs));
}

void ZypTarsenAudioProcessor::updateNeedleModel()
{
    const auto design = designNeedleModel();

    const juce::ScopedLock sl (getCallbackLock());
    putNeedleModelInPlaceLocked (design);
}

bool ZypTarsenAudioProcessor::tryUpdateNeedleModel()
{
    const auto design = designNeedleModel();

    const juce::ScopedTryLock sl (getCallbackLock());
    if (sl.isLocked())
        putNeedleModelInPlaceLocked (design);

    return sl.isLocked();
}

void ZypTarsenAudioProcessor::putNeedleModelInPlaceLocked (const NeedleModelDesign& design)
{
    const auto derivation = settings().guard.lock();
    settings().needleFrequency.set (putNeedleModelLocked (design));
}

void ZypTarsenAudioProcessor::updateNeedleModelLocked()
{
    settings().needleFrequency.set (applyNeedleModelLocked());
}

// A setting changed through another instance reaches this one at its next
// block: its own rates and needle model follow the process-wide values. It
// never waits: while another thread is storing or deriving settings, it
// tries again at the next block.
void ZypTarsenAudioProcessor::applySettingChangesFromOtherInstances()
{
    auto& s = settings();

    if (s.oversamplingOn == appliedOversampling && ! needleModelIsStale())
        return;

    s.guard.tryWith ([&]
    {
        if (s.oversamplingOn != appliedOversampling)
            recalculateRates();
        else if (needleModelIsStale())
            updateNeedleModelLocked();
    });
}

//==============================================================================
void ZypTarsenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    applySettingChangesFromOtherInstances();

    const auto& settingsNow = settings();

    // Matrix and rectification: the metered levels.
    meterBlock (buffer, settingsNow.holdSamples, settingsNow.holdDecay, [this] (const Settings& s)
    {
        const bool midSide = parameters.get (zyp::ParameterKind::lrms) > 0.5f;
        return dsp::MatrixLevels<double> { midSide, dsp::midAttenuation (s.midAttenuation.get()), s.inverseReferenceGain };
    });
}

//==============================================================================
// The right needle restarts a maximum outside the needle's range.
float ZypTarsenAudioProcessor::shownHoldLevel (int n, float fraction) noexcept
{
    return metering.hold (n, fraction, parameters.getLagMs(), holdIsInfinite(), n == 1);
}
