#pragma once

// The full PPM meter's audio processor: passes the audio through (trimmed
// when the trim is Active), meters two channels (left and right, or mid and
// side) with peak-programme-meter ballistics, keeps peak holds, over counts
// and the display delay rings, and offers the display values to the editor.
//
// The metering, the settings' rates, the block and the display values are
// the PPM meters' shared parts (PpmMeterProcessor.h, with its threads); the
// meter adds its identity, its settings indices and its LR/MS matrix.

#include "DravikSettings.h"
#include "PpmMeterProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class ZypDravikAudioProcessor : public zyp::PpmMeterProcessor<2, &zyp::dravik::settings>
{
public:
    enum ParameterIndex
    {
        holdParameter = 0,
        lrmsParameter = 1,
        latencyParameter = 2,
        trimParameter = 3,
        activeParameter = 4,
        numHostParameters = 5
    };

    // Channel configurations (inputs, outputs), in the order the meter
    // reports them.
    static constexpr zyp::ChannelConfiguration channelConfigurations[] = { { 2, 2 }, { 1, 1 }, { 1, 2 } };

    ZypDravikAudioProcessor();
    ~ZypDravikAudioProcessor() override;

    //==============================================================================
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    //==============================================================================
    // Meter settings (indices 6..13, process-wide).
    void setMeterSetting (int index, float value);
    // The stored value of setting 6 + slot (slots 0..7; 0 for any other).
    static float getMeterSetting (int slot) noexcept;
    juce::String getMeterSettingText (int index) const;

    int getSettingsChangeCount() const noexcept { return zyp::dravik::settings().settingsChangeCount; }
    int getSeenSettingsChangeCount() const noexcept { return seenSettingsChangeCount.load (std::memory_order_relaxed); }
    void setSeenSettingsChangeCount (int count) noexcept { seenSettingsChangeCount.store (count, std::memory_order_relaxed); }

    //==============================================================================
    // The editor's call point (with the shared part's).
    // The current value of a host parameter (0..4) or setting (6..13).
    float getEditorValue (int index) const noexcept;

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    double getMsFlag() const noexcept;
    double getHoldLevel (int channel) const noexcept { return getPeakHoldLevel (channel); }

private:
    std::atomic<int> seenSettingsChangeCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypDravikAudioProcessor)
};
