#pragma once

// Counts the heap allocations made on the counting thread while an
// AllocationCounter is alive (operator new is replaced in this benchmark).

namespace zyp::bench
{
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();
    long count() const noexcept;

private:
    long start;
};
} // namespace zyp::bench
