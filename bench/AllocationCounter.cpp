/*
 * Replaces the global operator new to count heap allocations on each thread: while any
 * AllocationCounter lives on a thread, each new there adds one, and count() gives the rise since
 * that counter was made.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local long allocations = 0;
thread_local int counting = 0;
} // namespace

namespace zyp::bench
{
AllocationCounter::AllocationCounter() noexcept : start (allocations) { ++counting; }
AllocationCounter::~AllocationCounter() { --counting; }
long AllocationCounter::count() const noexcept { return allocations - start; }
} // namespace zyp::bench

void* operator new (std::size_t size)
{
    if (counting > 0)
        ++allocations;

    // Asking for at least one byte keeps a zero-size request from getting null from malloc and
    // throwing.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
