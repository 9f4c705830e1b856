/*
 * Wraps audio device types and their devices so that the Standalone can close or reopen a device
 * that has stopped calling back without waiting on it. Each wrapping device passes its inner
 * device's callbacks on to its client and counts them; at each stop of a playing device it waits
 * for one more callback, and a device that gives none is marked stuck and handed to a process-long
 * list instead of being closed, with a new inner device of the same names made at the next open.
 * closeOnlyAnsweringDevices swaps a device manager's types for wrapping ones, and the free
 * functions below it query the wrapped devices.
 */
#include "StandaloneClose.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zyp::standalone
{
// Writes the plugin's state, the window's place and the audio setup into the holder's settings, in
// that order; the window's place is skipped when the holder has no settings object.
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

namespace
{
// Whether the device, which is playing, calls back once more (the counter of
// its callbacks moves on) within the longer of leastWait and buffersToWait
// of its buffers. Returns as soon as it does.
bool callsBackAgain (juce::AudioIODevice& device, const std::atomic<std::uint64_t>& callbacks, std::chrono::milliseconds leastWait)
{
    using namespace std::chrono;
    const double rate = device.getCurrentSampleRate();
    // One buffer's duration, e.g. 512 samples at 48000 Hz is about 10.7 ms; a rate of zero gives a
    // zero buffer, so the wait falls back to leastWait alone.
    const auto buffer = duration<double> (rate > 0.0 ? device.getCurrentBufferSizeSamples() / rate : 0.0);
    const auto wait = std::max (duration<double> (leastWait), buffersToWait * buffer);

    // The counter as it stands now: any callback after this moves it on, which ends the loop; only
    // a change is looked for, so relaxed loads suffice.
    const auto seen = callbacks.load (std::memory_order_relaxed);
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration> (wait);
    while (callbacks.load (std::memory_order_relaxed) == seen)
    {
        if (steady_clock::now() >= deadline)
            return false;
        // Polls every millisecond, so the answer comes at most about a millisecond after the
        // callback.
        std::this_thread::sleep_for (milliseconds (1));
    }
    return true;
}

// How many devices letGoOf has taken, read by devicesLetGo.
std::atomic<int> lettingGo { 0 };

// Keeps a device that was let go of for the rest of the process, open: its
// audio thread may come back from its I/O at any time, and then finds its
// device as it was.
void letGoOf (std::unique_ptr<juce::AudioIODevice> device)
{
    static std::mutex lock;
    // Allocated and never freed, so the kept devices outlive static destruction at exit and are
    // never closed or deleted.
    static auto* const kept = new std::vector<std::unique_ptr<juce::AudioIODevice>>(); // never destroyed
    const std::lock_guard<std::mutex> hold (lock);
    kept->push_back (std::move (device));
    lettingGo.fetch_add (1, std::memory_order_relaxed);
}

class AnsweringDevice final : public juce::AudioIODevice, private juce::AudioIODeviceCallback
{
public:
    // The type and both names are kept so that open can make a replacement through
    // type.createDevice; the type must outlive this device.
    AnsweringDevice (std::unique_ptr<juce::AudioIODevice> device, juce::AudioIODeviceType& deviceType, juce::String outputName,
                     juce::String inputName, std::chrono::milliseconds wait)
        : AudioIODevice (device->getName(), device->getTypeName()), inner (std::move (device)), type (deviceType),
          outputDeviceName (std::move (outputName)), inputDeviceName (std::move (inputName)), leastWait (wait)
    {
    }

    // Through close, a stuck inner device is let go rather than closed or destroyed here.
    ~AnsweringDevice() override { close(); }

    juce::AudioIODevice* getInner() const noexcept { return inner.get(); }

    // Whether the device, if it plays, calls back within the wait.
    bool answers (std::chrono::milliseconds wait)
    {
        // A missing or stopped device counts as answering; only a playing one is waited on.
        return inner == nullptr || ! inner->isPlaying() || callsBackAgain (*inner, callbacks, wait);
    }

    juce::StringArray getOutputChannelNames() override { return inner != nullptr ? inner->getOutputChannelNames() : juce::StringArray(); }
    juce::StringArray getInputChannelNames() override { return inner != nullptr ? inner->getInputChannelNames() : juce::StringArray(); }
    juce::Array<double> getAvailableSampleRates() override { return inner != nullptr ? inner->getAvailableSampleRates() : juce::Array<double>(); }
    juce::Array<int> getAvailableBufferSizes() override { return inner != nullptr ? inner->getAvailableBufferSizes() : juce::Array<int>(); }
    int getDefaultBufferSize() override { return inner != nullptr ? inner->getDefaultBufferSize() : 512; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override
    {
        // A device that stopped answering is not opened again (which
        // closes it first): a new one of the same name takes its place.
        letGoIfStuck();
        if (inner == nullptr)
        {
            // The replacement uses the names this device was made with; when the type cannot make
            // it, the error text is returned as open's result.
            inner.reset (type.createDevice (outputDeviceName, inputDeviceName));
            if (inner == nullptr)
                return "The audio device \"" + getName() + "\" could not be opened again";
        }
        // JUCE's open returns an empty string on success and an error message otherwise, passed on
        // as it is.
        return inner->open (inputChannels, outputChannels, sampleRate, bufferSizeSamples);
    }

    void close() override
    {
        if (inner == nullptr)
            return;

        // Stopping first sets stuck; a stuck inner device is then moved out, leaving inner null,
        // so close is called only on a device that answered.
        stop();
        letGoIfStuck();
        if (inner != nullptr)
            inner->close();
    }

    bool isOpen() override { return inner != nullptr && inner->isOpen(); }

    void start (juce::AudioIODeviceCallback* callback) override
    {
        if (inner == nullptr)
            return;

        // Set before the device may call back, taken away only once it no
        // longer does (after its stop).
        client.store (callback, std::memory_order_release);
        // This device, not the client, is started on the inner one so that every callback is
        // counted before it is forwarded; a null callback starts the inner device with none.
        inner->start (callback != nullptr ? this : nullptr);
    }

    void stop() override
    {
        if (inner == nullptr)
            return;

        // Decided before the inner stop: a device that does not call back within leastWait is let
        // go at the next open or close.
        if (inner->isPlaying())
            stuck = ! answers (leastWait);

        inner->stop();
        // Cleared only after the inner stop has returned, so a callback that was still running
        // found its client set.
        client.store (nullptr, std::memory_order_release);
    }

    bool isPlaying() override { return inner != nullptr && inner->isPlaying(); }
    juce::String getLastError() override { return inner != nullptr ? inner->getLastError() : juce::String(); }
    int getCurrentBufferSizeSamples() override { return inner != nullptr ? inner->getCurrentBufferSizeSamples() : 0; }
    double getCurrentSampleRate() override { return inner != nullptr ? inner->getCurrentSampleRate() : 0.0; }
    int getCurrentBitDepth() override { return inner != nullptr ? inner->getCurrentBitDepth() : 0; }
    juce::BigInteger getActiveOutputChannels() const override { return inner != nullptr ? inner->getActiveOutputChannels() : juce::BigInteger(); }
    juce::BigInteger getActiveInputChannels() const override { return inner != nullptr ? inner->getActiveInputChannels() : juce::BigInteger(); }
    int getOutputLatencyInSamples() override { return inner != nullptr ? inner->getOutputLatencyInSamples() : 0; }
    int getInputLatencyInSamples() override { return inner != nullptr ? inner->getInputLatencyInSamples() : 0; }
    bool hasControlPanel() const override { return inner != nullptr && inner->hasControlPanel(); }
    bool showControlPanel() override { return inner != nullptr && inner->showControlPanel(); }
    bool setAudioPreprocessingEnabled (bool enabled) override { return inner != nullptr && inner->setAudioPreprocessingEnabled (enabled); }
    // -1 when there is no inner device.
    int getXRunCount() const noexcept override { return inner != nullptr ? inner->getXRunCount() : -1; }

private:
    // Lets go of the device when its last stop found that it no longer
    // answered.
    void letGoIfStuck()
    {
        if (std::exchange (stuck, false) && inner != nullptr)
            letGoOf (std::move (inner));
    }

    // The inner device's callbacks, passed on as this device's.
    void audioDeviceAboutToStart (juce::AudioIODevice*) override
    {
        if (auto* c = client.load (std::memory_order_acquire))
            c->audioDeviceAboutToStart (this);
    }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override
    {
        // Counted even while no client is set, so answers sees callbacks that arrive between start
        // and stop.
        callbacks.fetch_add (1, std::memory_order_relaxed);
        if (auto* c = client.load (std::memory_order_acquire))
            c->audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
    }

    void audioDeviceStopped() override
    {
        if (auto* c = client.load (std::memory_order_acquire))
            c->audioDeviceStopped();
    }

    void audioDeviceError (const juce::String& message) override
    {
        if (auto* c = client.load (std::memory_order_acquire))
            c->audioDeviceError (message);
    }

    std::unique_ptr<juce::AudioIODevice> inner;
    juce::AudioIODeviceType& type;
    const juce::String outputDeviceName, inputDeviceName;
    const std::chrono::milliseconds leastWait;
    std::atomic<juce::AudioIODeviceCallback*> client { nullptr };
    std::atomic<std::uint64_t> callbacks { 0 };
    // Written by stop and read by letGoIfStuck, both on the message thread, hence a plain bool.
    bool stuck = false; // found so by the last stop; message thread only

    JUCE_DECLARE_NON_COPYABLE (AnsweringDevice)
};

class AnsweringDeviceType final : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    AnsweringDeviceType (std::unique_ptr<juce::AudioIODeviceType> type, std::chrono::milliseconds wait)
        : AudioIODeviceType (type->getTypeName()), inner (std::move (type)), leastWait (wait)
    {
        // Device list changes of the inner type reach this type's own listeners through
        // audioDeviceListChanged.
        inner->addListener (this);
    }

    ~AnsweringDeviceType() override { inner->removeListener (this); }

    void scanForDevices() override { inner->scanForDevices(); }
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return inner->getDeviceNames (wantInputNames); }
    int getDefaultDeviceIndex (bool forInput) const override { return inner->getDefaultDeviceIndex (forInput); }
    bool hasSeparateInputsAndOutputs() const override { return inner->hasSeparateInputsAndOutputs(); }

    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        // Unwraps the device so the inner type can find it among its own; an inner device already
        // let go gives null and so -1.
        auto* own = deviceInside (device);
        return own != nullptr ? inner->getIndexOfDevice (own, asInput) : -1;
    }

    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override
    {
        std::unique_ptr<juce::AudioIODevice> device (inner->createDevice (outputDeviceName, inputDeviceName));
        if (device == nullptr)
            return nullptr;
        // The wrapper gets the inner type itself, so its replacement devices are made unwrapped
        // and are not wrapped twice.
        return new AnsweringDevice (std::move (device), *inner, outputDeviceName, inputDeviceName, leastWait);
    }

private:
    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    const std::unique_ptr<juce::AudioIODeviceType> inner;
    const std::chrono::milliseconds leastWait;

    JUCE_DECLARE_NON_COPYABLE (AnsweringDeviceType)
};
} // namespace

