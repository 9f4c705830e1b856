#pragma once

// What the tests of a meter's Standalone share: the processor that JUCE's
// Standalone entry point (createPluginFilter) makes, and a sound card of the
// test's own that plays one block whenever the test asks.

#include "MeterTestSupport.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace zyp::test
{
// What createPluginFilter makes: the test sets it before it makes a holder.
extern std::function<juce::AudioProcessor*()> makeMeter;

constexpr double deviceRate = 48000.0;
constexpr int deviceBlock = 512;

// A sound card that plays one block whenever the test asks: two outputs and
// one or two inputs, and a name and type of the test's choice.
class TestDevice final : public juce::AudioIODevice
{
public:
    explicit TestDevice (int inputs, const juce::String& deviceName = "Test", const juce::String& type = typeName)
        : AudioIODevice (deviceName, type), numInputs (inputs)
    {
    }
    ~TestDevice() override { close(); }

    static constexpr const char* typeName = "Zyp test device";

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override
    {
        return numInputs == 1 ? juce::StringArray { "In 1" } : juce::StringArray { "In 1", "In 2" };
    }
    juce::Array<double> getAvailableSampleRates() override { return { deviceRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { deviceBlock }; }
    int getDefaultBufferSize() override { return deviceBlock; }

    // Of the channels asked for, those the card has (as a real card does).
    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double, int) override
    {
        activeInputs = ins;
        activeInputs.setRange (numInputs, std::max (0, ins.getHighestBit() + 1 - numInputs), false);
        activeOutputs = outs;
        activeOutputs.setRange (2, std::max (0, outs.getHighestBit() - 1), false);
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (newCallback != nullptr)
        {
            newCallback->audioDeviceAboutToStart (this);
            callback = newCallback;
        }
    }
    void stop() override
    {
        if (auto* c = std::exchange (callback, nullptr))
            c->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return deviceBlock; }
    double getCurrentSampleRate() override { return deviceRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // One block: the signal at every input from sample start on; the output
    // buffers hold something loud before the callback, as a card's may.
    // Returns the largest output sample (in size).
    float play (const Signal& signal, long start)
    {
        const int ins = activeInputs.countNumberOfSetBits();
        const int outs = activeOutputs.countNumberOfSetBits();
        juce::AudioBuffer<float> input (ins, deviceBlock), output (outs, deviceBlock);

        for (int ch = 0; ch < ins; ++ch)
            for (int i = 0; i < deviceBlock; ++i)
                input.setSample (ch, i, signal (ch, start + i));

        for (int ch = 0; ch < outs; ++ch)
            juce::FloatVectorOperations::fill (output.getWritePointer (ch), 0.5f, deviceBlock);

        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), ins, output.getArrayOfWritePointers(), outs,
                                                        deviceBlock, {});

        return output.getMagnitude (0, deviceBlock);
    }

private:
    const int numInputs;
    juce::BigInteger activeInputs, activeOutputs;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

// The test's sound cards: one or more of the same kind, by name.
class TestDeviceType final : public juce::AudioIODeviceType
{
public:
    explicit TestDeviceType (int inputs, const juce::StringArray& names = { "Test" }, const juce::String& type = TestDevice::typeName)
        : AudioIODeviceType (type), numInputs (inputs), deviceNames (names)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return deviceNames; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr ? deviceNames.indexOf (device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const auto name = outputName.isNotEmpty() ? outputName : inputName;
        return deviceNames.contains (name) ? new TestDevice (numInputs, name, getTypeName()) : nullptr;
    }

private:
    const int numInputs;
    const juce::StringArray deviceNames;
};

// The devices of other types than the test's that a device manager finds
// ("type: name", one a line): none, as the tests use no device of the
// machine's.
inline std::string machineDevicesSeenBy (juce::AudioDeviceManager& devices)
{
    juce::StringArray seen;
    for (auto* type : devices.getAvailableDeviceTypes())
        if (type->getTypeName() != TestDevice::typeName)
            for (const bool input : { true, false })
                for (const auto& name : type->getDeviceNames (input))
                    seen.addIfNotAlreadyThere (type->getTypeName() + ": " + name);
    return seen.joinIntoString ("\n").toStdString();
}
} // namespace zyp::test
