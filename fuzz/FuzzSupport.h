#pragma once

// What the fuzz targets share: a process set up as a host would run a meter
// (JUCE's message thread, no X server, settings in a private folder that is
// removed at the end), and the check that stops a run with a report.

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

// A broken promise is a crash for libFuzzer: it keeps the input.
#define ZYP_FUZZ_CHECK(condition)                                                              \
    do                                                                                         \
    {                                                                                          \
        if (! (condition))                                                                     \
        {                                                                                      \
            std::fprintf (stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace zyp::fuzz
{
// Call once, from LLVMFuzzerInitialize, before any meter exists. The objects
// it makes live until the process ends.
inline void setUpProcess()
{
    ::setenv ("DISPLAY", ":", 1);

    // In memory where the machine offers it: the targets write files for
    // every input, and a disk's sync of each would slow them down.
    static juce::File folder;
    const juce::File memory ("/dev/shm");
    const auto parent = memory.isDirectory() && memory.hasWriteAccess() ? memory : juce::File::getSpecialLocation (juce::File::tempDirectory);
    folder = parent.getNonexistentChildFile ("zyp-fuzz-config", {}, false);
    folder.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    std::atexit ([] { folder.deleteRecursively(); });

    static auto* const initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
}
} // namespace zyp::fuzz
