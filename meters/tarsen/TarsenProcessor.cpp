#include "TarsenProcessor.h"

#include "SettingRules.h"

#include <cmath>
#include <mutex>

using namespace zyp::tarsen;
namespace dsp = zyp::dsp;

namespace
{
constexpr const char* stateTag = "ZYPTARSENsettings";

// "+8VU": 8 dB above the reference level, in reference units.
constexpr double plusEightVu = 2.51188643150958;

constexpr double needleInputScale = 1.56;

constexpr zyp::HostParameterInfo hostParameterInfo[] = {
    { "lrms", "LR/MS", zyp::ParameterKind::lrms },
    { "hold", "Hold", zyp::ParameterKind::hold },
    { "lagTime", "LagTime", zyp::ParameterKind::lag },
    { "trim", "Trim", zyp::ParameterKind::trim },
    { "active", "Active", zyp::ParameterKind::active }
};

bool isHostParameter (int index) noexcept { return index >= 0 && index < ZypTarsenAudioProcessor::numHostParameters; }

zyp::ParameterKind kindOf (int index) noexcept { return hostParameterInfo[index].kind; }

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

std::mutex settingsLoadMutex;
} // namespace

// What a block reads once at its start, so that no change from another
// thread can alter it half-way.
struct ZypTarsenAudioProcessor::BlockSettings
{
    float targetGain;
    bool trim;
    bool midSide;
    double attenuation;
    double inverseReference;
    double overThreshold;
    double overLimit;
    float holdSamples;
    double holdDecay;
    bool lag;
};

//==============================================================================
ZypTarsenAudioProcessor::ZypTarsenAudioProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                       .withOutput ("Output", juce::AudioChannelSet::stereo()))
{
    hostParameters = zyp::addForwardingParameters (*this, hostParameterInfo);

    display.setAll (restLevel);
    display.rings.clear (restLevel, restLevel);

    for (auto& bank : needleBanks)
        bank = std::make_unique<dsp::NeedleFilterBank> (0.68, 0.55, 16);

    {
        // The first processor of the process loads the settings; any other
        // constructed meanwhile waits for them.
        const std::lock_guard<std::mutex> lock (settingsLoadMutex);

        if (! settings().loaded.load())
        {
            for (const int index : settingsOrder)
                setMeterSetting (index, dsp::settingOrFallback (loadSettingFromRegistry (index), settingFallback (index)));

            settings().loaded.store (true);
        }
    }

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
    size = 0;
    setSignature ("Master Track");
    display.infiniteHold[0].set (0.0);
    display.infiniteHold[1].set (0.0);
    inputStage.gain.current = 1.0f;
    inputStage.gain.coefficient = 0.0005f;
    needleLevel = { restLevel, restLevel };
    for (auto& h : peakHold)
        h = {};
}

bool ZypTarsenAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return zyp::isLayoutOneOf (layouts, { { 2, 2 }, { 1, 2 }, { 1, 1 } });
}

//==============================================================================
float ZypTarsenAudioProcessor::getParameter (int index)
{
    return isHostParameter (index) ? parameters.get (kindOf (index)) : 0.0f;
}

void ZypTarsenAudioProcessor::setParameter (int index, float value)
{
    if (isHostParameter (index))
    {
        value = parameters.set (kindOf (index), value);

        // Setting the hold mode clears both maxima, whatever the mode.
        if (index == holdParameter)
        {
            display.infiniteHold[0].clear();
            display.infiniteHold[1].clear();
        }
    }

    editorNotifier.parameterChanged (index, value);
}

void ZypTarsenAudioProcessor::setParameterNotifyingHost (int index, float value)
{
    if (auto* param = getHostParameter (index))
        param->setValueNotifyingHost (zyp::parameterSteps::sanitise (value, getParameter (index)));
    else
        setParameter (index, value);
}

juce::AudioProcessorParameter* ZypTarsenAudioProcessor::getHostParameter (int index) const noexcept
{
    return isHostParameter (index) ? hostParameters[(size_t) index] : nullptr;
}

const juce::String ZypTarsenAudioProcessor::getParameterName (int index)
{
    return isHostParameter (index) ? hostParameterInfo[index].name : " ";
}

const juce::String ZypTarsenAudioProcessor::getParameterText (int index)
{
    return getParameterTextForValue (index, getParameter (index));
}

float ZypTarsenAudioProcessor::getParameterDefaultValue (int index)
{
    // A host that resets a parameter to its default leaves it as it is.
    return getParameter (index);
}

