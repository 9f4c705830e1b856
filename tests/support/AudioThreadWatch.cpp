#include "AudioThreadWatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include <dlfcn.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// glibc's own allocator, under the names it exports for replacements to
// hand over to.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);
void* __libc_memalign (size_t, size_t);
}

namespace
{
//==============================================================================
// What the watched thread counts itself. Only that thread writes it, inside
// its sections; the test reads it between runs (after the hand-over in
// WatchedThread::run). Nothing here allocates or locks.
constexpr int maxLocks = 64;

struct LockEntry
{
    const void* object;
    long count;
};

struct ThreadCounts
{
    long allocations;
    long releases;
    long tryLocks;
    int numLocks;
    LockEntry locks[maxLocks]; // beyond maxLocks objects, the rest count under nullptr in the last entry
};

ThreadCounts counts {};

// True on the watched thread inside a section: the replacements count.
thread_local bool countingHere = false;
thread_local bool isWatchedThread = false;

void noteAllocation() noexcept
{
    if (countingHere)
        ++counts.allocations;
}

void noteRelease (const void* block) noexcept
{
    if (countingHere && block != nullptr)
        ++counts.releases;
}

void noteBlockingLock (const void* object) noexcept
{
    if (! countingHere)
        return;

    for (int i = 0; i < counts.numLocks; ++i)
    {
        if (counts.locks[i].object == object)
        {
            ++counts.locks[i].count;
            return;
        }
    }

    if (counts.numLocks == maxLocks)
    {
        counts.locks[maxLocks - 1].object = nullptr;
        ++counts.locks[maxLocks - 1].count;
        return;
    }

    counts.locks[counts.numLocks++] = { object, 1 };
}

void noteTryLock (const void*) noexcept
{
    if (countingHere)
        ++counts.tryLocks;
}

//==============================================================================
// What the supervisor counts: the system calls the watched thread makes
// while it is inside a section. The thread waits while its call is
// answered, so the flag it set before the call is exact.
constexpr long maxCallNumber = 1024; // numbers at or above count in the last slot
constexpr int pendingListener = -2;

std::atomic<bool> watching { false };
std::atomic<long> systemCalls[maxCallNumber + 1] {};
std::atomic<long> leftOutCall { -1 };
std::atomic<pid_t> watchedTid { 0 };
std::atomic<int> listenerFd { pendingListener };
std::atomic<bool> watchedThreadEnded { false };

void resetCounts() noexcept
{
    counts = {};
    for (auto& c : systemCalls)
        c.store (0, std::memory_order_relaxed);
}

//==============================================================================
// A function of the C library that a replacement hands over to: the next
// definition after the executable's, looked up at start-up (and at its
// first call, where that comes before). Constant-initialised, so it is
// usable before any constructor runs.
struct Next
{
    const char* name;
    std::atomic<void*> function;

    void* get() noexcept
    {
        auto* f = function.load (std::memory_order_relaxed);
        if (f == nullptr)
        {
            f = ::dlsym (RTLD_NEXT, name);
            if (f == nullptr)
            {
                std::fprintf (stderr, "AudioThreadWatch: no %s after the executable's\n", name);
                std::abort();
            }
            function.store (f, std::memory_order_relaxed);
        }
        return f;
    }
};

} // namespace

//==============================================================================
// The replacements. Exported from the executable (see the watch's link
// options), so that the modules it opens bind to them as well.
#define ZYP_WATCHED extern "C" __attribute__ ((visibility ("default")))

