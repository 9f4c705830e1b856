#pragma once

// How a meter's Standalone closes when its audio device may have stopped
// answering (a sound server that is gone, a card pulled out, a server
// suspended). The device's audio thread then waits in a read or write that
// never returns, and JUCE's closing of the device (which closes it under
// that thread after a while, to wake it) hangs or crashes. So the
// application first stores what the user set, then asks whether the device
// still answers: one that does is closed as JUCE closes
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

// A device that plays answers when it calls back within the longer of a
// least wait (by default two seconds) and buffersToWait of its buffers: a
// device that answers calls back once every buffer, so that is far more
// than a busy machine delays it.
constexpr std::chrono::milliseconds defaultLeastWait { 2000 };
constexpr int buffersToWait = 8;

// The devices of the given type, with one difference: a device that is
// stopped while it no longer answers (it does not call back within the
// wait) is never closed. It is stopped (its callback taken away under its
// own lock, which its audio thread does not hold while it waits in I/O) and
// let go of: it is kept, open, for the rest of the process. Opening it again
// (other channels, rate or buffer) opens a new device of the same name in
// its place. A device that answers is stopped, opened and closed exactly as
// the type's own. Each device counts its callbacks (on the audio thread, a
// count and nothing more). The type keeps its name and its devices' names,
// so that a stored audio setup chooses the same device.
std::unique_ptr<juce::AudioIODeviceType> closingOnlyAnsweringDevices (
    std::unique_ptr<juce::AudioIODeviceType> type, std::chrono::milliseconds leastWait = defaultLeastWait);

// Makes a manager's device types, as AudioDeviceManager::createAudioDeviceTypes.
using DeviceTypeMaker = std::function<void (juce::OwnedArray<juce::AudioIODeviceType>&)>;

// Gives the manager, in place of the device types it has, new ones made by
// makeTypes (by default the manager's own kinds) through
// closingOnlyAnsweringDevices. The device that is open (it has just been
// opened: it answers) is closed, and the same setup is opened again through
// the new types, with the same callbacks; what the manager stores of the
// setup stays as it was. Called on the message thread.
void closeOnlyAnsweringDevices (juce::AudioDeviceManager& devices, const DeviceTypeMaker& makeTypes = {},
                                std::chrono::milliseconds leastWait = defaultLeastWait);

// Whether the manager's open device still answers: it calls back again
// within the wait. Returns as soon as it does. With no device open and
// playing there is no audio thread to answer or to be stuck, and the answer
// is true at once; so it is for a device of a type that
// closingOnlyAnsweringDevices did not make, which counts no callbacks.
// Called on the message thread.
bool deviceAnswers (juce::AudioDeviceManager& devices, std::chrono::milliseconds leastWait = defaultLeastWait);

// How many devices this process has let go of. The library of such a device
// may still be in a call that never returns: a program that has let go of
// one ends without the exit steps that would meet it.
int devicesLetGo() noexcept;

// The device of a type's own inside one that closingOnlyAnsweringDevices
// made (nothing once it is let go of), or the device itself when it is of
// another type.
juce::AudioIODevice* deviceInside (juce::AudioIODevice* device) noexcept;
} // namespace zyp::standalone
