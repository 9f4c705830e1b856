#pragma once

// The full VU meter's audio processor: passes the audio through (trimmed when
// the trim is Active), meters two channels (left and right, or mid and side)
// with the needle ballistics, keeps peak holds, over counts and the display
// delay rings, and offers the display values to the editor.
//
// The metering, the block and the display values are the VU meters' shared
// parts (VuMeterProcessor.h); the meter adds its identity, its settings, the
// rate-dependent values it derives into the process-wide set and its LR/MS
// matrix.
//
// Threads: the host parameters may be set from any thread and are atomics.
// A setting is stored in a writing section of the process-wide set, a new
// needle model designed there and handed over; every instance takes what
// changed at the start of its next block, this one at once when no block
// can run meanwhile (MeterAudioProcessor.h). Only prepareToPlay and
// releaseResources take the callback lock. The display getters expect the
// caller (the editor's timer) to hold the callback lock.

#include "TarsenSettings.h"
#include "VuMeterProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class ZypTarsenAudioProcessor
    : public zyp::VuMeterProcessor<2, false, &zyp::tarsen::settings, zyp::tarsen::NeedleModel>
{
public:
    enum ParameterIndex
    {
        lrmsParameter = 0,
        holdParameter = 1,
        lagTimeParameter = 2,
        trimParameter = 3,
        activeParameter = 4,
        numHostParameters = 5
    };

    static constexpr float restLevel = -0.05f;

    // Channel configurations (inputs, outputs), in the order the meter
    // reports them.
    static constexpr zyp::ChannelConfiguration channelConfigurations[] = { { 2, 2 }, { 1, 2 }, { 1, 1 } };

    ZypTarsenAudioProcessor();
    ~ZypTarsenAudioProcessor() override;

    //==============================================================================
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    //==============================================================================
    // Meter settings (indices 6..14, process-wide).
    void setMeterSetting (int index, float value);
    float getMeterSetting (int slot) const noexcept;
    juce::String getMeterSettingText (int index) const;

    int getSettingsChangeCount() const noexcept { return zyp::tarsen::settings().changeCount; }
    int getSeenSettingsChangeCount() const noexcept { return seenSettingsChangeCount.load (std::memory_order_relaxed); }
    void setSeenSettingsChangeCount (int count) noexcept { seenSettingsChangeCount.store (count, std::memory_order_relaxed); }

    // The needle model made anew from the process-wide settings (designed
    // off the audio thread): false when a block may run meanwhile, which
    // then takes it at its start.
    bool tryUpdateNeedleModel() { return updateNeedleModel(); }

    //==============================================================================
    // The editor's call point (with the shared part's).
    // The current value of a host parameter (0..4) or setting (6..14).
    float getEditorValue (int index) const noexcept;

    // Used by the editor's needle-type follow-up.
    float appliedNeedleType = 0.0f;

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    float getHoldLevel (int channel) const noexcept { return getPeakHoldLevel (channel); }

private:
    void holdParameterChanged() override;
    // The right needle restarts a maximum outside the needle's range.
    float shownHoldLevel (int n, float fraction) noexcept override;
    void initialiseParameters();

    std::atomic<int> seenSettingsChangeCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypTarsenAudioProcessor)
};