ZYP_WATCHED void* malloc (size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

ZYP_WATCHED void* calloc (size_t count, size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

ZYP_WATCHED void* realloc (void* block, size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc (block, size);
}

ZYP_WATCHED void free (void* block) noexcept
{
    noteRelease (block);
    __libc_free (block);
}

ZYP_WATCHED void* memalign (size_t alignment, size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

ZYP_WATCHED void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

ZYP_WATCHED int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    if (alignment == 0 || alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    noteAllocation();
    const int savedErrno = errno;
    void* block = __libc_memalign (alignment, size);
    errno = savedErrno;
    if (block == nullptr)
        return ENOMEM;

    *result = block;
    return 0;
}

// A replaced locking function: counts the call by the object it waits for
// (a try as a try), then hands it to the C library's own. The calls that
// are cancellation points are the ones the C library does not declare
// noexcept.
#define ZYP_LOCK(fn, note, object, parameters, arguments, ...) \
    namespace \
    { \
    Next next_##fn { #fn, { nullptr } }; \
    __attribute__ ((constructor)) void resolve_##fn() { next_##fn.get(); } \
    } \
    ZYP_WATCHED int fn parameters __VA_ARGS__ \
    { \
        note ((const void*) object); \
        return reinterpret_cast<decltype (&::fn)> (next_##fn.get()) arguments; \
    }

ZYP_LOCK (pthread_mutex_lock, noteBlockingLock, m, (pthread_mutex_t* m), (m), noexcept)
ZYP_LOCK (pthread_mutex_timedlock, noteBlockingLock, m, (pthread_mutex_t* m, const timespec* t), (m, t), noexcept)
ZYP_LOCK (pthread_mutex_clocklock, noteBlockingLock, m, (pthread_mutex_t* m, clockid_t c, const timespec* t), (m, c, t), noexcept)
ZYP_LOCK (pthread_mutex_trylock, noteTryLock, m, (pthread_mutex_t* m), (m), noexcept)
ZYP_LOCK (pthread_rwlock_rdlock, noteBlockingLock, l, (pthread_rwlock_t* l), (l), noexcept)
ZYP_LOCK (pthread_rwlock_wrlock, noteBlockingLock, l, (pthread_rwlock_t* l), (l), noexcept)
ZYP_LOCK (pthread_rwlock_timedrdlock, noteBlockingLock, l, (pthread_rwlock_t* l, const timespec* t), (l, t), noexcept)
ZYP_LOCK (pthread_rwlock_timedwrlock, noteBlockingLock, l, (pthread_rwlock_t* l, const timespec* t), (l, t), noexcept)
ZYP_LOCK (pthread_rwlock_clockrdlock, noteBlockingLock, l, (pthread_rwlock_t* l, clockid_t c, const timespec* t), (l, c, t), noexcept)
ZYP_LOCK (pthread_rwlock_clockwrlock, noteBlockingLock, l, (pthread_rwlock_t* l, clockid_t c, const timespec* t), (l, c, t), noexcept)
ZYP_LOCK (pthread_rwlock_tryrdlock, noteTryLock, l, (pthread_rwlock_t* l), (l), noexcept)
ZYP_LOCK (pthread_rwlock_trywrlock, noteTryLock, l, (pthread_rwlock_t* l), (l), noexcept)
ZYP_LOCK (sem_wait, noteBlockingLock, s, (sem_t* s), (s))
ZYP_LOCK (sem_timedwait, noteBlockingLock, s, (sem_t* s, const timespec* t), (s, t))
ZYP_LOCK (sem_clockwait, noteBlockingLock, s, (sem_t* s, clockid_t c, const timespec* t), (s, c, t))
ZYP_LOCK (sem_trywait, noteTryLock, s, (sem_t* s), (s), noexcept)
ZYP_LOCK (pthread_cond_wait, noteBlockingLock, w, (pthread_cond_t* w, pthread_mutex_t* m), (w, m))
ZYP_LOCK (pthread_cond_timedwait, noteBlockingLock, w, (pthread_cond_t* w, pthread_mutex_t* m, const timespec* t), (w, m, t))
ZYP_LOCK (pthread_cond_clockwait, noteBlockingLock, w, (pthread_cond_t* w, pthread_mutex_t* m, clockid_t c, const timespec* t), (w, m, c, t))
ZYP_LOCK (pthread_spin_lock, noteBlockingLock, l, (pthread_spinlock_t* l), (l), noexcept)
ZYP_LOCK (pthread_spin_trylock, noteTryLock, l, (pthread_spinlock_t* l), (l), noexcept)
#undef ZYP_LOCK

#undef ZYP_WATCHED

//==============================================================================
namespace zyp::test
{
long WatchFigures::locksOf (const void* object) const noexcept
{
    for (const auto& lock : locks)
        if (lock.object == object)
            return lock.count;
    return 0;
}

std::string WatchFigures::describePerBlock (long blocks, const void* callbackLock) const
{
    const double n = (double) std::max (blocks, 1L);
    char line[320];
    std::snprintf (line, sizeof line,
                   "per block (%ld blocks): %.2f allocations, %.2f releases, %.2f blocking locks%s, %.2f try-locks, %.2f system calls",
                   blocks, (double) allocations / n, (double) releases / n, (double) blockingLocksExcept (callbackLock) / n,
                   callbackLock != nullptr ? " besides the callback lock" : "", (double) tryLocks / n, (double) systemCalls / n);
    std::string text = line;

    for (const auto& lock : locks)
    {
        std::snprintf (line, sizeof line, "\n    lock %p%s: %.2f per block", lock.object,
                       lock.object == callbackLock ? " (the callback lock)" : "", (double) lock.count / n);
        text += line;
    }
    for (const auto& call : systemCallsByNumber)
    {
        std::snprintf (line, sizeof line, "\n    system call %ld: %.2f per block", call.number, (double) call.count / n);
        text += line;
    }
    return text;
}

//==============================================================================
WatchedSection::WatchedSection() noexcept
{
    if (isWatchedThread)
    {
        watching.store (true, std::memory_order_seq_cst);
        countingHere = true;
    }
}

WatchedSection::~WatchedSection()
{
    if (isWatchedThread)
    {
        countingHere = false;
        watching.store (false, std::memory_order_seq_cst);
    }
}

//==============================================================================
WatchedThread::WatchedThread()
{
    resetCounts();
    leftOutCall = -1;
    watchedThreadEnded = false;
    listenerFd = pendingListener;

    supervisor = std::thread ([this] { superviseSystemCalls(); });
    thread = std::thread ([this] { threadMain(); });

    std::unique_lock<std::mutex> lock (mutex);
    changed.wait (lock, [this] { return started; });
}

WatchedThread::~WatchedThread()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    changed.notify_all();
    thread.join();

    // Every call the thread made has been answered once it is gone.
    watchedThreadEnded = true;
    supervisor.join();
}

bool WatchedThread::watchesSystemCalls() const noexcept
{
    return listenerFd.load() >= 0;
}

void WatchedThread::run (const std::function<void()>& work)
{
    std::unique_lock<std::mutex> lock (mutex);
    job = &work;
    changed.notify_all();
    changed.wait (lock, [this] { return job == nullptr; });
}

WatchFigures WatchedThread::takeFigures()
{
    const std::lock_guard<std::mutex> lock (mutex); // the thread is between jobs

    WatchFigures f;
    f.allocations = counts.allocations;
    f.releases = counts.releases;
    f.tryLocks = counts.tryLocks;
    for (int i = 0; i < counts.numLocks; ++i)
    {
        f.locks.push_back ({ counts.locks[i].object, counts.locks[i].count });
        f.blockingLocks += counts.locks[i].count;
    }
    std::stable_sort (f.locks.begin(), f.locks.end(), [] (const auto& a, const auto& b) { return a.count > b.count; });

    for (long number = 0; number <= maxCallNumber; ++number)
    {
        if (const long n = systemCalls[number].load (std::memory_order_relaxed); n > 0)
        {
            f.systemCalls += n;
            f.systemCallsByNumber.push_back ({ number, n });
        }
    }
    std::stable_sort (f.systemCallsByNumber.begin(), f.systemCallsByNumber.end(),
                      [] (const auto& a, const auto& b) { return a.count > b.count; });

    resetCounts();
    return f;
}

void WatchedThread::threadMain()
{
    isWatchedThread = true;
    watchedTid = ::gettid();

    if (installFilter())
        leaveOutClockReads();

    std::unique_lock<std::mutex> lock (mutex);
    started = true;
    changed.notify_all();

    for (;;)
    {
        changed.wait (lock, [this] { return job != nullptr || stopping; });
        if (job == nullptr)
            break;

        lock.unlock();
        (*job)();
        lock.lock();
        job = nullptr;
        changed.notify_all();
    }
}

// This thread, and only this one (no TSYNC), hands every system call it
// makes from now on to the listener. Until the supervisor has the
// listener, the thread makes no call.
bool WatchedThread::installFilter()
{
    sock_filter everyCall[] = { BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF) };
    sock_fprog program { (unsigned short) std::size (everyCall), everyCall };

    const auto fail = [this] (const char* step)
    {
        note = std::string ("system calls are not watched: ") + step + " failed (" + std::strerror (errno)
               + "); this kernel lets no thread hand its system calls to a supervisor (seccomp user notification)";
        listenerFd = -1;
        return false;
    };

    if (::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return fail ("prctl (PR_SET_NO_NEW_PRIVS)");

    const long fd = ::syscall (SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
    if (fd < 0)
        return fail ("seccomp (SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER)");

    listenerFd = (int) fd;
    return true;
}

// A read of the monotonic clock (what JUCE's high-resolution counter does)
// is served by the vDSO without a system call where the clock source allows
// it; where it does not, that call is left out of the count.
void WatchedThread::leaveOutClockReads()
{
    {
        const WatchedSection section;
        timespec now {};
        ::clock_gettime (CLOCK_MONOTONIC, &now);
    }

    for (long number = 0; number < maxCallNumber; ++number)
    {
        if (systemCalls[number].load() > 0)
        {
            leftOutCall = number;
            note = "reading the monotonic clock makes a system call on this machine (its clock source has no vDSO "
                   "read): system call "
                   + std::to_string (number) + " is not counted";
        }
    }

    resetCounts();
}

// Answers every call of the watched thread (it goes on as if unwatched) and
// counts those made inside a section. Runs until the thread has ended.
void WatchedThread::superviseSystemCalls()
{
    int fd;
    while ((fd = listenerFd.load()) == pendingListener)
        std::this_thread::yield();

    if (fd < 0)
        return;

    for (;;)
    {
        pollfd p { fd, POLLIN, 0 };
        const int ready = ::poll (&p, 1, 50);
        if (ready < 0 && errno != EINTR)
            break;

        if (ready > 0 && (p.revents & POLLIN) != 0)
        {
            seccomp_notif request;
            std::memset (&request, 0, sizeof request);
            if (::ioctl (fd, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0)
                continue; // interrupted, or the caller went away

            const long number = request.data.nr;
            if ((pid_t) request.pid == watchedTid.load() && watching.load() && number != leftOutCall.load())
                systemCalls[std::clamp (number, 0L, maxCallNumber)].fetch_add (1, std::memory_order_relaxed);

            seccomp_notif_resp response;
            std::memset (&response, 0, sizeof response);
            response.id = request.id;
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ::ioctl (fd, SECCOMP_IOCTL_NOTIF_SEND, &response);
            continue;
        }

        // The filter is gone with its thread (kernels that say so), or the
        // thread has been joined (every kernel).
        if ((ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) || watchedThreadEnded.load())
            break;
    }

    ::close (fd);
}
} // namespace zyp::test
