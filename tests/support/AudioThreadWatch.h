#pragma once

// A watch over one thread that a test makes its audio thread: what the code
// run there does that a real-time audio thread must not do.
//
// - Heap operations: malloc, calloc, realloc, free, posix_memalign,
//   aligned_alloc and memalign are replaced in the executable that links the
//   watch (they count, then hand over to glibc's allocator); operator new and
//   delete go through them.
// - Locks: the POSIX calls that wait for a mutex, a reader/writer lock, a
//   semaphore, a condition or a spin lock are counted by the address of what
//   they wait for, the calls that only try one apart from them; each hands
//   over to the C library's own function, looked up when the program starts.
// - System calls: a seccomp filter on the watched thread alone hands every
//   system call it makes to a supervisor thread, which counts it by number
//   and lets it go on.
//
// The executable exports its replacements, so the code of a plug-in module
// that the test opens with dlopen calls them too. Counting happens only on
// the watched thread, and only inside a WatchedSection; everything else,
// on every thread, just passes through. One WatchedThread at a time.
//
// Not for sanitizer builds: their runtimes replace the same functions.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zyp::test
{
// What the watched thread did inside its watched sections.
struct WatchFigures
{
    struct Lock
    {
        const void* object; // the mutex, lock, semaphore or condition waited for
        long count;
    };

    struct SystemCall
    {
        long number;
        long count;
    };

    long allocations = 0; // heap blocks taken or resized
    long releases = 0;    // heap blocks given back (free of a null pointer is none)
    long blockingLocks = 0;
    long tryLocks = 0;
    long systemCalls = 0;
    std::vector<Lock> locks;                    // the waiting ones, by object, most taken first
    std::vector<SystemCall> systemCallsByNumber; // most made first

    // How often the object was waited for.
    long locksOf (const void* object) const noexcept;

    // The waiting calls for any object but the one given (all of them for
    // none).
    long blockingLocksExcept (const void* object) const noexcept
    {
        return object == nullptr ? blockingLocks : blockingLocks - locksOf (object);
    }

    // The figures per block in one line, then the locks and system calls by
    // object and number, for a test's output. A callback lock given is
    // counted apart from the other blocking locks.
    std::string describePerBlock (long blocks, const void* callbackLock = nullptr) const;
};

// A thread whose work is watched, and the supervisor that answers its
// system calls. The filter stays on the thread for its whole life, so the
// thread is the object's own: work is handed to it with run().
class WatchedThread
{
public:
    // Starts the thread (and its filter, where the kernel offers it) and
    // finds out whether reading the monotonic clock makes a system call.
    WatchedThread();

    // Ends the thread, then its supervisor.
    ~WatchedThread();

    // Runs work on the watched thread; returns once it is done.
    void run (const std::function<void()>& work);

    // The figures of the sections watched since the last call.
    WatchFigures takeFigures();

    // False where the kernel lets no thread hand its system calls to a
    // supervisor; systemCallNote() says why.
    bool watchesSystemCalls() const noexcept;

    // Why system calls are not watched, or which one is not counted (a read
    // of the monotonic clock that makes a system call on this machine);
    // empty when every call is counted.
    const std::string& systemCallNote() const noexcept { return note; }

private:
    void threadMain();
    void superviseSystemCalls();
    bool installFilter();
    void leaveOutClockReads();

    std::thread supervisor, thread;
    std::string note;

    std::mutex mutex;
    std::condition_variable changed;
    bool started = false, stopping = false;
    const std::function<void()>* job = nullptr;

    WatchedThread (const WatchedThread&) = delete;
    WatchedThread& operator= (const WatchedThread&) = delete;
};

// Counts what the watched thread does while it lives (on that thread only).
class WatchedSection
{
public:
    WatchedSection() noexcept;
    ~WatchedSection();

    WatchedSection (const WatchedSection&) = delete;
    WatchedSection& operator= (const WatchedSection&) = delete;
};
} // namespace zyp::test
