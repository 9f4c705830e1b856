#pragma once

#include <atomic>
#include <type_traits>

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
    Relaxed& operator= (T v) noexcept
    {
        set (v);
        return *this;
    }
    operator T() const noexcept { return get(); }
};

// A value that is Relaxed<T> where it is shared between threads and a plain
// T where it is not, read and written alike.
template <typename T, bool shared>
using MaybeRelaxed = std::conditional_t<shared, Relaxed<T>, T>;

template <typename T>
T readValue (const T& v) noexcept { return v; }
template <typename T>
T readValue (const Relaxed<T>& v) noexcept { return v.get(); }
template <typename T, typename V>
void writeValue (T& x, V v) noexcept { x = (T) v; }
template <typename T, typename V>
void writeValue (Relaxed<T>& x, V v) noexcept { x.set ((T) v); }

// A read-out of a value derived from others of its owner (a settings set)
// whenever it is read, so that it always agrees with them.
template <typename Owner, typename T>
class ReadOut
{
public:
    using Derive = T (*) (const Owner&) noexcept;

    constexpr ReadOut (const Owner& ownerToUse, Derive deriveToUse) noexcept : owner (ownerToUse), derive (deriveToUse) {}

    T get() const noexcept { return derive (owner); }
    operator T() const noexcept { return get(); }

    ReadOut (const ReadOut&) = delete;
    ReadOut& operator= (const ReadOut&) = delete;

private:
    const Owner& owner;
    const Derive derive;
};
} // namespace zyp