juce::String ZypTarsenAudioProcessor::getParameterTextForValue (int index, float value) const
{
    if (! isHostParameter (index))
        return " ";

    if (index == lrmsParameter)
        return zyp::parameterSteps::sanitise (value, 0.0f) >= 0.5f ? "MS" : "LR";

    return parameters.text (kindOf (index), value);
}

float ZypTarsenAudioProcessor::getParameterValueForText (int index, const juce::String& text) const
{
    return isHostParameter (index) ? zyp::MeterParameters::valueForText (kindOf (index), text) : 0.0f;
}

//==============================================================================
void ZypTarsenAudioProcessor::setMeterSetting (int index, float value)
{
    auto& s = settings();

    if (s.store (index, value))
    {
        switch (index)
        {
            case needleTypeSetting:
            case integrationSetting:
                updateNeedleModel();
                break;
            case holdTimeSetting:
            {
                const juce::ScopedLock sl (getCallbackLock());
                s.holdSamples.set (derive::holdSamples (s.holdMs, effectiveRate));
                break;
            }
            case oversamplingSetting:
            {
                const int on = derive::oversamplingOn (value);
                if (on != s.oversamplingOn)
                {
                    s.oversamplingOn.set (on);
                    updateRateDependentState();
                }
                break;
            }
            default:
                break;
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
        case needleTypeSetting:
            return s.needleType >= 0.5f ? " B " : " A ";
        case midAttenuationSetting:
            return s.midAttenuation >= 0.6f ? " M6 " : (s.midAttenuation >= 0.3f ? " M3 " : " M0 ");
        case referenceSetting:
            return derive::referenceText (s.referenceGain);
        case integrationSetting:
            return derive::integrationText (s.integrationMs);
        case backlightSetting:
            return juce::String (s.backlightFrame.get());
        case holdTimeSetting:
            return derive::holdTimeText (s.holdMs);
        case overCountSetting:
            return juce::String (s.overCountLimit.get());
        case overReferenceSetting:
            return derive::overReferenceText (s.overReferenceStep);
        default:
            return " ";
    }
}

float ZypTarsenAudioProcessor::getEditorValue (int index) const noexcept
{
    if (isHostParameter (index))
        return parameters.get (kindOf (index));

    return settings().stored (index);
}

juce::String ZypTarsenAudioProcessor::getSignature() const
{
    return signature.get();
}

void ZypTarsenAudioProcessor::setSignature (const juce::String& text)
{
    signature.set (text);
}

//==============================================================================
void ZypTarsenAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const juce::ScopedLock sl (getCallbackLock());
    prepareLocked (sampleRate);
}

void ZypTarsenAudioProcessor::prepareLocked (double sampleRate)
{
    // A host rate that is not a positive number is taken as 44100 Hz.
    hostRate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
    baseRate = dsp::clampMeterRate (hostRate);

    updateRateDependentStateLocked();

    display.rings.clear (restLevel, 0.0f);
    inputStage.prepare (hostRate, parameters.getTargetGain());
}

void ZypTarsenAudioProcessor::releaseResources()
{
    const juce::ScopedLock sl (getCallbackLock());

    for (auto& bank : needleBanks)
    {
        bank->reset();
        bank->updateQs();
    }

    inputStage.release (parameters.getTargetGain());

    needleLevel = { restLevel, restLevel };
    for (int ch = 0; ch < 2; ++ch)
        display.startBlock (ch, restLevel, restLevel);
    for (auto& h : peakHold)
        h = { restLevel, 0.0f };
    for (auto& o : overCounter)
        o.count = 0.0;

    updateRateDependentStateLocked();
}

void ZypTarsenAudioProcessor::updateRateDependentState()
{
    const juce::ScopedLock sl (getCallbackLock());
    updateRateDependentStateLocked();
}

void ZypTarsenAudioProcessor::updateRateDependentStateLocked()
{
    auto& s = settings();
    const int on = s.oversamplingOn;
    const auto choice = dsp::OversamplingChoice::choose (on != 0, baseRate);

    inputStage.startOversampling (choice.factor);
    oversamplingFactor = choice.factor;
    effectiveRate = choice.effectiveRate;
    appliedOversampling = on;

    for (auto& bank : needleBanks)
        bank->setSampleRate (effectiveRate);

    updateNeedleModelLocked();

    s.holdSamples.set (derive::holdSamples (s.holdMs, effectiveRate));
    s.holdDecay.set (derive::holdDecay (effectiveRate, s.integrationMs));

    display.rings.clear (0.0f, 0.0f);
    display.rings.samplesPerMs = derive::samplesPerMs (effectiveRate);
}

