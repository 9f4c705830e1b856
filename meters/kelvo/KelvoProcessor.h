#pragma once

// The compact VU meter's audio processor: passes the audio through (trimmed
// when the trim is Active) and meters one needle, the mean of the rectified
// channels through one needle filter bank, with a peak hold, an over count
// and the display delay rings. Its settings are the ones the full VU meter
// stores; it reads them in every constructor and in reloadSettings and never
// writes them.
//
// The metering, the block and the display values are the VU meters' shared
// parts (VuMeterProcessor.h); the meter adds its identity, its settings
// indices, its own hold values and its mean of the channels.
//
// Threads: the host parameters may be set from any thread and are atomics.
// A setting read from the store is kept in a writing section of the
// process-wide set, a new needle model designed there and handed over;
// every instance takes what changed at the start of its next block, this
// one at once when no block can run meanwhile (MeterAudioProcessor.h). Only
// prepareToPlay and releaseResources take the callback lock. The display
// getters expect the caller (the editor's timer) to hold the callback lock.

#include "KelvoSettings.h"
#include "VuMeterProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ZypKelvoAudioProcessor
    : public zyp::VuMeterProcessor<1, true, &zyp::kelvo::settings, zyp::tarsen::NeedleModel>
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

    ZypKelvoAudioProcessor();
    ~ZypKelvoAudioProcessor() override;

    //==============================================================================
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    //==============================================================================
    // Meter settings (indices 5..12, the full VU meter's, process-wide).
    void setMeterSetting (int index, float value);
    // The stored value of setting 5 + k (k 0..7; 0 for any other).
    static float getMeterSetting (int k) noexcept;
    juce::String getMeterSettingText (int index) const;
    // Reads every setting from the store again and applies it.
    bool reloadSettings();

    //==============================================================================
    // The editor's call point (with the shared part's).
    // The current value of a host parameter (0..3) or setting (5..12).
    float getEditorValue (int index) const noexcept;

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    float getHoldSamples() const noexcept { return holdSamples; }
    float getHoldDecay() const noexcept { return (float) holdDecay; }

private:
    void holdParameterChanged() override;
    double holdDecayAt (double rate, double integrationMs) const noexcept override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypKelvoAudioProcessor)
};
