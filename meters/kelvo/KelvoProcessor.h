#pragma once

// The compact VU meter's audio processor: passes the audio through (trimmed
// when the trim is Active) and meters one needle, the mean of the rectified
// channels through one needle filter bank, with a peak hold, an over count
// and the display delay rings. Its settings are the ones the full VU meter
// stores; it reads them in every constructor and in reloadSettings and never
// writes them.
//
// Threads: processBlock runs on the audio thread under the callback lock
// (JUCE's wrappers hold it). The host parameters may be set from any thread
// and are atomics. The recalculations (prepareToPlay, releaseResources,
// updateRateDependentState, updateNeedleModel, the settings) take the
// callback lock for a short section. The display getters expect the caller
// (the editor's timer) to hold the callback lock.

#include "KelvoSettings.h"
#include "MeterAudioProcessor.h"
#include "VuMetering.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ZypKelvoAudioProcessor : public zyp::MeterAudioProcessor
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

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    //==============================================================================
    // Host parameters by index, as the wrappers see them through the four
    // parameter objects (Hold, Latency Compensation, Trim, Active).
    void setParameter (int index, float value) override;

    //==============================================================================
    // Meter settings (indices 5..12, the full VU meter's, process-wide).
    void setMeterSetting (int index, float value);
    // The stored value of setting 5 + k (k 0..7; 0 for any other).
    static float getMeterSetting (int k) noexcept;
    juce::String getMeterSettingText (int index) const;
    // Reads every setting from the store again and applies it.
    bool reloadSettings();

    void updateNeedleModel();

    // Consecutive over samples that light the over LED (1..10).
    static int getOverCountLimit() noexcept { return zyp::kelvo::settings().overCountLimit; }

    //==============================================================================
    // Display values (callback lock held by the caller).
    void updateLatencyReadIndex() noexcept;
    float getMeterLevel (float fraction) noexcept;
    float getHoldLevel (float fraction) noexcept;
    double getOverCount() const noexcept;
    void setOverCount (double value) noexcept;
    void resetPeakHold (float fraction) noexcept;

    //==============================================================================
    // The editor's call point (with the shared part's).
    // The current value of a host parameter (0..3) or setting (5..12).
    float getEditorValue (int index) const noexcept;

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    double getInfiniteHold() const noexcept { return vu.display.infiniteHold[0].get(); }
    float getNeedleLevel() const noexcept { return vu.needleLevel[0]; }
    float getPeakHoldLevel() const noexcept { return vu.holds[0].level; }
    double getOverCounter() const noexcept { return vu.overs[0].count; }
    float getHoldSamples() const noexcept { return holdSamples; }
    float getHoldDecay() const noexcept { return holdDecay; }
    int getSamplesPerMs() const noexcept { return vu.display.rings.samplesPerMs; }
    int getWriteIndex() const noexcept { return vu.display.rings.writeIndex; }
    int getReadIndex() const noexcept { return vu.display.rings.readIndex; }
    const zyp::dsp::DisplayDelayRings<1>& getRings() const noexcept { return vu.display.rings; }
    const zyp::dsp::NeedleFilterBank& getNeedleBank() const noexcept { return *vu.banks[0]; }

private:
    void updateRateDependentStateLocked() override;
    void prepareMeter() override { vu.display.rings.clear (vu.restLevel, 0.0f); }
    void releaseMeter() override { vu.release(); }
    void updateNeedleModelLocked();
    void updateHoldLocked();
    void applySettingChangesFromOtherInstances();

    //==============================================================================
    // Metering state (audio thread, callback lock); the over threshold is
    // compared with the level in single precision.
    zyp::dsp::VuMetering<1, true> vu { (double) 0.68f, (double) 0.55f };

    // Per instance, from the process-wide hold time and integration time.
    float holdSamples = 0.0f;
    float holdDecay = 0.0f;

    // The process-wide values the instance's own values were made from.
    double appliedIntegrationMs = 0.0;
    double appliedHoldMs = 0.0;
    bool appliedTypeB = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypKelvoAudioProcessor)
};
