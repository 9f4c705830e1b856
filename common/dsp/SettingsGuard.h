#pragma once

// What a process-wide set of meter settings needs beside its values:
//
// - the first load: the first processor of the process loads the set from
//   the settings store; any other constructed meanwhile waits until it has;
// - what a save of the whole set may write. A load that could not read the
//   stored values (the file is there but unreadable) leaves the set at its
//   defaults, which are not the user's values: saving them would write the
//   defaults over the user's settings. So after such a load a save writes
//   only the settings changed in this process since, and the store merges
//   them into the stored values (or leaves the file alone while it still
//   cannot be read). After a load that read the values, or found none, the
//   set is the user's and a save writes it whole;
// - the derivation lock: values derived from a setting and from the
//   effective rate of one instance (coefficients, hold samples) are written
//   by the message thread, which stores a setting and derives from it, and
//   by an audio thread, whose instance catches up with a change made
//   through another one. Each of these works under the lock, so that none
//   derives from values another is half-way through changing. The message
//   thread waits for it; the audio thread only tries it and, when it is
//   busy, catches up at its next block.
//
// Lock order: an instance's callback lock before the derivation lock; the
// derivation lock is never held while waiting for anything else.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace zyp::dsp
{
class SettingsGuard
{
public:
    // Runs load on the first call in the process; later calls return once
    // it has run. load returns false when it could not read the stored
    // values (see saves).
    template <typename Load>
    void loadOnce (Load&& load)
    {
        std::call_once (loaded, [&]
        {
            storedValuesRead = std::forward<Load> (load)();
            changed = 0; // what the load itself set is no change
        });
    }

    // A setting (by its index, 0..63) was changed.
    void noteChange (int index) noexcept
    {
        if (index >= 0 && index < 64)
            changed.fetch_or (std::uint64_t { 1 } << index);
    }

    // Whether a save of the whole set writes this setting: every one after
    // a load that read the stored values; only one changed since in this
    // process after a load that could not.
    bool saves (int index) const noexcept
    {
        return storedValuesRead || (index >= 0 && index < 64 && (changed.load() & (std::uint64_t { 1 } << index)) != 0);
    }

    // The derivation lock, waited for (message thread).
    [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex> (derivation); }

    // Runs work under the derivation lock when it is free now; false when
    // another thread holds it (audio thread: never waits).
    template <typename Work>
    bool tryWith (Work&& work) noexcept
    {
        const std::unique_lock<std::mutex> held (derivation, std::try_to_lock);
        if (! held.owns_lock())
            return false;

        work();
        return true;
    }

private:
    std::once_flag loaded;
    std::atomic<bool> storedValuesRead { true };
    std::atomic<std::uint64_t> changed { 0 };
    std::mutex derivation;
};
} // namespace zyp::dsp
