#pragma once

#include <atomic>

namespace zyp
{
// A value exchanged between threads without ordering: each read sees some
// whole value that was written. Used for settings that the message thread
// writes and the audio thread reads.
template <typename T>
struct Relaxed
{
    std::atomic<T> value;

    constexpr Relaxed (T initial = T()) noexcept : value (initial) {}
    T get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (T v) noexcept { value.store (v, std::memory_order_relaxed); }
    operator T() const noexcept { return get(); }
};
} // namespace zyp
