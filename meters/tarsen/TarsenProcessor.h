#pragma once

// The full VU meter's audio processor: passes the audio through (trimmed when
// the trim is Active), meters two channels (left and right, or mid and side)
// with the needle ballistics, keeps peak holds, over counts and the display
// delay rings, and offers the display values to the editor.
//
// Threads: processBlock runs on the audio thread under the callback lock
// (JUCE's wrappers hold it). The host parameters may be set from any thread
// and are atomics. The recalculations (prepareToPlay, releaseResources,
// updateRateDependentState, updateNeedleModel) take the callback lock, so
// they never meet a block half-way, and the settings' derivation lock,
// which a block only tries when it catches up with another instance. The display getters expect the caller
// (the editor's timer) to hold the callback lock.

#include "MeterAudioProcessor.h"
#include "TarsenSettings.h"
#include "VuMetering.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

class ZypTarsenAudioProcessor : public zyp::MeterAudioProcessor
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
    // Host parameters by index, as the wrappers see them through the five
    // parameter objects (LR/MS, Hold, LagTime, Trim, Active).
    void setParameter (int index, float value) override;

    //==============================================================================
    // Meter settings (indices 6..14, process-wide).
    void setMeterSetting (int index, float value);
    float getMeterSetting (int slot) const noexcept;
    juce::String getMeterSettingText (int index) const;

    int getSettingsChangeCount() const noexcept { return zyp::tarsen::settings().changeCount; }
    int getSeenSettingsChangeCount() const noexcept { return seenSettingsChangeCount.load (std::memory_order_relaxed); }
    void setSeenSettingsChangeCount (int count) noexcept { seenSettingsChangeCount.store (count, std::memory_order_relaxed); }

    void updateNeedleModel();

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
    void resetPeakHold (float fraction) noexcept;

    //==============================================================================
    // The editor's call point (with the shared part's).
    // The current value of a host parameter (0..4) or setting (6..14).
    float getEditorValue (int index) const noexcept;

    // Used by the editor's needle-type follow-up.
    float appliedNeedleType = 0.0f;

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    double getInfiniteHold (int channel) const noexcept { return vu.display.infiniteHold[(size_t) channel].get(); }
    float getNeedleLevel (int channel) const noexcept { return vu.needleLevel[(size_t) channel]; }
    float getHoldLevel (int channel) const noexcept { return vu.holds[(size_t) channel].level; }
    double getOverCounter (int channel) const noexcept { return vu.overs[(size_t) channel].count; }
    int getSamplesPerMs() const noexcept { return vu.display.rings.samplesPerMs; }
    int getWriteIndex() const noexcept { return vu.display.rings.writeIndex; }
    int getReadIndex() const noexcept { return vu.display.rings.readIndex; }
    const zyp::dsp::DisplayDelayRings<2>& getRings() const noexcept { return vu.display.rings; }
    const zyp::dsp::NeedleFilterBank& getNeedleBank (int channel) const noexcept { return *vu.banks[(size_t) channel]; }

private:
    void updateRateDependentStateLocked() override;
    void prepareMeter() override { vu.display.rings.clear (vu.restLevel, 0.0f); }
    void releaseMeter() override { vu.release(); }
    // Callback lock and the settings' derivation lock held.
    void recalculateRates();
    void updateNeedleModelLocked();
    void applySettingChangesFromOtherInstances();
    void initialiseParameters();

    std::atomic<int> seenSettingsChangeCount { 0 };

    //==============================================================================
    // Metering state (audio thread, callback lock).
    zyp::dsp::VuMetering<2, false> vu { 0.68, 0.55 };

    double appliedIntegrationMs = 0.0;
    bool appliedTypeB = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypTarsenAudioProcessor)
};
