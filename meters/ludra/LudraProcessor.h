#pragma once

// The compact PPM meter's audio processor: passes the audio through (trimmed
// when the trim is Active) and meters one needle, the mean of the rectified
// channels followed by the full PPM meter's ballistics, with a peak hold, an
// over count and the display delay rings. Its settings are the ones the full
// PPM meter stores; it reads them in every constructor and in reloadSettings
// and never writes them.
//
// Threads: processBlock runs on the audio thread under the callback lock
// (JUCE's wrappers hold it). The host parameters may be set from any thread
// and are atomics; a peak-hold restart asked for by the Hold parameter is
// applied at once when the callback lock is free, else at the start of the
// next block. The recalculations take the callback lock for a short section.
// A switch made through another instance is caught up with at the start of a
// block, when the settings' derivation lock is free (else at the next one).
// The display getters expect the caller (the editor's timer) to hold the
// callback lock.

#include "LudraSettings.h"
#include "MeterAudioProcessor.h"
#include "PpmMetering.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ZypLudraAudioProcessor : public zyp::MeterAudioProcessor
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

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    //==============================================================================
    // Host parameters by index, as the wrappers see them through the four
    // parameter objects (Hold, Latency Compensation, Trim, Active).
    void setParameter (int index, float value) override;

    //==============================================================================
    // Meter settings (indices 5..11, the full PPM meter's, process-wide).
    void setMeterSetting (int index, float value);
    // The stored value of setting 5 + k (k 0..6; 0 for any other).
    static float getMeterSetting (int k) noexcept;
    juce::String getMeterSettingText (int index) const;
    // Reads every setting from the store again and applies it.
    bool reloadSettings();


    // Consecutive over steps that light the over LED (1..10).
    static double getOverCountLimit() noexcept { return zyp::ludra::settings().overCountLimit; }

    //==============================================================================
    // Display values (callback lock held by the caller).
    void updateLatencyReadIndex() noexcept;
    float getMeterLevel (float fraction) noexcept;
    float getHoldLevel (float fraction) noexcept;
    double getOverCount() const noexcept;
    void setOverCount (double value) noexcept;
    // The hold level and infinite hold restart at the envelope.
    void resetPeakHold() noexcept;

    //==============================================================================
    // The editor's call point (with the shared part's).
    // The current value of a host parameter (0..3) or setting (5..11).
    float getEditorValue (int index) const noexcept;

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    double getInfiniteHold() const noexcept { return ppm.display.infiniteHold[0].get(); }
    double getEnvelope() const noexcept { return ppm.needles[0].envelope; }
    double getPeakHoldLevel() const noexcept { return ppm.needles[0].hold.level; }
    int getHoldCounter() const noexcept { return ppm.needles[0].hold.counter; }
    double getOverCounter() const noexcept { return ppm.overs[0].count; }
    int getSamplesPerMs() const noexcept { return ppm.display.rings.samplesPerMs; }
    int getWriteIndex() const noexcept { return ppm.display.rings.writeIndex; }
    int getReadIndex() const noexcept { return ppm.display.rings.readIndex; }
    const zyp::dsp::DisplayDelayRings<1>& getRings() const noexcept { return ppm.display.rings; }

private:
    void updateRateDependentStateLocked() override;
    // Callback lock and the settings' derivation lock held.
    void recalculateRates();
    void releaseMeter() override { ppm.release(); }

    // Metering state (audio thread, callback lock).
    zyp::dsp::PpmMetering<1> ppm;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypLudraAudioProcessor)
};
