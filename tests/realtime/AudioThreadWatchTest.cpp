// The audio-thread watch itself (AudioThreadWatch.h): what it counts, and
// that it counts only on the watched thread, only inside a section, and the
// calls of a module the test opens as well as the executable's own.

#include "AudioThreadWatch.h"
#include "WatchProbe.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <iostream>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using zyp::test::WatchedSection;
using zyp::test::WatchedThread;
using zyp::test::WatchFigures;

namespace
{
class AudioThreadWatch : public ::testing::Test
{
protected:
    // Runs work on the watched thread and takes what it counted.
    WatchFigures watch (const std::function<void()>& work)
    {
        watched.run (work);
        return watched.takeFigures();
    }

    WatchedThread watched;
};
} // namespace

// Every replaced function, called from inside a module opened as a plug-in
// is (dlopen, its own symbols kept local): each counts once, as what it is.
TEST_F (AudioThreadWatch, CountsTheCallsOfAModuleItOpens)
{
    void* module = ::dlopen (ZYP_WATCH_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << ::dlerror();
    auto* table = reinterpret_cast<zyp::test::WatchProbeTable*> (::dlsym (module, "zypWatchProbes"));
    ASSERT_NE (table, nullptr);
    int count = 0;
    const auto* probes = table (&count);

    for (int i = 0; i < count; ++i)
    {
        const auto& probe = probes[i];
        SCOPED_TRACE (probe.name);
        const void* object = nullptr;

        // Once unwatched first: the module's first call of a function binds it.
        const auto f = watch ([&]
        {
            probe.run();
            const WatchedSection section;
            object = probe.run();
        });

        EXPECT_EQ (f.allocations, probe.allocations);
        EXPECT_EQ (f.releases, probe.releases);
        EXPECT_EQ (f.blockingLocks, probe.blockingLocks);
        EXPECT_EQ (f.tryLocks, probe.tryLocks);
        EXPECT_EQ (f.locksOf (object), probe.locksOfObject);
    }

    ::dlclose (module);
}

// While the watched thread is in a section, another thread allocates and
// locks: only the watched thread's own calls count, and only in the section.
TEST_F (AudioThreadWatch, CountsOnlyTheWatchedThreadInsideASection)
{
    juce::CriticalSection criticalSection;
    std::mutex mutex;
    void* volatile block = nullptr;
    std::atomic<int> step { 0 };

    std::thread other ([&]
    {
        while (step.load() != 1)
            std::this_thread::yield();

        {
            const juce::ScopedLock lock (criticalSection);
            std::free (std::malloc (100));
        }
        step = 2;
    });

    const auto f = watch ([&]
    {
        std::free (std::malloc (100));
        {
            const WatchedSection section;
            step = 1;
            while (step.load() != 2) {} // waits without a call of its own

            block = new double[64];
            delete[] static_cast<double*> (block);
            const juce::ScopedLock lock (criticalSection);
            const juce::ScopedTryLock tryLock (criticalSection);
            if (mutex.try_lock())
                mutex.unlock();
        }
        std::free (std::malloc (100));
    });
    other.join();

    EXPECT_EQ (f.allocations, 1);
    EXPECT_EQ (f.releases, 1);
    EXPECT_EQ (f.blockingLocks, 1);
    EXPECT_EQ (f.locksOf (&criticalSection), 1) << "a CriticalSection counts under its own address";
    EXPECT_EQ (f.tryLocks, 2);
}

TEST_F (AudioThreadWatch, CountsSystemCallsByNumberInsideASection)
{
    if (! watched.watchesSystemCalls())
        GTEST_SKIP() << watched.systemCallNote();

    const auto f = watch ([]
    {
        ::syscall (SYS_getppid);
        {
            const WatchedSection section;
            ::syscall (SYS_getppid);
            ::syscall (SYS_getppid);
            ::syscall (SYS_getpid);
        }
        ::syscall (SYS_getpid);
    });

    EXPECT_EQ (f.systemCalls, 3);
    const std::vector<std::pair<long, long>> expected { { SYS_getppid, 2 }, { SYS_getpid, 1 } };
    std::vector<std::pair<long, long>> counted;
    for (const auto& call : f.systemCallsByNumber)
        counted.push_back ({ call.number, call.count });
    EXPECT_EQ (counted, expected);
}

// The block stamp and the display read JUCE's high-resolution counter; where
// the clock source makes that a system call, the watch leaves it out.
TEST_F (AudioThreadWatch, ReadingJucesClockCountsNoSystemCall)
{
    if (! watched.watchesSystemCalls())
        GTEST_SKIP() << watched.systemCallNote();
    if (! watched.systemCallNote().empty())
        std::cout << watched.systemCallNote() << std::endl;

    const auto f = watch ([]
    {
        const WatchedSection section;
        for (int i = 0; i < 100; ++i)
            juce::Time::getMillisecondCounterHiRes();
    });

    EXPECT_EQ (f.systemCalls, 0) << f.describePerBlock (1);
}
