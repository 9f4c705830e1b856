#pragma once

// What the four meters' processors have in common beside their metering: the
// overrides of juce::AudioProcessor that every meter answers alike, the host
// parameters published as forwarding parameter objects, the saved state, the
// editor's call point, the track label and window size, the input stage, the
// block stamp and the rates. Each meter derives from it, describes itself
// with a MeterDescription and adds its settings, its metering and its
// display values.
//
// Threads: the host parameters are relaxed atomics that any thread may set;
// the rates and the input stage belong to the audio thread. Another thread
// changes them only when no block can run meanwhile: in prepareToPlay and
// releaseResources, under the callback lock (the host plays no block
// then), and when it takes the settings changes in a block's stead
// (takeSettingChangesIfNoBlockRuns). While the host plays, only the audio
// thread takes the callback lock: a change of the settings reaches the
// instance at its next block (takeSettingChanges).

#include "HostParameter.h"
#include "InputStage.h"
#include "MeterDisplay.h"
#include "MeterEditorLink.h"
#include "MeterParameters.h"
#include "MeterProcessorParts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zyp
{
// A meter's constant description: everything the shared parts need to know.
struct MeterDescription
{
    const char* name;

    // Host parameters in index order.
    const HostParameterInfo* parameters;
    int numParameters;
    // Name and text of an index that is no parameter (" " or an empty text).
    const char* otherParameterText;
    // The LR/MS texts (meters with that parameter).
    const char* lrText;
    const char* msText;
    // True: a parameter's default is its current value, so a host that resets
    // it leaves it as it is. False: 0.5 for the trim, 0 for the others.
    bool defaultIsCurrentValue;
    HoldRounding holdRounding;

    // The three channel configurations (inputs, outputs), in the meter's order.
    const ChannelConfiguration* configurations;

    // The saved state: element name, attributes in order, the parameters'
    // restore order (every parameter once).
    const char* stateTag;
    const StateAttribute* stateAttributes;
    int numStateAttributes;
    const int* restoreOrder;

    // The block length of the display's block stamp formed as a float.
    bool blockDurationInSinglePrecision;
};

// The host parameters and saved state that the two compact meters share.
namespace compactMeter
{
    enum ParameterIndex
    {
        holdParameter = 0,
        latencyParameter = 1,
        trimParameter = 2,
        activeParameter = 3,
        numHostParameters = 4
    };

    // The IDs are what hosts store automation by: never change them.
    inline constexpr HostParameterInfo parameters[] = {
        { "hold", "Hold", ParameterKind::hold },
        { "latency", "Latency Compensation", ParameterKind::lag },
        { "trim", "Trim", ParameterKind::trim },
        { "active", "Active", ParameterKind::active }
    };

    inline constexpr StateAttribute stateAttributes[] = {
        { "hold", holdParameter },
        { "trim", trimParameter },
        { "active", activeParameter },
        { "signature", StateAttribute::signature },
        { "latency", latencyParameter },
        { "size", StateAttribute::size }
    };

    inline constexpr int restoreOrder[] = { activeParameter, trimParameter, latencyParameter, holdParameter };

    // {2, 2}, {1, 1}, {1, 2}, in this order.
    inline constexpr ChannelConfiguration channelConfigurations[] = { { 2, 2 }, { 1, 1 }, { 1, 2 } };
} // namespace compactMeter

class MeterAudioProcessor : public juce::AudioProcessor
{
public:
    explicit MeterAudioProcessor (const MeterDescription& descriptionToUse);

    //==============================================================================
    const juce::String getName() const override { return meter.name; }

    // A meter with a window of its own overrides both.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    // Under the callback lock: the rates for the host rate (clamped for the
    // meter, as given for the DC high-pass and the trim smoothing), then the
    // meter's own preparation. The meter values keep running.
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    // Under the callback lock: every meter value at rest, the rates again.
    void releaseResources() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    // The three channel configurations (inputs, outputs) in the meter's order.
    const ChannelConfiguration* getChannelConfigurations() const noexcept { return meter.configurations; }
    const juce::String getInputChannelName (int index) const override { return juce::String (index + 1); }
    const juce::String getOutputChannelName (int index) const override { return juce::String (index + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    // The one program the plug-in formats need (the state is saved as one
    // chunk), named after the meter: hosts and validators list it by name.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override { return index == 0 ? getName() : juce::String(); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // Host parameters by index, as the wrappers see them through the
    // parameter objects.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;

    int getNumParameters() override { return meter.numParameters; }
    float getParameter (int index) override;
    // Stores the value, lets the meter follow a new hold mode and tells the
    // editor.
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
    // The editor's call point.
    void setEditorLink (MeterEditorLink* link) noexcept { editorNotifier.attach (link); }
    void clearEditorLink (MeterEditorLink* link) noexcept { editorNotifier.detach (link); }
    std::uint32_t takePendingEditorUpdates() noexcept { return editorNotifier.takePending(); }

    juce::String getSignature() const { return signature.get(); }
    void setSignature (const juce::String& text) { signature.set (text); }
    int getSize() const noexcept { return size.load (std::memory_order_relaxed); }
    void setSize (int newSize) noexcept { size.store (newSize, std::memory_order_relaxed); }

    // Elapsed fraction of the last block at the given time (seconds on the
    // clock of nowSeconds()); 0 while there is no block duration.
    double getDisplayFraction (double now) const noexcept { return blockClock.fraction (now); }
    static double nowSeconds() noexcept { return dsp::BlockClock::nowSeconds(); }

    //==============================================================================
    // Read-outs of the derived values and the rates (tests and the editor).
    float getHoldMode() const noexcept { return parameters.getHoldMode(); }
    int getLagMs() const noexcept { return parameters.getLagMs(); }
    float getTrimDb() const noexcept { return parameters.getTrimDb(); }
    float getTargetGain() const noexcept { return parameters.getTargetGain(); }
    float getCurrentGain() const noexcept { return inputStage.gain.current; }
    int isTrimActive() const noexcept { return parameters.getTrimActive(); }

    double getBaseRate() const noexcept { return baseRate; }
    double getEffectiveRate() const noexcept { return effectiveRate; }
    int getOversamplingFactor() const noexcept { return oversamplingFactor; }
    const dsp::FilterSection& getDcFilter (int channel) const noexcept { return inputStage.dc[(size_t) channel]; }
    double getBlockTime() const noexcept { return blockClock.getTime(); }
    double getBlockDuration() const noexcept { return blockClock.getDuration(); }

protected:
    bool isHostParameter (int index) const noexcept { return index >= 0 && index < meter.numParameters; }
    ParameterKind kindOf (int index) const noexcept { return meter.parameters[index].kind; }

    // Stores a host parameter and its derived values; returns the value as
    // stored (an index that is no parameter stores nothing and returns value).
    float storeParameter (int index, float value) noexcept;

    // The host rate as given (a rate that is not a positive number counts as
    // 44100 Hz) and the meter's base rate, clamped to 22050..192000 Hz.
    void setHostRate (double sampleRate) noexcept;

    // The oversampling factor and effective rate for the switch; a new
    // factor starts the interpolation from silence.
    void chooseOversampling (int on) noexcept;

    // First thing in every block: the settings changed since the block
    // before, through this instance or another, and a needle model designed
    // meanwhile (the meter's takeSettings). Allocates nothing, waits for
    // nothing; notes the thread that runs the blocks.
    void takeSettingChanges() noexcept
    {
        const auto self = std::this_thread::get_id();
        if (blockThread.load (std::memory_order_relaxed) != self)
            blockThread.store (self, std::memory_order_relaxed);
        if (! blockSincePreparation.load (std::memory_order_relaxed))
            blockSincePreparation.store (true, std::memory_order_relaxed);

        takeSettings();
    }

    // A thread that changed the settings takes them into this instance at
    // once when no block can run meanwhile: it is the thread that runs the
    // blocks, or no block has run since the host prepared (or released) the
    // processor and the callback lock is free. Otherwise (the host plays)
    // the change is left to the next block and the result is false.
    bool takeSettingChangesIfNoBlockRuns();

    // Routes the block's channels and stamps it.
    dsp::ChannelRouting beginBlock (juce::AudioBuffer<float>& buffer) noexcept;

    // Ends a block once it is metered. A meter run as a Standalone
    // application plays nothing: what it meters would otherwise go out to
    // the speakers and come back into its input. A plug-in's output stays as
    // the block left it.
    void endBlock (juce::AudioBuffer<float>& buffer) noexcept
    {
        if (playsNothing)
            buffer.clear();
    }

    // The meter's answer to a value set for the Hold parameter (stored
    // already; any thread).
    virtual void holdParameterChanged() = 0;

    // The meter's parts of the recalculations, called under the callback lock.
    virtual void updateRateDependentStateLocked() = 0;
    // The meter's take-up of the settings changed since it last took them
    // (by the thread that runs the blocks, or in its stead).
    virtual void takeSettings() noexcept = 0;
    virtual void prepareMeter() {}
    virtual void releaseMeter() = 0;

    MeterParameters parameters;
    EditorNotifier editorNotifier;

    // Audio thread, callback lock.
    dsp::InputStage inputStage;
    dsp::BlockClock blockClock;
    double hostRate = 44100.0;
    double baseRate = 44100.0;
    double effectiveRate = 44100.0;
    int oversamplingFactor = 0;
    int appliedOversampling = 0; // the switch the rates were chosen for

private:
    const MeterDescription& meter;
    // True when the wrapper that made this processor is JUCE's Standalone
    // application (set before the constructor runs and never changed).
    const bool playsNothing;
    std::vector<ForwardingParameter<MeterAudioProcessor>*> hostParameters;
    // The thread that ran the last block, and whether one ran since the
    // processor was last prepared or released.
    std::atomic<std::thread::id> blockThread {};
    std::atomic<bool> blockSincePreparation { false };
    SignatureText signature;
    std::atomic<int> size { 0 };

    JUCE_DECLARE_NON_COPYABLE (MeterAudioProcessor)
};
} // namespace zyp
