// A module that makes every call the audio-thread watch counts, once each,
// for the watch's own test: a module's calls must count as the executable's.

#include "WatchProbe.h"

#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>

#include <cstdlib>
#include <ctime>
#include <iterator>

namespace
{
using zyp::test::WatchProbe;

// Keeps the compiler from taking out a pair of calls that cancel out.
void* volatile sink = nullptr;

// Each probe that locks this mutex unlocks it again before returning, so the next probe's blocking
// call finds it free and never waits.
pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_rwlock_t rwlock = PTHREAD_RWLOCK_INITIALIZER;
pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
// The semaphore and the spin lock have no static initialiser; the probes that use them initialise
// and destroy them inside their own run.
sem_t semaphore;
pthread_spinlock_t spinLock;

// A deadline ten seconds away (the locks are free) and one long past.
timespec later (clockid_t clock)
{
    // The deadline is taken on the clock the caller names, because the timed calls read it against
    // CLOCK_REALTIME and the clock calls against the clock they are given.
    timespec t {};
    clock_gettime (clock, &t);
    t.tv_sec += 10;
    return t;
}

// Zero seconds on either clock lies long past, so a wait given this deadline times out at once.
const timespec past {};

template <typename Free>
const void* allocated (void* block, Free&& release)
{
    // The block goes through the volatile sink before it is freed, so the allocation cannot be
    // dropped. The probe returns nullptr because an allocation touches no lock, which is why these
    // rows expect no locks of the object.
    sink = block;
    release (sink);
    return nullptr;
}

// The columns after each lambda are allocations, releases, blocking locks, try locks and blocking
// locks of the returned object. For example, the realloc probe counts two allocations (the malloc
// and the realloc) against one release.
const WatchProbe probes[] = {
    { "malloc", [] { return allocated (std::malloc (64), std::free); }, 1, 1, 0, 0, 0 },
    { "calloc", [] { return allocated (std::calloc (4, 16), std::free); }, 1, 1, 0, 0, 0 },
    { "realloc", [] { return allocated (std::realloc (std::malloc (16), 4096), std::free); }, 2, 1, 0, 0, 0 },
    { "memalign", [] { return allocated (::memalign (64, 100), std::free); }, 1, 1, 0, 0, 0 },
    { "aligned_alloc", [] { return allocated (std::aligned_alloc (64, 128), std::free); }, 1, 1, 0, 0, 0 },
    { "posix_memalign", []
      {
          void* block = nullptr;
          // The block goes through allocated only when posix_memalign reports success with zero.
          return ::posix_memalign (&block, 64, 100) == 0 ? allocated (block, std::free) : nullptr;
      }, 1, 1, 0, 0, 0 },
    { "operator new", [] { return allocated (new int[16], [] (void* p) { delete[] static_cast<int*> (p); }); }, 1, 1, 0, 0, 0 },
    { "pthread_mutex_lock", []
      {
          // One blocking lock, taken on the object this probe returns, gives the counts 1 and 1.
          pthread_mutex_lock (&mutex);
          pthread_mutex_unlock (&mutex);
          return (const void*) &mutex;
      }, 0, 0, 1, 0, 1 },
    { "pthread_mutex_timedlock", []
      {
          const auto deadline = later (CLOCK_REALTIME);
          pthread_mutex_timedlock (&mutex, &deadline);
          pthread_mutex_unlock (&mutex);
          return (const void*) &mutex;
      }, 0, 0, 1, 0, 1 },
    { "pthread_mutex_clocklock", []
      {
          const auto deadline = later (CLOCK_MONOTONIC);
          pthread_mutex_clocklock (&mutex, CLOCK_MONOTONIC, &deadline);
          pthread_mutex_unlock (&mutex);
          return (const void*) &mutex;
      }, 0, 0, 1, 0, 1 },
    { "pthread_mutex_trylock", []
      {
          // A try lock counts in its own column, so this probe has no blocking lock, and so none
          // of its object.
          if (pthread_mutex_trylock (&mutex) == 0)
              pthread_mutex_unlock (&mutex);
          return (const void*) &mutex;
      }, 0, 0, 0, 1, 0 },
    { "pthread_rwlock_rdlock", []
      {
          pthread_rwlock_rdlock (&rwlock);
          pthread_rwlock_unlock (&rwlock);
          return (const void*) &rwlock;
      }, 0, 0, 1, 0, 1 },
    { "pthread_rwlock_wrlock", []
      {
          pthread_rwlock_wrlock (&rwlock);
          pthread_rwlock_unlock (&rwlock);
          return (const void*) &rwlock;
      }, 0, 0, 1, 0, 1 },
    { "pthread_rwlock_timedrdlock and timedwrlock", []
      {
          const auto deadline = later (CLOCK_REALTIME);
          pthread_rwlock_timedrdlock (&rwlock, &deadline);
          pthread_rwlock_unlock (&rwlock);
          pthread_rwlock_timedwrlock (&rwlock, &deadline);
          pthread_rwlock_unlock (&rwlock);
          return (const void*) &rwlock;
      }, 0, 0, 2, 0, 2 },
    { "pthread_rwlock_clockrdlock and clockwrlock", []
      {
          const auto deadline = later (CLOCK_MONOTONIC);
          pthread_rwlock_clockrdlock (&rwlock, CLOCK_MONOTONIC, &deadline);
          pthread_rwlock_unlock (&rwlock);
          pthread_rwlock_clockwrlock (&rwlock, CLOCK_MONOTONIC, &deadline);
          pthread_rwlock_unlock (&rwlock);
          return (const void*) &rwlock;
      }, 0, 0, 2, 0, 2 },
    { "pthread_rwlock_tryrdlock and trywrlock", []
      {
          if (pthread_rwlock_tryrdlock (&rwlock) == 0)
              pthread_rwlock_unlock (&rwlock);
          if (pthread_rwlock_trywrlock (&rwlock) == 0)
              pthread_rwlock_unlock (&rwlock);
          return (const void*) &rwlock;
      }, 0, 0, 0, 2, 0 },
    { "sem_wait, sem_timedwait and sem_clockwait", []
      {
          // The count starts at 3, so each of the three waits finds a unit free and none blocks.
          // All three count as blocking locks of the semaphore.
          sem_init (&semaphore, 0, 3);
          sem_wait (&semaphore);
          const auto realtime = later (CLOCK_REALTIME), monotonic = later (CLOCK_MONOTONIC);
          sem_timedwait (&semaphore, &realtime);
          sem_clockwait (&semaphore, CLOCK_MONOTONIC, &monotonic);
          sem_destroy (&semaphore);
          return (const void*) &semaphore;
      }, 0, 0, 3, 0, 3 },
    { "sem_trywait", []
      {
          // A count of 1 lets the try wait succeed.
          sem_init (&semaphore, 0, 1);
          sem_trywait (&semaphore);
          sem_destroy (&semaphore);
          return (const void*) &semaphore;
      }, 0, 0, 0, 1, 0 },
    // The mutex is locked first; a deadline long past ends the wait at once.
    { "pthread_cond_timedwait and clockwait", []
      {
          // The mutex lock and the two condition waits make three blocking locks. Only the two
          // waits are of the condition this probe returns.
          pthread_mutex_lock (&mutex);
          pthread_cond_timedwait (&condition, &mutex, &past);
          pthread_cond_clockwait (&condition, &mutex, CLOCK_MONOTONIC, &past);
          pthread_mutex_unlock (&mutex);
          return (const void*) &condition;
      }, 0, 0, 3, 0, 2 },
    { "pthread_spin_lock and trylock", []
      {
          // The spin lock counts as one blocking lock of the object and the trylock as one try
          // lock.
          pthread_spin_init (&spinLock, PTHREAD_PROCESS_PRIVATE);
          pthread_spin_lock (&spinLock);
          pthread_spin_unlock (&spinLock);
          if (pthread_spin_trylock (&spinLock) == 0)
              pthread_spin_unlock (&spinLock);
          pthread_spin_destroy (&spinLock);
          return (const void*) &spinLock;
      }, 0, 0, 1, 1, 1 },
};
} // namespace

// C linkage and default visibility keep the name unmangled and exported from the module. The table
// is static, so the pointer stays valid while the module is loaded.
extern "C" __attribute__ ((visibility ("default"))) const WatchProbe* zypWatchProbes (int* count)
{
    *count = (int) std::size (probes);
    return probes;
}
