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

    {
        // The setting (and for a new integration time a new needle model)
        // in one writing section; the instance takes them at its next block
        // (at once when no block can run meanwhile), every other instance at
        // its own next block.
        const auto writing = s.guard.lock();

        if (s.store (settingsKey.keyIndex (index), value))
        {
            if (index == holdTimeSetting)
            {
                // Of the hold time only the stepped value is kept.
                s.holdTime.set (derive::steppedHold (value));
            }
            else if (index == integrationSetting)
            {
                handOverNewNeedleModel();
            }
            else if (index == oversamplingSetting)
            {
                // A new switch, and a needle model at the rate it gives.
                const int on = tarsen::derive::oversamplingOn (value);
                if (on != s.oversamplingOn)
                {
                    s.oversamplingOn.set (on);
                    handOverNewNeedleModel();
                }
            }
        }
    }

    takeSettingChangesIfNoBlockRuns();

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
// This instance's hold decay, in single precision.
double ZypKelvoAudioProcessor::holdDecayAt (double rate, double integrationMs) const noexcept
{
    return (double) derive::holdDecay (rate, integrationMs);
}

//==============================================================================
void ZypKelvoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    takeSettingChanges();

    // The mean of the rectified channels; a mono input hands on its one
    // channel as both, and the mean of two equal values is that value.
    meterBlock (buffer, [] (const Settings& s)
    {
        return dsp::MeanLevel<double> { s.inverseReferenceGain };
    });
}
