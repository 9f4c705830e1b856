#include "DravikProcessor.h"

#include <cmath>

using namespace zyp::dravik;
namespace dsp = zyp::dsp;
using P = ZypDravikAudioProcessor;

namespace
{
constexpr const char* stateTag = "ZYPDRAVIKsettings";

constexpr zyp::HostParameterInfo hostParameterInfo[] = {
    { "hold", "Hold", zyp::ParameterKind::hold },
    { "lrms", " LR/MS ", zyp::ParameterKind::lrms },
    { "latency", "Latency Compensation", zyp::ParameterKind::lag },
    { "trim", "Trim", zyp::ParameterKind::trim },
    { "active", "Active", zyp::ParameterKind::active }
};

constexpr zyp::StateAttribute stateAttributes[] = {
    { "hold", P::holdParameter },
    { "LRMS", P::lrmsParameter },
    { "trim", P::trimParameter },
    { "active", P::activeParameter },
    { "signature", zyp::StateAttribute::signature },
    { "latency", P::latencyParameter },
    { "size", zyp::StateAttribute::size }
};

constexpr int restoreOrder[] = { P::activeParameter, P::trimParameter, P::latencyParameter, P::holdParameter, P::lrmsParameter };

const zyp::MeterDescription description {
    "ZYP DRAVIK",
    hostParameterInfo, P::numHostParameters, "", " LR ", " MS ",
    false, zyp::HoldRounding::doublePrecision,
    P::channelConfigurations,
    stateTag, stateAttributes, (int) std::size (stateAttributes), restoreOrder,
    true
};

// The MS flag of a raw LR/MS value: int(raw + 0.5) in double precision.
double msFlagOf (float raw) noexcept { return (double) (int) ((double) raw + 0.5); }
} // namespace

//==============================================================================
ZypDravikAudioProcessor::ZypDravikAudioProcessor()
    : MeterAudioProcessor (description)
{
    // The first processor of the process loads the settings; any other
    // constructed meanwhile waits for them.
    settings().guard.loadOnce ([this]
    {
        settingsKey.readAll (settingsOrder, (int) std::size (settingsOrder),
                             [this] (int index, float value) { setMeterSetting (index, value); });
    });

    parameters.reset();
    ppm.display.infiniteHold[0].clear();
    ppm.display.infiniteHold[1].clear();
    setSignature ("Master Track");

    prepareToPlay (44100.0, 0);
    releaseResources();
}

ZypDravikAudioProcessor::~ZypDravikAudioProcessor()
{
    saveAllSettingsToRegistry();
}

//==============================================================================
void ZypDravikAudioProcessor::setParameter (int index, float value)
{
    value = storeParameter (index, value);

    // Any mode but Infinity restarts the holds at the envelopes.
    if (index == holdParameter && parameters.getHoldMode() != 1.0f)
        ppm.requestHoldRestart (getCallbackLock(), parameters.getLagMs());

    editorNotifier.parameterChanged (index, value);
}

double ZypDravikAudioProcessor::getMsFlag() const noexcept
{
    return msFlagOf (parameters.get (zyp::ParameterKind::lrms));
}

//==============================================================================
void ZypDravikAudioProcessor::setMeterSetting (int index, float value)
{
    auto& s = settings();

    {
        // The working values follow this processor's effective rate, which
        // only changes under the callback lock; the setting and what derives
        // from it in one step, against any other instance's recalculation.
        const juce::ScopedLock sl (getCallbackLock());
        const auto derivation = s.guard.lock();

        if (s.store (index, value, effectiveRate) && index == oversamplingSetting && s.switchOversampling (value))
            recalculateRates();
    }

    editorNotifier.parameterChanged (index, value);
    s.settingsChangeCount.value.fetch_add (1, std::memory_order_relaxed);
}

float ZypDravikAudioProcessor::getMeterSetting (int slot) noexcept
{
    return slot >= 0 && slot <= lastSetting - firstSetting ? settings().stored (slot + firstSetting) : 0.0f;
}

