#pragma once

// The compact PPM meter's audio processor: passes the audio through (trimmed
// when the trim is Active) and meters one needle, the mean of the rectified
// channels followed by the full PPM meter's ballistics, with a peak hold, an
// over count and the display delay rings. Its settings are the ones the full
// PPM meter stores; it reads them in every constructor and in reloadSettings
// and never writes them.
//
// The metering, the settings' rates, the block and the display values are
// the PPM meters' shared parts (PpmMeterProcessor.h, with its threads); the
// meter adds its identity, its settings indices and its mean of the channels.

#include "LudraSettings.h"
#include "PpmMeterProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ZypLudraAudioProcessor : public zyp::PpmMeterProcessor<1, &zyp::ludra::settings>
{
public:
    enum ParameterIndex
    {
        holdParameter = zyp::compactMeter::holdParameter,
        latencyParameter = zyp::compactMeter::latencyParameter,
        trimParameter = zyp::compactMeter::trimParameter,
        activeParameter = zyp::compactMeter::activeParameter,
        numHostParameters = zyp::compactMeter::numHostParameters
    };

    ZypLudraAudioProcessor();
    ~ZypLudraAudioProcessor() override;

    //==============================================================================
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    //==============================================================================
    // Meter settings (indices 5..11, the full PPM meter's, process-wide).
    void setMeterSetting (int index, float value);
    // The stored value of setting 5 + k (k 0..6; 0 for any other).
    static float getMeterSetting (int k) noexcept;
    juce::String getMeterSettingText (int index) const;
    // Reads every setting from the store again and applies it.
    bool reloadSettings();

    //==============================================================================
    // The editor's call point (with the shared part's).
    // The current value of a host parameter (0..3) or setting (5..11).
    float getEditorValue (int index) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypLudraAudioProcessor)
};
