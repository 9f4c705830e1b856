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
// - the generation: every instance derives its own working values (its
//   oversampling, coefficients, hold samples, needle model) from the stored
//   values of the set, on its audio thread at the start of a block. A
//   thread that changes the set writes it in a writing section (lock()):
//   writers wait for each other, and the generation is odd while one
//   writes and grows past the old one when it is done. An audio thread
//   never waits and takes no lock: it reads the generation, the values it
//   derives from, and the generation again (take()), and derives only from
//   values that no writer touched in between; while a writer is at work it
//   leaves its catch-up to the next block.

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

    // A writing section: waits for any other writer (never for an audio
    // thread); while it lives the generation is odd, and it ends with a new
    // one.
    class Writing
    {
    public:
        // Odd, before any value is written (an acquiring step: no write of
        // the section comes before it).
        explicit Writing (SettingsGuard& g) : guard (g), writers (g.writers)
        {
            guard.generation.fetch_add (1, std::memory_order_acquire);
        }

        ~Writing() { guard.generation.fetch_add (1, std::memory_order_release); }

        Writing (const Writing&) = delete;
        Writing& operator= (const Writing&) = delete;

    private:
        SettingsGuard& guard;
        const std::lock_guard<std::mutex> writers;
    };

    [[nodiscard]] Writing lock() { return Writing (*this); }

    // The generation an instance has taken nothing of yet.
    static constexpr std::uint64_t noGeneration = ~std::uint64_t { 0 };

    // An instance's catch-up (audio thread; never waits): when the
    // generation has moved on from taken and no writer is at work, read ()
    // gives the values to derive from; when no writer began meanwhile,
    // derive (values) runs, taken becomes the generation and the result is
    // true. Otherwise nothing happens (the next block tries again).
    template <typename Read, typename Derive>
    bool take (std::uint64_t& taken, Read&& read, Derive&& derive) noexcept
    {
        const auto now = generation.load (std::memory_order_acquire);
        if (now == taken || (now & 1) != 0)
            return false;

        // The second read a step that changes nothing but releases the reads
        // before it: a writer that began after it sees them done (no fence:
        // the sanitizers know only ordered steps on the atomic itself).
        const auto values = read();
        if (generation.fetch_add (0, std::memory_order_acq_rel) != now)
            return false;

        derive (values);
        taken = now;
        return true;
    }

private:
    std::once_flag loaded;
    std::atomic<bool> storedValuesRead { true };
    std::atomic<std::uint64_t> changed { 0 };
    std::mutex writers;
    std::atomic<std::uint64_t> generation { 0 };
};
} // namespace zyp::dsp
