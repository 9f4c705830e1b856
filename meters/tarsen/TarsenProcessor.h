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
// they never meet a block half-way. The display getters expect the caller
// (the editor's timer) to hold the callback lock.

#include "FilterSection.h"
#include "HostParameter.h"
#include "InputStage.h"
#include "MeterEditorLink.h"
#include "MeteringParts.h"
#include "NeedleFilterBank.h"
#include "TarsenSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class ZypTarsenAudioProcessor : public juce::AudioProcessor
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

    ZypTarsenAudioProcessor();
    ~ZypTarsenAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "ZYP TARSEN"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    const juce::String getInputChannelName (int index) const override { return juce::String (index + 1); }
    const juce::String getOutputChannelName (int index) const override { return juce::String (index + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // Host parameters by index, as the wrappers see them through the five
    // parameter objects (LR/MS, Hold, LagTime, Trim, Active).
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;

    int getNumParameters() override { return numHostParameters; }
    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    const juce::String getParameterName (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;

    // Sets a host parameter and tells the host.
    void setParameterNotifyingHost (int index, float value);

    juce::String getParameterTextForValue (int index, float value) const;
    float getParameterValueForText (int index, const juce::String& text) const;

    juce::AudioProcessorParameter* getHostParameter (int index) const noexcept;

    //==============================================================================
    // Meter settings (indices 6..14, process-wide).
    void setMeterSetting (int index, float value);
    float getMeterSetting (int slot) const noexcept;
    juce::String getMeterSettingText (int index) const;

    int getSettingsChangeCount() const noexcept { return zyp::tarsen::settings().changeCount; }
    int getSeenSettingsChangeCount() const noexcept { return seenSettingsChangeCount.load (std::memory_order_relaxed); }
    void setSeenSettingsChangeCount (int count) noexcept { seenSettingsChangeCount.store (count, std::memory_order_relaxed); }

    void updateRateDependentState();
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

    // Elapsed fraction of the last block at the given time (seconds on the
    // clock of nowSeconds()); 0 while there is no block duration.
    double getDisplayFraction (double now) const noexcept;
    static double nowSeconds() noexcept;

    //==============================================================================
    // The editor's call point.
    void setEditorLink (zyp::MeterEditorLink* link) noexcept { editorNotifier.attach (link); }
    void clearEditorLink (zyp::MeterEditorLink* link) noexcept { editorNotifier.detach (link); }
    std::uint32_t takePendingEditorUpdates() noexcept { return editorNotifier.takePending(); }
    // The current value of a host parameter (0..4) or setting (6..14).
    float getEditorValue (int index) const noexcept;

    juce::String getSignature() const;
    void setSignature (const juce::String& text);
    int getSize() const noexcept { return size.load (std::memory_order_relaxed); }
    void setSize (int newSize) noexcept { size.store (newSize, std::memory_order_relaxed); }

    // Used by the editor's needle-type follow-up.
    float appliedNeedleType = 0.0f;

    //==============================================================================
    // Read-outs of the derived and metered values (tests and the editor).
    float getHoldMode() const noexcept { return holdMode.load (std::memory_order_relaxed); }
    int getLagMs() const noexcept { return lagMs.load (std::memory_order_relaxed); }
    float getTrimDb() const noexcept { return trimDb.load (std::memory_order_relaxed); }
    float getTargetGain() const noexcept { return targetGain.load (std::memory_order_relaxed); }
    float getCurrentGain() const noexcept { return gainSmoother.current; }
    int isTrimActive() const noexcept { return trimActive.load (std::memory_order_relaxed); }
    double getInfiniteHold (int channel) const noexcept { return infiniteHold[(size_t) channel].get(); }

    float getNeedleLevel (int channel) const noexcept { return needleLevel[(size_t) channel]; }
    float getHoldLevel (int channel) const noexcept { return peakHold[(size_t) channel].level; }
    double getOverCounter (int channel) const noexcept { return overCounter[(size_t) channel].count; }
    double getBaseRate() const noexcept { return baseRate; }
    double getEffectiveRate() const noexcept { return effectiveRate; }
    int getOversamplingFactor() const noexcept { return oversamplingFactor; }
    int getSamplesPerMs() const noexcept { return rings.samplesPerMs; }
    int getWriteIndex() const noexcept { return rings.writeIndex; }
    int getReadIndex() const noexcept { return rings.readIndex; }
    const zyp::dsp::DisplayDelayRings<2>& getRings() const noexcept { return rings; }
    const zyp::dsp::NeedleFilterBank& getNeedleBank (int channel) const noexcept { return *needleBanks[(size_t) channel]; }
    const zyp::dsp::FilterSection& getDcFilter (int channel) const noexcept { return dcFilters[(size_t) channel]; }
    double getBlockTime() const noexcept { return blockTime.load (std::memory_order_relaxed); }
    double getBlockDuration() const noexcept { return blockDuration.load (std::memory_order_relaxed); }

private:
    struct BlockSettings;

    static float sanitiseRaw (float value, float current) noexcept;
    void applyParameter (int index, float value) noexcept;
    void prepareLocked (double sampleRate);
    void updateRateDependentStateLocked();
    void updateNeedleModelLocked();
    void applySettingChangesFromOtherInstances();
    float displayedLevel (int channel, bool hold, float fraction) noexcept;
    float infiniteHoldLevel (int channel, float displayed) noexcept;
    void initialiseParameters();

    template <bool stereo, int factor>
    void meterBlock (const zyp::dsp::ChannelRouting& routing, int numSamples, const BlockSettings& s) noexcept;

    //==============================================================================
    // Host parameters: the raw value as received and the derived values.
    std::atomic<float> rawLrms { 0.0f }, rawHold { 0.0f }, rawLag { 0.0f }, rawTrim { 0.5f }, rawActive { 0.0f };
    std::atomic<float> holdMode { 0.0f };
    std::atomic<int> lagMs { 0 };
    std::atomic<float> trimDb { 0.0f };
    std::atomic<float> targetGain { 1.0f };
    std::atomic<int> trimActive { 0 };

    std::array<zyp::ForwardingParameter<ZypTarsenAudioProcessor>*, numHostParameters> hostParameters {};

    juce::CriticalSection signatureLock;
    juce::String signature;
    std::atomic<int> size { 0 };
    std::atomic<int> seenSettingsChangeCount { 0 };

    zyp::EditorNotifier editorNotifier;

    //==============================================================================
    // Metering state (audio thread, callback lock).
    zyp::dsp::GainSmoother gainSmoother;
    std::array<float, 2> needleLevel { restLevel, restLevel };
    std::array<float, 2> needleAtBlockStart { restLevel, restLevel };
    std::array<float, 2> displayedNeedle { restLevel, restLevel };
    std::array<zyp::dsp::PeakHold<float, float, true>, 2> peakHold {};
    std::array<float, 2> holdAtBlockStart { restLevel, restLevel };
    std::array<float, 2> displayedHold { restLevel, restLevel };
    std::array<zyp::dsp::InfinityHold, 2> infiniteHold {};
    std::array<zyp::dsp::OverCounter<double>, 2> overCounter {};

    std::atomic<double> blockTime { 0.0 }, blockDuration { 0.0 };
    double hostRate = 44100.0;
    double baseRate = 44100.0;
    double effectiveRate = 44100.0;
    int oversamplingFactor = 0;
    int appliedOversampling = 0;
    double appliedIntegrationMs = 0.0;
    bool appliedTypeB = false;

    std::array<zyp::dsp::Interpolator, 2> interpolators {};
    std::array<zyp::dsp::FilterSection, 2> dcFilters;
    std::array<std::unique_ptr<zyp::dsp::NeedleFilterBank>, 2> needleBanks;
    zyp::dsp::DisplayDelayRings<2> rings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypTarsenAudioProcessor)
};
