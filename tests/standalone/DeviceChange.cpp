// device_change <device> <other device>
// Opens the ALSA device named first (both ways) through the Standalone's
// device types and waits until it plays; then waits until it falls silent
// (whoever runs this stops what it plays through), chooses the other device
// as Options does, and waits until that one plays. Each step prints a line;
// at the end, how many devices were let go of. Then it ends as a Standalone
// does: the device that answers is closed, and after a device was let go of
// the program ends without its exit steps. Exits 0 when every step came,
// each within a minute; 1 when one did not; 2 on wrong arguments.

#include "StandaloneClose.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>

namespace
{
using namespace std::chrono_literals;

struct Counter final : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int ch = 0; ch < numOutputs; ++ch)
            if (outputs[ch] != nullptr)
                juce::FloatVectorOperations::clear (outputs[ch], numSamples);
        ++callbacks;
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<long> callbacks { 0 };
};

bool waitFor (const std::function<bool()>& condition)
{
    for (const auto deadline = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < deadline;)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (10ms);
    }
    return condition();
}

// Whether the counter moves on within the time.
bool moves (const Counter& counter, std::chrono::milliseconds within)
{
    const long seen = counter.callbacks;
    for (const auto deadline = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < deadline;)
    {
        if (counter.callbacks != seen)
            return true;
        std::this_thread::sleep_for (1ms);
    }
    return false;
}

juce::String choose (juce::AudioDeviceManager& devices, const juce::String& name)
{
    auto setup = devices.getAudioDeviceSetup();
    setup.inputDeviceName = setup.outputDeviceName = name;
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
    return devices.setAudioDeviceSetup (setup, true);
}

int run (const juce::String& first, const juce::String& other)
{
    juce::AudioDeviceManager devices;
    Counter counter;
    devices.addAudioCallback (&counter);

    const auto step = [] (const juce::String& line) { std::cout << line << std::endl; };
    const auto failed = [&] (const juce::String& line)
    {
        step ("failed: " + line);
        std::_Exit (1);
    };

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputDeviceName = setup.outputDeviceName = first;
    if (const auto error = devices.initialise (2, 2, nullptr, false, {}, &setup); error.isNotEmpty())
        failed ("opening " + first + ": " + error);
    if (devices.getCurrentAudioDeviceType() != "ALSA")
        failed ("no ALSA device");
    zyp::standalone::closeOnlyAnsweringDevices (devices);

    if (! waitFor ([&] { return moves (counter, 100ms); }))
        failed (first + " does not play");
    step ("playing on " + first);

    if (! waitFor ([&] { return ! moves (counter, 1000ms); }))
        failed (first + " does not fall silent");
    step ("silent");

    if (const auto error = choose (devices, other); error.isNotEmpty())
        failed ("choosing " + other + ": " + error);
    if (! waitFor ([&] { return moves (counter, 100ms); }))
        failed (other + " does not play");
    step ("playing on " + devices.getCurrentAudioDevice()->getName());

    const int letGo = zyp::standalone::devicesLetGo();
    step ("let go of: " + juce::String (letGo));

    devices.removeAudioCallback (&counter);
    devices.closeAudioDevice();
    if (letGo > 0)
    {
        std::fflush (nullptr);
        std::_Exit (0);
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    return run (juce::CharPointer_UTF8 (argv[1]), juce::CharPointer_UTF8 (argv[2]));
}
