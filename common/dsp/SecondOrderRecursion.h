#pragma once

// The recursion that every second-order section runs, with its alternating
// anti-denormal offset, for one channel (T = double) or for two channels side
// by side in one vector register (T = DoublePair): each lane of a pair does
// exactly the arithmetic of the single-channel form.

namespace zyp::dsp
{
using DoublePair = double __attribute__ ((vector_size (16)));

template <typename T>
struct SecondOrderRecursion
{
    // c1 = a1/a0, c2 = a2/a0, c3 = b0/a0, c4 = b1/a0, c5 = b2/a0.
    T c1 {}, c2 {}, c3 {}, c4 {}, c5 {};
    T offset {};
    // x0 the newest input including the offset, x1 and x2 the previous ones;
    // y0 the last output; y1 (last output plus offset) and y2 feed back.
    T x0 {}, x1 {}, x2 {}, y0 {}, y1 {}, y2 {};

    // Flips the offset and takes the new input (x0 = x + offset).
    void takeInput (T x) noexcept
    {
        offset = -offset;
        x0 = x + offset;
    }

    T process (T x) noexcept
    {
        takeInput (x);
        return step();
    }

    // The recursion on the input that takeInput stored.
    T step() noexcept { return stepWith (*this); }

    // process and step with the coefficients of another recursion (a bank's
    // current section), on this one's history and offset.
    T processWith (const SecondOrderRecursion& k, T x) noexcept
    {
        takeInput (x);
        return stepWith (k);
    }

    T stepWith (const SecondOrderRecursion& k) noexcept
    {
        const T y = k.c3 * x0 + k.c4 * x1 + k.c5 * x2 - k.c1 * y1 - k.c2 * y2;
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y0 = y;
        y1 = y + offset;
        return y;
    }

    // Takes another section's coefficients and offset, keeping this history.
    template <typename Other>
    void takeCoefficients (const Other& other) noexcept
    {
        c1 = other.c1;
        c2 = other.c2;
        c3 = other.c3;
        c4 = other.c4;
        c5 = other.c5;
        offset = other.offset;
    }

    void clearHistory() noexcept { x0 = x1 = x2 = y0 = y1 = y2 = T {}; }
};

using Recursion = SecondOrderRecursion<double>;
using RecursionPair = SecondOrderRecursion<DoublePair>;

// Two recursions side by side, and back, field by field. Everything inlines,
// so that a loop can keep the pair in registers.
namespace detail
{
    template <typename F>
    [[gnu::always_inline]] inline void forEachField (F&& f)
    {
        f (&Recursion::c1, &RecursionPair::c1);
        f (&Recursion::c2, &RecursionPair::c2);
        f (&Recursion::c3, &RecursionPair::c3);
        f (&Recursion::c4, &RecursionPair::c4);
        f (&Recursion::c5, &RecursionPair::c5);
        f (&Recursion::offset, &RecursionPair::offset);
        f (&Recursion::x0, &RecursionPair::x0);
        f (&Recursion::x1, &RecursionPair::x1);
        f (&Recursion::x2, &RecursionPair::x2);
        f (&Recursion::y0, &RecursionPair::y0);
        f (&Recursion::y1, &RecursionPair::y1);
        f (&Recursion::y2, &RecursionPair::y2);
    }
} // namespace detail

// gcc applies the attribute of the lambdas below to their call operators and
// inlines them for it; clang applies it to their type, where it means nothing.
#if defined (__clang__)
 #pragma clang diagnostic push
 #pragma clang diagnostic ignored "-Wignored-attributes"
#endif

[[gnu::always_inline]] inline RecursionPair pairOf (const Recursion& a, const Recursion& b) noexcept
{
    RecursionPair p;
    detail::forEachField ([&] (auto single, auto pair) [[gnu::always_inline]] { p.*pair = DoublePair { a.*single, b.*single }; });
    return p;
}

[[gnu::always_inline]] inline Recursion laneOf (const RecursionPair& p, int lane) noexcept
{
    Recursion r;
    detail::forEachField ([&] (auto single, auto pair) [[gnu::always_inline]] { r.*single = (p.*pair)[lane]; });
    return r;
}

#if defined (__clang__)
 #pragma clang diagnostic pop
#endif
} // namespace zyp::dsp
