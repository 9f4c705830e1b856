#pragma once

// How a meter's Standalone closes when its audio device may have stopped
// answering (a sound server that is gone, a card pulled out, a server
// suspended). The device's audio thread then waits in a read or write that
// never returns, and JUCE's closing of the device (which closes it under
// that thread after a while, to wake it) hangs or crashes. So the
// application first stores what the user set, then asks the watch below
// whether the device still answers: one that does is closed as JUCE closes
// it; one that does not is never closed (the program ends without it).
// The same holds while it runs: when the user chooses another device (or
// other settings of the same one) after the device stopped answering, the
// device is let go of, never closed, and the one chosen opens as usual.

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace zyp::standalone
{
// Stores in the holder's settings everything that JUCE would store only
// while the window and the holder go (and so only once the device is
// closed): the meter's state ("filterState"), the window's place
// ("windowX", "windowY", as the window stores it) and the audio setup
// ("audioSetup", as the holder stores it).
void storeWhatTheUserSet (juce::StandalonePluginHolder& holder, juce::Point<int> windowPlace);

// Counts the callbacks of the device manager's open audio device, to tell
// whether the device still answers. It adds itself to the manager as one
// more audio callback (which writes silence: the manager adds its output to
// the holder's) and takes itself away again when it goes, so it must go
// before the manager. Its audio callback only counts: no allocation, no
// lock, no system call. It follows every device the manager opens.
class DeviceWatch final : private juce::AudioIODeviceCallback
{
public:
    explicit DeviceWatch (juce::AudioDeviceManager& devicesToWatch);
    ~DeviceWatch() override;

    // The least time deviceAnswers waits for a callback, and how many of the
    // device's buffers it waits for when they last longer: a device that
    // answers calls back once every buffer, so two seconds without one are
    // far more than a busy machine delays it.
    static constexpr std::chrono::milliseconds defaultLeastWait { 2000 };
    static constexpr int buffersToWait = 8;

    // Whether the open device still answers: a new callback comes within the
    // wait (the longer of leastWait and buffersToWait of the device's
    // buffers). Returns as soon as one comes. With no device open and
    // playing there is no audio thread to answer or to be stuck, and the
    // answer is true at once. Called on the message thread.
    bool deviceAnswers (std::chrono::milliseconds leastWait = defaultLeastWait) const;

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    juce::AudioDeviceManager& devices;
    std::atomic<std::uint64_t> callbacks { 0 };

    JUCE_DECLARE_NON_COPYABLE (DeviceWatch)
};

// Whether the device, which is playing, calls back once more (the counter of
// its callbacks moves on) within the longer of leastWait and
// DeviceWatch::buffersToWait of its buffers. Returns as soon as it does.
bool callsBackAgain (juce::AudioIODevice& device, const std::atomic<std::uint64_t>& callbacks,
                     std::chrono::milliseconds leastWait);

// The devices of the given type, with one difference: a device that is
// stopped while it no longer calls back (as callsBackAgain finds) is never
// closed. It is stopped (its callback taken away under its own lock, which
// its audio thread does not hold while it waits in I/O) and let go of: it is
// kept, open, for the rest of the process. Opening it again (other channels,
// rate or buffer) opens a new device of the same name in its place. A
// device that answers is stopped, opened and closed exactly as the type's
// own. The type keeps its name and its devices' names, so that a stored
// audio setup chooses the same device.
std::unique_ptr<juce::AudioIODeviceType> closingOnlyAnsweringDevices (
    std::unique_ptr<juce::AudioIODeviceType> type, std::chrono::milliseconds leastWait = DeviceWatch::defaultLeastWait);

// Makes a manager's device types, as AudioDeviceManager::createAudioDeviceTypes.
using DeviceTypeMaker = std::function<void (juce::OwnedArray<juce::AudioIODeviceType>&)>;

// Gives the manager, in place of the device types it has, new ones made by
// makeTypes (by default the manager's own kinds) through
// closingOnlyAnsweringDevices. The device that is open (it has just been
// opened: it answers) is closed, and the same setup is opened again through
// the new types, with the same callbacks; what the manager stores of the
// setup stays as it was. Called on the message thread.
void closeOnlyAnsweringDevices (juce::AudioDeviceManager& devices, const DeviceTypeMaker& makeTypes = {},
                                std::chrono::milliseconds leastWait = DeviceWatch::defaultLeastWait);

// How many devices this process has let go of. The library of such a device
// may still be in a call that never returns: a program that has let go of
// one ends without the exit steps that would meet it.
int devicesLetGo() noexcept;

// The device of a type's own inside one that closingOnlyAnsweringDevices
// made (nothing once it is let go of), or the device itself when it is of
// another type.
juce::AudioIODevice* deviceInside (juce::AudioIODevice* device) noexcept;
} // namespace zyp::standalone
