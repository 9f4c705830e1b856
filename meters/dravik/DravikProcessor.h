#pragma once

// The full PPM meter's audio processor: passes the audio through (trimmed
// when the trim is Active), meters two channels (left and right, or mid and
// side) with peak-programme-meter ballistics, keeps peak holds, over counts
// and the display delay rings, and offers the display values to the editor.
//
// Threads: processBlock runs on the audio thread under the callback lock
// (JUCE's wrappers hold it). The host parameters may be set from any thread
// and are atomics; a peak-hold reset asked for by the Hold parameter is
// applied at once when the callback lock is free, else at the start of the
// next block. The recalculations (prepareToPlay, releaseResources,
// updateRateDependentState, the settings) take the callback lock for a short
// section, so they never meet a block half-way.
// A switch made through another instance is caught up with at the start of a
// block, when the settings' derivation lock is free (else at the next one). The display getters expect
// the caller (the editor's timer) to hold the callback lock.

#include "DravikSettings.h"
#include "MeterAudioProcessor.h"
#include "PpmMetering.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class ZypDravikAudioProcessor : public zyp::MeterAudioProcessor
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

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    //==============================================================================
    // Host parameters by index, as the wrappers see them through the five
    // parameter objects (Hold, LR/MS, Latency Compensation, Trim, Active).
    void setParameter (int index, float value) override;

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
    // Display values (callback lock held by the caller).
    void updateLatencyReadIndex() noexcept;
    float getMeterLevelLeft (float fraction) noexcept;
    float getMeterLevelRight (float fraction) noexcept;
    float getHoldLevelLeft (float fraction) noexcept;
    float getHoldLevelRight (float fraction) noexcept;
    double getOverCountLeft() const noexcept;
    double getOverCountRight() const noexcept;
    void setOverCountLeft (double value) noexcept;
    void setOverCountRight (double value) noexcept;
    // Hold levels and infinite holds restart at the envelopes.
    void resetPeakHold() noexcept;

    // Consecutive over steps that light the over LED (1..10).
    static double getOverCountLimit() noexcept { return zyp::dravik::settings().overCountLimit; }

    //==============================================================================
    // The editor's call point (with the shared part's).
    // The current value of a host parameter (0..4) or setting (6..13).
    float getEditorValue (int index) const noexcept;

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    double getMsFlag() const noexcept;
    double getInfiniteHold (int channel) const noexcept { return ppm.display.infiniteHold[(size_t) channel].get(); }

    double getEnvelope (int channel) const noexcept { return ppm.needles[(size_t) channel].envelope; }
    double getHoldLevel (int channel) const noexcept { return ppm.needles[(size_t) channel].hold.level; }
    int getHoldCounter (int channel) const noexcept { return ppm.needles[(size_t) channel].hold.counter; }
    double getOverCounter (int channel) const noexcept { return ppm.overs[(size_t) channel].count; }
    int getSamplesPerMs() const noexcept { return ppm.display.rings.samplesPerMs; }
    int getWriteIndex() const noexcept { return ppm.display.rings.writeIndex; }
    int getReadIndex() const noexcept { return ppm.display.rings.readIndex; }
    const zyp::dsp::DisplayDelayRings<2>& getRings() const noexcept { return ppm.display.rings; }

private:
    void updateRateDependentStateLocked() override;
    // Callback lock and the settings' derivation lock held.
    void recalculateRates();
    void releaseMeter() override { ppm.release(); }

    std::atomic<int> seenSettingsChangeCount { 0 };

    // Metering state (audio thread, callback lock).
    zyp::dsp::PpmMetering<2> ppm;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypDravikAudioProcessor)
};