juce::String ZypDravikAudioProcessor::getMeterSettingText (int index) const
{
    switch (index)
    {
        case 0:
            return zyp::parameterSteps::holdModeText ((int) parameters.getHoldMode());
        case 1:
            return getMsFlag() >= 0.5 ? " MS " : " LR ";
        default:
            return settings().text (index);
    }
}

float ZypDravikAudioProcessor::getEditorValue (int index) const noexcept
{
    if (isHostParameter (index))
        return parameters.get (kindOf (index));

    return settings().stored (index);
}

//==============================================================================
void ZypDravikAudioProcessor::updateRateDependentStateLocked()
{
    const auto derivation = settings().guard.lock();
    recalculateRates();
}

void ZypDravikAudioProcessor::recalculateRates()
{
    auto& s = settings();
    chooseOversampling (s.oversamplingOn);
    s.deriveForRate (effectiveRate);

    ppm.display.rings.clear (0.0f, 0.0f);
    ppm.display.rings.samplesPerMs = dsp::DisplayDelayRings<2>::samplesPerMsAt (effectiveRate);
}

//==============================================================================
void ZypDravikAudioProcessor::resetPeakHold() noexcept
{
    ppm.restartHolds (parameters.getLagMs());
}

void ZypDravikAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A switch of the oversampling made through another instance; while
    // another thread works on the settings, at the next block.
    if (settings().oversamplingOn != appliedOversampling)
        settings().guard.tryWith ([this] { recalculateRates(); });

    const int numSamples = buffer.getNumSamples();
    const auto routing = beginBlock (buffer);
    ppm.startBlock (parameters.getLagMs());

    if (! routing.hasInput() || numSamples == 0)
        return;

    const auto& s = settings();
    const bool midSide = parameters.get (zyp::ParameterKind::lrms) > 0.5f;
    const double attenuation = dsp::midAttenuation (s.midAttenuationValue.get());
    const double scale = s.referenceScale;

    const dsp::PpmBlock block {
        parameters.getTargetGain(),
        parameters.getTrimActive() != 0,
        scale,
        { s.overThreshold(), s.overCountLimit, parameters.getLagMs() > 0 },
        s.coefficients()
    };

    // Matrix and rectification: the levels of the two meters.
    const auto levels = [=] (float a, float b)
    {
        if (midSide)
            dsp::toMidSide (a, b, attenuation);

        return std::array<float, 2> { (float) (std::fabs ((double) a) * scale), (float) (std::fabs ((double) b) * scale) };
    };

    dsp::dispatchMeterBlock (routing.stereo, oversamplingFactor, [&] (auto stereo, auto factor)
    {
        ppm.run<decltype (stereo)::value, decltype (factor)::value> (inputStage, routing, numSamples, block, levels);
    });
}

//==============================================================================
void ZypDravikAudioProcessor::updateLatencyReadIndex() noexcept
{
    ppm.display.rings.updateReadIndex (parameters.getLagMs());
}

float ZypDravikAudioProcessor::getMeterLevelLeft (float fraction) noexcept
{
    return ppm.level (0, fraction, parameters.getLagMs());
}

float ZypDravikAudioProcessor::getMeterLevelRight (float fraction) noexcept
{
    return ppm.level (1, fraction, parameters.getLagMs());
}

float ZypDravikAudioProcessor::getHoldLevelLeft (float fraction) noexcept
{
    return ppm.hold (0, fraction, parameters.getLagMs(), parameters.getHoldMode() == 1.0f);
}

float ZypDravikAudioProcessor::getHoldLevelRight (float fraction) noexcept
{
    return ppm.hold (1, fraction, parameters.getLagMs(), parameters.getHoldMode() == 1.0f);
}

double ZypDravikAudioProcessor::getOverCountLeft() const noexcept
{
    return ppm.overCount (0, parameters.getLagMs());
}

double ZypDravikAudioProcessor::getOverCountRight() const noexcept
{
    return ppm.overCount (1, parameters.getLagMs());
}

void ZypDravikAudioProcessor::setOverCountLeft (double value) noexcept
{
    ppm.setOverCount (0, parameters.getLagMs(), value);
}

void ZypDravikAudioProcessor::setOverCountRight (double value) noexcept
{
    ppm.setOverCount (1, parameters.getLagMs(), value);
}