void ZypTarsenAudioProcessor::updateNeedleModel()
{
    const juce::ScopedLock sl (getCallbackLock());
    updateNeedleModelLocked();
}

void ZypTarsenAudioProcessor::updateNeedleModelLocked()
{
    auto& s = settings();
    const bool typeB = s.needleType >= 0.5f;
    const double t = s.integrationMs;
    const double frequency = derive::needleFrequency (typeB, t);
    s.needleFrequency.set (frequency);

    for (auto& bank : needleBanks)
        derive::applyNeedleModel (*bank, typeB, frequency);

    appliedTypeB = typeB;
    appliedIntegrationMs = t;
}

// A setting changed through another instance reaches this one at its next
// block: its own rates and needle model follow the process-wide values.
void ZypTarsenAudioProcessor::applySettingChangesFromOtherInstances()
{
    const auto& s = settings();

    if (s.oversamplingOn != appliedOversampling)
        updateRateDependentStateLocked();
    else if ((s.needleType >= 0.5f) != appliedTypeB || s.integrationMs != appliedIntegrationMs)
        updateNeedleModelLocked();
}

//==============================================================================
double ZypTarsenAudioProcessor::nowSeconds() noexcept
{
    return dsp::BlockClock::nowSeconds();
}

double ZypTarsenAudioProcessor::getDisplayFraction (double now) const noexcept
{
    return blockClock.fraction (now);
}

void ZypTarsenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    applySettingChangesFromOtherInstances();

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numIn = juce::jmin (getTotalNumInputChannels(), numChannels);
    const int numOut = juce::jmin (getTotalNumOutputChannels(), numChannels);

    const auto routing = dsp::routeChannels (buffer.getArrayOfWritePointers(), numIn, numOut, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        display.startBlock (ch, needleLevel[(size_t) ch], peakHold[(size_t) ch].level);

    blockClock.stamp (numSamples, hostRate, false);

    if (! routing.hasInput() || numSamples == 0)
        return;

    const auto& s = settings();
    const float vuM = s.midAttenuation;
    const double inverseReference = s.inverseReferenceGain;

    const BlockSettings block {
        parameters.getTargetGain(),
        parameters.getTrimActive() == 1,
        parameters.get (zyp::ParameterKind::lrms) > 0.5f,
        vuM >= 0.6f ? 0.5 : (vuM >= 0.3f ? 0.708 : 1.0),
        inverseReference,
        dsp::overThreshold (s.overReferenceStep.get(), inverseReference, plusEightVu),
        (double) s.overCountLimit.get(),
        s.holdSamples,
        s.holdDecay,
        parameters.getLagMs() > 0
    };

    dsp::dispatchMeterBlock (routing.stereo, oversamplingFactor, [&] (auto stereo, auto factor)
    {
        meterBlock<decltype (stereo)::value, decltype (factor)::value> (routing, numSamples, block);
    });
}

