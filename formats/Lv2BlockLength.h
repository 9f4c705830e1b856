#pragma once

// The block length an LV2 instance is prepared for, from the host's
// buf-size:maxBlockLength option. The LV2 wrappers are built from a mended
// copy of JUCE's juce_LV2_Client.cpp (cmake/ZypMeter.cmake) that asks this
// in place of JUCE's own reading, which takes an atom:Int of 4 bytes and
// makes no instance without one. Hosts that store a size_t send an atom:Int
// of 8 bytes, others an atom:Long; each is read at its stated size, an
// atom:Float or atom:Double as JUCE reads them. A length of 1 up to
// largestPreparedBlockLength is taken as it is, a longer one is cut to it
// (the mended wrapper runs a longer run in pieces of the prepared length, so
// a host's maximum of a million samples costs no more memory), and a
// missing, unreadable, zero, negative or not-a-number length gives
// largestPreparedBlockLength too.

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zyp::lv2
{
constexpr int largestPreparedBlockLength = 65536;

// option: an LV2_Options_Option, or null; atoms: JUCE's NumericAtomParser
// (its URIDs of the numeric atom types).
template <typename Option, typename Atoms>
int preparedBlockLength (const Option* option, const Atoms& atoms) noexcept
{
    double length = 0.0;

    if (option != nullptr && option->value != nullptr)
    {
        const auto read = [&] (auto number)
        {
            std::memcpy (&number, option->value, sizeof number);
            length = (double) number;
        };
        const bool integer = option->type == atoms.mLV2_ATOM__Int || option->type == atoms.mLV2_ATOM__Long;

        if (integer && option->size == sizeof (std::int32_t))
            read (std::int32_t {});
        else if (integer && option->size == sizeof (std::int64_t))
            read (std::int64_t {});
        else if (option->type == atoms.mLV2_ATOM__Float && option->size == sizeof (float))
            read (float {});
        else if (option->type == atoms.mLV2_ATOM__Double && option->size == sizeof (double))
            read (double {});
    }

    if (! (length >= 1.0))
        return largestPreparedBlockLength;

    return (int) std::min (length, (double) largestPreparedBlockLength);
}
} // namespace zyp::lv2
