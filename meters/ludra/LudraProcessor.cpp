/*
 * Implements the compact PPM meter's processor. Each instance loads the full PPM meter's stored
 * settings when constructed, through reloadSettings, which passes every value to setMeterSetting.
 * The editor reads host parameters and these settings through getEditorValue. Each block first
 * takes pending setting changes, then meters the mean of the channels.
 */
#include "LudraProcessor.h"
#include "LudraEditor.h"

#include <array>

using namespace zyp::ludra;
namespace dsp = zyp::dsp;
namespace dravik = zyp::dravik;
using P = ZypLudraAudioProcessor;

namespace
{
constexpr const char* stateTag = "ZYPLUDRAsettings";

// The compact meters' shared parameters, channel layouts and saved-state attributes, with Ludra's
// name, tag and double-precision hold rounding.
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
    : PpmMeterProcessor (description)
{
    // Every instance reads the settings (the full PPM meter writes them).
    reloadSettings();

    parameters.reset();
    metering.restartHolds (0);
    setSignature ("M Track");

    // Prepares at 44100 Hz and releases again, so the instance starts from a state built at that
    // rate.
    prepareToPlay (44100.0, 0);
    releaseResources();
}

ZypLudraAudioProcessor::~ZypLudraAudioProcessor() = default;

juce::AudioProcessorEditor* ZypLudraAudioProcessor::createEditor()
{
    return new ZypLudraAudioProcessorEditor (*this);
}

//==============================================================================
void ZypLudraAudioProcessor::setMeterSetting (int index, float value)
{
    // The value is stored under the full PPM meter's index for this setting, which keyIndex gives.
    storeSetting (settingsKey.keyIndex (index), value);
}

float ZypLudraAudioProcessor::getMeterSetting (int k) noexcept
{
    // k counts from firstSetting, so k = 0 reads firstSetting; any k outside 0 to lastSetting -
    // firstSetting gives 0 without reading the store.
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
            // Shows the switch held in the settings rather than the stored number: 1 reads
            // Precise, and any other value reads CPU Safe.
            return s.oversamplingOn.get() == 1 ? "Precise" : "CPU Safe";
        default:
            return s.text (settingsKey.keyIndex (index));
    }
}

bool ZypLudraAudioProcessor::reloadSettings()
{
    // Reads the settings in settingsOrder and stores each one through setMeterSetting, the same
    // path an edited setting takes.
    settingsKey.readAll (settingsOrder, (int) std::size (settingsOrder),
                         [this] (int index, float value) { setMeterSetting (index, value); });
    return true;
}

float ZypLudraAudioProcessor::getEditorValue (int index) const noexcept
{
    // Any index that is not a host parameter is treated as a setting and shifted to
    // getMeterSetting's k.
    if (isHostParameter (index))
        return parameters.get (kindOf (index));

    return getMeterSetting (index - firstSetting);
}

//==============================================================================
void ZypLudraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Changes made since the last block are taken before metering, so this block already uses
    // them.
    takeSettingChanges();

    // The mean of the rectified channels; a mono input hands on its one
    // channel as both, and the mean of two equal values is that value.
    meterBlock (buffer, [] (const Settings& s)
    {
        return dsp::MeanLevel<float> { s.referenceScale };
    });
}