std::unique_ptr<juce::AudioIODeviceType> closingOnlyAnsweringDevices (std::unique_ptr<juce::AudioIODeviceType> type,
                                                                     std::chrono::milliseconds leastWait)
{
    // A null type stays null, so callers can pass a factory's result straight through.
    if (type == nullptr)
        return nullptr;
    return std::make_unique<AnsweringDeviceType> (std::move (type), leastWait);
}

void closeOnlyAnsweringDevices (juce::AudioDeviceManager& devices, const DeviceTypeMaker& makeTypes, std::chrono::milliseconds leastWait)
{
    // Remembered before closing, so that only a device that was open is restarted on the new
    // types.
    const bool wasOpen = devices.getCurrentAudioDevice() != nullptr;
    devices.closeAudioDevice();

    // The old types go before the new ones are made: ALSA's, as it goes,
    // undoes what a new one sets up as it is made.
    // (The list is copied first: the manager makes its default types anew
    // whenever it is asked for an empty list.)
    juce::Array<juce::AudioIODeviceType*> old;
    for (auto* type : devices.getAvailableDeviceTypes())
        old.add (type);
    for (auto* type : old)
        devices.removeAudioDeviceType (type);

    juce::OwnedArray<juce::AudioIODeviceType> types;
    if (makeTypes)
        makeTypes (types);
    else
        devices.createAudioDeviceTypes (types);

    for (int i = 0; i < types.size(); ++i)
    {
        // Ownership moves out of the OwnedArray here, which is why clear below is told not to
        // delete the types.
        std::unique_ptr<juce::AudioIODeviceType> type (types.getUnchecked (i));
        type->scanForDevices();
        devices.addAudioDeviceType (closingOnlyAnsweringDevices (std::move (type), leastWait));
    }
    types.clear (false);

    // Reopens the last device through the wrapping types, so the current device becomes an
    // AnsweringDevice.
    if (wasOpen)
        devices.restartLastAudioDevice();
}

bool deviceAnswers (juce::AudioDeviceManager& devices, std::chrono::milliseconds leastWait)
{
    // A device that is not wrapped, or no device at all, is taken as answering.
    auto* device = dynamic_cast<AnsweringDevice*> (devices.getCurrentAudioDevice());
    return device == nullptr || device->answers (leastWait);
}

int devicesLetGo() noexcept
{
    return lettingGo.load (std::memory_order_relaxed);
}

juce::AudioIODevice* deviceInside (juce::AudioIODevice* device) noexcept
{
    // Gives the inner device, which is null once it has been let go; any other device comes back
    // as it is.
    if (auto* answering = dynamic_cast<AnsweringDevice*> (device))
        return answering->getInner();
    return device;
}
} // namespace zyp::standalone
