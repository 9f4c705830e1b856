#pragma once

// Calls that the audio-thread watch must see, made by a module of their own
// (WatchProbe.cpp, opened with dlopen): what each counts as. The module's
// zypWatchProbes gives the table.

namespace zyp::test
{
struct WatchProbe
{
    const char* name;
    // Makes the calls; returns the object it waits for or tries, or nullptr.
    const void* (*run)();
    long allocations, releases, blockingLocks, tryLocks;
    long locksOfObject; // of the blocking locks, those of the object run returns
};

// The module's table of probes and their number.
using WatchProbeTable = const WatchProbe* (int* count);
} // namespace zyp::test
