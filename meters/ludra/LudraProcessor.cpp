#include "LudraProcessor.h"

#include <cmath>

using namespace zyp::ludra;
namespace dsp = zyp::dsp;
namespace dravik = zyp::dravik;
using P = ZypLudraAudioProcessor;

namespace
{
constexpr const char* stateTag = "ZYPLUDRAsettings";

const zyp::MeterDescription description {
    "ZYP LUDRA",
    zyp::compactMeter::parameters, P::numHostParameters, "", "", "",
    false, zyp::HoldRounding::doublePrecision,
    zyp::compactMeter::channelConfigurations,
    stateTag, zyp::compactMeter::stateAttributes, (int) std::size (zyp::compactMeter::stateAttributes),
    zyp::compactMeter::restoreOrder,
    true
};
} // namespace

//==============================================================================
ZypLudraAudioProcessor::ZypLudraAudioProcessor()
    : MeterAudioProcessor (description)
{
    // Every instance reads the settings (the full PPM meter writes them).
    reloadSettings();

    parameters.reset();
    ppm.restartHolds (0);
    setSignature ("M Track");

    prepareToPlay (44100.0, 0);
    releaseResources();
}

ZypLudraAudioProcessor::~ZypLudraAudioProcessor() = default;

//==============================================================================
void ZypLudraAudioProcessor::setParameter (int index, float value)
{
    value = storeParameter (index, value);

    // Any mode but Infinity restarts the hold at the envelope.
    if (index == holdParameter && parameters.getHoldMode() != 1.0f)
        ppm.requestHoldRestart (getCallbackLock(), parameters.getLagMs());

    editorNotifier.parameterChanged (index, value);
}

//==============================================================================
void ZypLudraAudioProcessor::setMeterSetting (int index, float value)
{
    auto& s = settings();
    const int i = settingsKey.keyIndex (index);

    // The working values follow this processor's effective rate, which only
    // changes under the callback lock; the setting and what derives from it
    // in one step, against any other instance's recalculation.
    const juce::ScopedLock sl (getCallbackLock());
    const auto derivation = s.guard.lock();

    if (s.store (i, value, effectiveRate) && i == dravik::oversamplingSetting && s.switchOversampling (value))
        recalculateRates();
}

float ZypLudraAudioProcessor::getMeterSetting (int k) noexcept
{
    return k >= 0 && k <= lastSetting - firstSetting ? settings().stored (settingsKey.keyIndex (k + firstSetting)) : 0.0f;
}

juce::String ZypLudraAudioProcessor::getMeterSettingText (int index) const
{
    const auto& s = settings();

    switch (index)
    {
        case 0:
            return zyp::parameterSteps::holdModeText ((int) parameters.getHoldMode());
        case oversamplingSetting:
            return s.oversamplingOn.get() == 1 ? "Precise" : "CPU Safe";
        default:
            return s.text (settingsKey.keyIndex (index));
    }
}

bool ZypLudraAudioProcessor::reloadSettings()
{
    settingsKey.readAll (settingsOrder, (int) std::size (settingsOrder),
                         [this] (int index, float value) { setMeterSetting (index, value); });
    return true;
}

float ZypLudraAudioProcessor::getEditorValue (int index) const noexcept
{
    if (isHostParameter (index))
        return parameters.get (kindOf (index));

    return getMeterSetting (index - firstSetting);
}

//==============================================================================
void ZypLudraAudioProcessor::updateRateDependentStateLocked()
{
    const auto derivation = settings().guard.lock();
    recalculateRates();
}

void ZypLudraAudioProcessor::recalculateRates()
{
    auto& s = settings();
    chooseOversampling (s.oversamplingOn);
    s.deriveForRate (effectiveRate);

    ppm.display.rings.clear (0.0f, 0.0f);
    ppm.display.rings.samplesPerMs = dsp::DisplayDelayRings<1>::samplesPerMsAt (effectiveRate);
}

//==============================================================================
void ZypLudraAudioProcessor::resetPeakHold() noexcept
{
    ppm.restartHolds (parameters.getLagMs());
}

void ZypLudraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A switch of the oversampling read through another instance; while
    // another thread works on the settings, at the next block.
    if (settings().oversamplingOn != appliedOversampling)
        settings().guard.tryWith ([this] { recalculateRates(); });

    const int numSamples = buffer.getNumSamples();
    const auto routing = beginBlock (buffer);
    ppm.startBlock (parameters.getLagMs());

    if (! routing.hasInput() || numSamples == 0)
        return;

    const auto& s = settings();
    const double scale = s.referenceScale;

    const dsp::PpmBlock block {
        parameters.getTargetGain(),
        parameters.getTrimActive() != 0,
        scale,
        { s.overThreshold(), s.overCountLimit, parameters.getLagMs() > 0 },
        s.coefficients()
    };

    // The mean of the rectified channels; a mono input hands on its one
    // channel as both, and the mean of two equal values is that value.
    const auto levels = [=] (float a, float b)
    {
        return std::array<float, 1> { (float) ((double) dsp::rectifiedMean (a, b) * scale) };
    };

    dsp::dispatchMeterBlock (routing.stereo, oversamplingFactor, [&] (auto stereo, auto factor)
    {
        ppm.run<decltype (stereo)::value, decltype (factor)::value> (inputStage, routing, numSamples, block, levels);
    });
}

//==============================================================================
void ZypLudraAudioProcessor::updateLatencyReadIndex() noexcept
{
    ppm.display.rings.updateReadIndex (parameters.getLagMs());
}

float ZypLudraAudioProcessor::getMeterLevel (float fraction) noexcept
{
    return ppm.level (0, fraction, parameters.getLagMs());
}

float ZypLudraAudioProcessor::getHoldLevel (float fraction) noexcept
{
    return ppm.hold (0, fraction, parameters.getLagMs(), parameters.getHoldMode() == 1.0f);
}

double ZypLudraAudioProcessor::getOverCount() const noexcept
{
    return ppm.overCount (0, parameters.getLagMs());
}

void ZypLudraAudioProcessor::setOverCount (double value) noexcept
{
    ppm.setOverCount (0, parameters.getLagMs(), value);
}
