#pragma once

// What a process-wide set of meter settings needs beside its values:
//
// - the first load: the first processor of the process loads the set from
//   the settings store; any other constructed meanwhile waits until it has;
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

#include <mutex>
#include <utility>

namespace zyp::dsp
{
class SettingsGuard
{
public:
    // Runs load on the first call in the process; later calls return once
    // it has run.
    template <typename Load>
    void loadOnce (Load&& load)
    {
        std::call_once (loaded, std::forward<Load> (load));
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
    std::mutex derivation;
};
} // namespace zyp::dsp