template <bool stereo, int factor>
void ZypTarsenAudioProcessor::meterBlock (const dsp::ChannelRouting& routing, int numSamples, const BlockSettings& s) noexcept
{
    // Each chunk of the input stage is followed by short passes (needles,
    // then holds, overs and rings): every pass is a short loop whose
    // iterations the processor can overlap, instead of one long chain of
    // dependent steps per sample.
    constexpr int chunk = dsp::InputStage::chunk;
    auto& bankLeft = *needleBanks[0];
    auto& bankRight = *needleBanks[1];
    auto needleCursor = dsp::NeedleFilterBank::beginPair (bankLeft, bankRight);
    auto overs = overCounter;
    auto holds = peakHold;

    std::array<double, chunk * factor> levelLeft, levelRight, needleInputLeft, needleInputRight;
    std::array<float, chunk * factor> needlesLeft, needlesRight;

    // Matrix and rectification: the metered levels.
    const auto matrix = [&] (int j, float a, float b)
    {
        if (s.midSide)
        {
            const float mid = (float) ((double) (a + b) * s.attenuation);
            const float side = a - b;
            a = mid;
            b = side;
        }

        levelLeft[(size_t) j] = std::fabs ((double) a) * s.inverseReference;
        levelRight[(size_t) j] = std::fabs ((double) b) * s.inverseReference;
        needleInputLeft[(size_t) j] = levelLeft[(size_t) j] * needleInputScale;
        needleInputRight[(size_t) j] = levelRight[(size_t) j] * needleInputScale;
    };

    const auto needlesHoldsOversAndRings = [&] (int metered)
    {
        // The two needles side by side, in a loop of their own so that the
        // recursion stays in registers.
        dsp::NeedleFilterBank::processPairs (bankLeft, bankRight, needleCursor, needleInputLeft.data(), needleInputRight.data(),
                                             needlesLeft.data(), needlesRight.data(), metered);

        for (int j = 0; j < metered; ++j)
        {
            const std::array<float, 2> needle { needlesLeft[(size_t) j], needlesRight[(size_t) j] };

            overs[0].update (levelLeft[(size_t) j] >= s.overThreshold, s.overLimit);
            overs[1].update (levelRight[(size_t) j] >= s.overThreshold, s.overLimit);

            holds[0].update (needle[0], s.holdSamples, s.holdDecay);
            holds[1].update (needle[1], s.holdSamples, s.holdDecay);

            if (s.lag)
                dsp::writeDelayRings (display.rings, needle, holds, overs, s.overLimit);
        }

        needleLevel[0] = needlesLeft[(size_t) metered - 1];
        needleLevel[1] = needlesRight[(size_t) metered - 1];
    };

    inputStage.run<stereo, factor> (routing, numSamples, s.targetGain, s.trim, matrix, needlesHoldsOversAndRings);

    dsp::NeedleFilterBank::commitPair (bankLeft, bankRight, needleCursor);
    overCounter = overs;
    peakHold = holds;
}

//==============================================================================
void ZypTarsenAudioProcessor::updateLatencyReadIndex() noexcept
{
    display.rings.updateReadIndex (parameters.getLagMs());
}

float ZypTarsenAudioProcessor::getMeterLevelLeft (float fraction) noexcept
{
    return display.level (0, fraction, parameters.getLagMs(), needleLevel[0]);
}

float ZypTarsenAudioProcessor::getMeterLevelRight (float fraction) noexcept
{
    return display.level (1, fraction, parameters.getLagMs(), needleLevel[1]);
}

// The right channel restarts a maximum outside the needle's range.
float ZypTarsenAudioProcessor::holdLevelShown (int ch, float fraction) noexcept
{
    return display.hold (ch, fraction, parameters.getLagMs(), peakHold[(size_t) ch].level,
                         parameters.getHoldMode() == 1.0f, ch == 1);
}

float ZypTarsenAudioProcessor::getHoldLevelLeft (float fraction) noexcept
{
    return holdLevelShown (0, fraction);
}

float ZypTarsenAudioProcessor::getHoldLevelRight (float fraction) noexcept
{
    return holdLevelShown (1, fraction);
}

double ZypTarsenAudioProcessor::getOverCountLeft() const noexcept
{
    return display.overCount (0, parameters.getLagMs(), overCounter[0].count);
}

double ZypTarsenAudioProcessor::getOverCountRight() const noexcept
{
    return display.overCount (1, parameters.getLagMs(), overCounter[1].count);
}

void ZypTarsenAudioProcessor::setOverCountLeft (double value) noexcept
{
    display.setOverCount (0, parameters.getLagMs(), value, overCounter[0].count);
}

void ZypTarsenAudioProcessor::setOverCountRight (double value) noexcept
{
    display.setOverCount (1, parameters.getLagMs(), value, overCounter[1].count);
}

void ZypTarsenAudioProcessor::resetPeakHold (float fraction) noexcept
{
    if (parameters.getHoldMode() != 1.0f)
        return;

    auto& infinite = display.infiniteHold;
    if (infinite[1].get() != dsp::InfinityHold::cleared)
        infinite[1].set (getMeterLevelRight (fraction));
    if (infinite[0].get() != dsp::InfinityHold::cleared)
        infinite[0].set (getMeterLevelLeft (fraction));

    peakHold[1] = { (float) infinite[1].get(), 0.0f };
    peakHold[0] = { (float) infinite[0].get(), 0.0f };
}

//==============================================================================
void ZypTarsenAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    zyp::writeMeterState (*this, stateTag, stateAttributes, destData);
}

void ZypTarsenAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (zyp::readMeterState (*this, data, sizeInBytes, stateTag, stateAttributes, restoreOrder))
        editorNotifier.signatureAndSizeChanged (getSignature(), getSize());
}
