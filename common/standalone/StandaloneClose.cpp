#include "StandaloneClose.h"

#include <algorithm>
#include <thread>

namespace zyp::standalone
{
void storeWhatTheUserSet (juce::StandalonePluginHolder& holder, juce::Point<int> windowPlace)
{
    holder.savePluginState();

    if (auto* settings = holder.settings.get())
    {
        settings->setValue ("windowX", windowPlace.x);
        settings->setValue ("windowY", windowPlace.y);
    }

    holder.saveAudioDeviceState();
}

DeviceWatch::DeviceWatch (juce::AudioDeviceManager& devicesToWatch) : devices (devicesToWatch)
{
    devices.addAudioCallback (this);
}

DeviceWatch::~DeviceWatch()
{
    devices.removeAudioCallback (this);
}

bool DeviceWatch::deviceAnswers (std::chrono::milliseconds leastWait) const
{
    auto* device = devices.getCurrentAudioDevice();
    if (device == nullptr || ! device->isPlaying())
        return true;

    using namespace std::chrono;
    const double rate = device->getCurrentSampleRate();
    const auto buffer = duration<double> (rate > 0.0 ? device->getCurrentBufferSizeSamples() / rate : 0.0);
    const auto wait = std::max (duration<double> (leastWait), buffersToWait * buffer);

    const auto seen = callbacks.load (std::memory_order_relaxed);
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration> (wait);
    while (callbacks.load (std::memory_order_relaxed) == seen)
    {
        if (steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for (milliseconds (1));
    }
    return true;
}

void DeviceWatch::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                                    const juce::AudioIODeviceCallbackContext&)
{
    // The manager adds this output to the one the holder wrote.
    for (int ch = 0; ch < numOutputs; ++ch)
        if (outputs[ch] != nullptr)
            juce::FloatVectorOperations::clear (outputs[ch], numSamples);

    callbacks.fetch_add (1, std::memory_order_relaxed);
}
} // namespace zyp::standalone
