#pragma once

// Rules the meter settings share: the replacements of the hold-time steps
// (and of the PPM return-time steps) by the times the scales print.

#include <cstddef>

namespace zyp::dsp
{
// x replaced by the right column of the first row whose left column equals
// it exactly (as single-precision values); unchanged when no row matches.
template <std::size_t rows>
constexpr float snapStep (float x, const float (&table)[rows][2]) noexcept
{
    for (const auto& row : table)
        if (x == row[0])
            return row[1];

    return x;
}

// The hold-time knob in quarter steps 0..20: 18.25 becomes 18.5, which is not
// replaced again.
constexpr float holdStepSnaps[][2] = {
    { 1.75f, 1.6f }, { 2.0f, 1.7f }, { 5.75f, 5.6f }, { 6.0f, 5.7f }, { 8.0f, 8.155f },
    { 11.75f, 11.6f }, { 12.0f, 11.76f }, { 14.0f, 14.47f }, { 14.25f, 14.52f },
    { 14.5f, 14.6f }, { 16.0f, 16.025f }, { 18.0f, 18.451f }, { 18.25f, 18.5f }, { 18.5f, 18.6f }
};

constexpr float snapHoldStep (float x) noexcept { return snapStep (x, holdStepSnaps); }
} // namespace zyp::dsp
