#include "TarsenProcessor.h"
#include "TarsenEditor.h"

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
    : MeterAudioProcessor (description)
{
    // The first processor of the process loads the settings; any other
    // constructed meanwhile waits for them.
    settings().guard.loadOnce ([this]
    {
        settingsKey.readAll (settingsOrder, (int) std::size (settingsOrder),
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
    vu.display.infiniteHold[0].set (0.0);
    vu.display.infiniteHold[1].set (0.0);
    inputStage.gain.current = 1.0f;
}

juce::AudioProcessorEditor* ZypTarsenAudioProcessor::createEditor()
{
    return new ZypTarsenAudioProcessorEditor (*this);
}

//==============================================================================
void ZypTarsenAudioProcessor::setParameter (int index, float value)
{
    value = storeParameter (index, value);

    // Setting the hold mode clears both maxima, whatever the mode.
    if (index == holdParameter)
    {
        vu.display.infiniteHold[0].clear();
        vu.display.infiniteHold[1].clear();
    }

    editorNotifier.parameterChanged (index, value);
}

//==============================================================================
void ZypTarsenAudioProcessor::setMeterSetting (int index, float value)
{
    auto& s = settings();

    {
        // The setting and what derives from it in one step, against any
        // other instance's recalculation.
        const juce::ScopedLock sl (getCallbackLock());
        const auto derivation = s.guard.lock();

        if (s.store (index, value))
        {
            switch (index)
            {
                case needleTypeSetting:
                case integrationSetting:
                    updateNeedleModelLocked();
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
    chooseOversampling (s.oversamplingOn);

    for (auto& bank : vu.banks)
        bank->setSampleRate (effectiveRate);

    updateNeedleModelLocked();

    s.holdSamples.set (derive::holdSamples (s.holdMs, effectiveRate));
    s.holdDecay.set (derive::holdDecay (effectiveRate, s.integrationMs));

    vu.display.rings.clear (0.0f, 0.0f);
    vu.display.rings.samplesPerMs = derive::samplesPerMs (effectiveRate);
}

void ZypTarsenAudioProcessor::updateNeedleModel()
{
    const juce::ScopedLock sl (getCallbackLock());
    const auto derivation = settings().guard.lock();
    updateNeedleModelLocked();
}

void ZypTarsenAudioProcessor::updateNeedleModelLocked()
{
    auto& s = settings();
    const bool typeB = s.needleType >= 0.5f;
    const double t = s.integrationMs;
    const double frequency = derive::needleFrequency (typeB, t);
    s.needleFrequency.set (frequency);

    for (auto& bank : vu.banks)
        derive::applyNeedleModel (*bank, typeB, frequency);

    appliedTypeB = typeB;
    appliedIntegrationMs = t;
}

// A setting changed through another instance reaches this one at its next
// block: its own rates and needle model follow the process-wide values. It
// never waits: while another thread is storing or deriving settings, it
// tries again at the next block.
void ZypTarsenAudioProcessor::applySettingChangesFromOtherInstances()
{
    auto& s = settings();
    const auto needleChanged = [&] { return (s.needleType >= 0.5f) != appliedTypeB || s.integrationMs != appliedIntegrationMs; };

    if (s.oversamplingOn == appliedOversampling && ! needleChanged())
        return;

    s.guard.tryWith ([&]
    {
        if (s.oversamplingOn != appliedOversampling)
            recalculateRates();
        else if (needleChanged())
            updateNeedleModelLocked();
    });
}

//==============================================================================
void ZypTarsenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    applySettingChangesFromOtherInstances();

    const int numSamples = buffer.getNumSamples();
    const auto routing = beginBlock (buffer);
    vu.startBlock();

    if (! routing.hasInput() || numSamples == 0)
        return;

    const auto& s = settings();
    const bool midSide = parameters.get (zyp::ParameterKind::lrms) > 0.5f;
    const double attenuation = dsp::midAttenuation (s.midAttenuation.get());
    const double inverseReference = s.inverseReferenceGain;

    const dsp::VuBlock block {
        parameters.getTargetGain(),
        parameters.getTrimActive() == 1,
        { s.overThreshold(), (double) s.overCountLimit.get(), parameters.getLagMs() > 0 },
        s.holdSamples,
        s.holdDecay
    };

    // Matrix and rectification: the metered levels.
    const auto levels = [=] (float a, float b)
    {
        if (midSide)
            dsp::toMidSide (a, b, attenuation);

        return std::array<double, 2> { std::fabs ((double) a) * inverseReference, std::fabs ((double) b) * inverseReference };
    };

    dsp::dispatchMeterBlock (routing.stereo, oversamplingFactor, [&] (auto stereo, auto factor)
    {
        vu.run<decltype (stereo)::value, decltype (factor)::value> (inputStage, routing, numSamples, block, levels);
    });
}

//==============================================================================
void ZypTarsenAudioProcessor::updateLatencyReadIndex() noexcept
{
    vu.display.rings.updateReadIndex (parameters.getLagMs());
}

float ZypTarsenAudioProcessor::getMeterLevelLeft (float fraction) noexcept
{
    return vu.level (0, fraction, parameters.getLagMs());
}

float ZypTarsenAudioProcessor::getMeterLevelRight (float fraction) noexcept
{
    return vu.level (1, fraction, parameters.getLagMs());
}

float ZypTarsenAudioProcessor::getHoldLevelLeft (float fraction) noexcept
{
    return vu.hold (0, fraction, parameters.getLagMs(), parameters.getHoldMode() == 1.0f);
}

// The right channel restarts a maximum outside the needle's range.
float ZypTarsenAudioProcessor::getHoldLevelRight (float fraction) noexcept
{
    return vu.hold (1, fraction, parameters.getLagMs(), parameters.getHoldMode() == 1.0f, true);
}

double ZypTarsenAudioProcessor::getOverCountLeft() const noexcept
{
    return vu.overCount (0, parameters.getLagMs());
}

double ZypTarsenAudioProcessor::getOverCountRight() const noexcept
{
    return vu.overCount (1, parameters.getLagMs());
}

void ZypTarsenAudioProcessor::setOverCountLeft (double value) noexcept
{
    vu.setOverCount (0, parameters.getLagMs(), value);
}

void ZypTarsenAudioProcessor::setOverCountRight (double value) noexcept
{
    vu.setOverCount (1, parameters.getLagMs(), value);
}

void ZypTarsenAudioProcessor::resetPeakHold (float fraction) noexcept
{
    if (parameters.getHoldMode() == 1.0f)
        vu.restartInfiniteHolds (fraction, parameters.getLagMs());
}
