/*
 * Connects a meter description to the host. Parameters are read and written by index through the
 * shared MeterParameters values, and the ForwardingParameter objects publish them to the wrappers.
 * State is saved and restored through the meter's state tag and attributes, and the editor is
 * notified of changes. prepareToPlay and releaseResources take the callback lock, reset the record
 * of which thread ran blocks, and set up the rates, the meter and the input stage in order.
 * beginBlock starts each block by stamping the block clock and routing the channels.
 */
#include "MeterAudioProcessor.h"

#include <cmath>

namespace zyp
{
// Publishes one forwarding parameter per entry of meter.parameters, with index equal to the table
// position. playsNothing is true only under the standalone wrapper.
MeterAudioProcessor::MeterAudioProcessor (const MeterDescription& descriptionToUse)
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                       .withOutput ("Output", juce::AudioChannelSet::stereo())),
      parameters (descriptionToUse.holdRounding),
      meter (descriptionToUse),
      playsNothing (wrapperType == wrapperType_Standalone),
      hostParameters (addForwardingParameters (*this, meter.parameters, meter.numParameters))
{
}

bool MeterAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto* c = meter.configurations;
    // Only the first three configurations of the description are accepted.
    return isLayoutOneOf (layouts, { c[0], c[1], c[2] });
}

//==============================================================================
float MeterAudioProcessor::getParameter (int index)
{
    return isHostParameter (index) ? parameters.get (kindOf (index)) : 0.0f;
}

float MeterAudioProcessor::storeParameter (int index, float value) noexcept
{
    // Returns the value as parameters.set stored it; an index outside the host parameters passes
    // its value through unchanged.
    return isHostParameter (index) ? parameters.set (kindOf (index), value) : value;
}

void MeterAudioProcessor::setParameter (int index, float value)
{
    value = storeParameter (index, value);

    if (isHostParameter (index) && kindOf (index) == ParameterKind::hold)
        holdParameterChanged();

    // The editor receives the stored value, not the one the caller passed.
    editorNotifier.parameterChanged (index, value);
}

void MeterAudioProcessor::setParameterNotifyingHost (int index, float value)
{
    // A host parameter goes through JUCE's setValueNotifyingHost, whose setValue forwards back to
    // setParameter with index. The value is first sanitised, falling back to the current value.
    if (auto* param = getHostParameter (index))
        param->setValueNotifyingHost (parameterSteps::sanitise (value, getParameter (index)));
    else
        setParameter (index, value);
}

juce::AudioProcessorParameter* MeterAudioProcessor::getHostParameter (int index) const noexcept
{
    return isHostParameter (index) ? hostParameters[(size_t) index] : nullptr;
}

const juce::String MeterAudioProcessor::getParameterName (int index)
{
    return isHostParameter (index) ? meter.parameters[index].name : meter.otherParameterText;
}

const juce::String MeterAudioProcessor::getParameterText (int index)
{
    return getParameterTextForValue (index, getParameter (index));
}

float MeterAudioProcessor::getParameterDefaultValue (int index)
{
    if (meter.defaultIsCurrentValue)
        return getParameter (index);

    return isHostParameter (index) && kindOf (index) == ParameterKind::trim ? 0.5f : 0.0f;
}

juce::String MeterAudioProcessor::getParameterTextForValue (int index, float value) const
{
    if (! isHostParameter (index))
        return meter.otherParameterText;

    if (kindOf (index) == ParameterKind::lrms)
        return parameterSteps::sanitise (value, 0.0f) >= 0.5f ? meter.msText : meter.lrText;

    return parameters.text (kindOf (index), value);
}

float MeterAudioProcessor::getParameterValueForText (int index, const juce::String& text) const
{
    return isHostParameter (index) ? MeterParameters::valueForText (kindOf (index), text) : 0.0f;
}

//==============================================================================
void MeterAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeMeterState (*this, meter.stateTag, meter.stateAttributes, meter.numStateAttributes, destData);
}

void MeterAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The editor hears of a new signature and size only when the state was read successfully.
    if (readMeterState (*this, data, sizeInBytes, meter.stateTag, meter.stateAttributes,
                        meter.numStateAttributes, meter.restoreOrder, meter.numParameters))
        editorNotifier.signatureAndSizeChanged (getSignature(), getSize());
}

//==============================================================================
void MeterAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const juce::ScopedLock sl (getCallbackLock());
    // With no block recorded since preparation, takeSettingChangesIfNoBlockRuns may try the lock
    // again.
    blockThread.store ({}, std::memory_order_relaxed);
    blockSincePreparation.store (false, std::memory_order_relaxed);
    // This must come first: the steps after it read hostRate and baseRate.
    setHostRate (sampleRate);
    updateRateDependentStateLocked();
    prepareMeter();
    // The trim gain starts at its target, so the first block does not ramp.
    inputStage.prepare (hostRate, parameters.getTargetGain());
}

void MeterAudioProcessor::releaseResources()
{
    const juce::ScopedLock sl (getCallbackLock());
    blockThread.store ({}, std::memory_order_relaxed);
    blockSincePreparation.store (false, std::memory_order_relaxed);
    releaseMeter();
    inputStage.release (parameters.getTargetGain());
    updateRateDependentStateLocked();
}

bool MeterAudioProcessor::takeSettingChangesIfNoBlockRuns()
{
    // Once a block has run on another thread, the host plays: the callback
    // lock is the audio thread's alone. The thread that ran the blocks still
    // tries the lock, as a host may run them on another thread from then on.
    const auto mayRunABlock = [this]
    {
        return blockSincePreparation.load (std::memory_order_relaxed)
               && blockThread.load (std::memory_order_relaxed) != std::this_thread::get_id();
    };

    // A lock-free early exit while a block may run on another thread.
    if (mayRunABlock())
        return false;

    const juce::ScopedTryLock sl (getCallbackLock());
    // Checked again under the lock, since a block may have started on another thread before the
    // try succeeded. The try never blocks the caller.
    if (! sl.isLocked() || mayRunABlock())
        return false;

    takeSettings();
    return true;
}

void MeterAudioProcessor::setHostRate (double sampleRate) noexcept
{
    // A rate that is NaN, infinite, zero or negative becomes 44100. baseRate is then clamped, so
    // 8000 Hz becomes 22050 Hz and 384000 Hz becomes 192000 Hz.
    hostRate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
    baseRate = dsp::clampMeterRate (hostRate);
}

void MeterAudioProcessor::chooseOversampling (int on) noexcept
{
    // For example, 48000 Hz gives factor 4 at 192000 Hz, 96000 Hz gives factor 2 at 192000 Hz, and
    // 176400 Hz gives no oversampling.
    const auto choice = dsp::OversamplingChoice::choose (on != 0, baseRate);
    inputStage.startOversampling (choice.factor);
    oversamplingFactor = choice.factor;
    effectiveRate = choice.effectiveRate;
    appliedOversampling = on;
}

dsp::ChannelRouting MeterAudioProcessor::beginBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // Bus channel counts are limited to the channels the buffer actually has, so routeChannels
    // never indexes past them.
    const int numIn = juce::jmin (getTotalNumInputChannels(), numChannels);
    const int numOut = juce::jmin (getTotalNumOutputChannels(), numChannels);

    blockClock.stamp (numSamples, hostRate, meter.blockDurationInSinglePrecision);
    // Routing also clears unused outputs and, for a mono input, copies channel 0 into channel 1.
    return dsp::routeChannels (buffer.getArrayOfWritePointers(), numIn, numOut, numSamples);
}
} // namespace zyp
