/*
 * Turns a saved-state block from a host into the one XML element of a meter's settings.
 * binaryBlockText checks the 8-byte header and cuts out the text, parseElement hands that text to
 * the strict reader, and readBinaryBlock runs both, giving nothing for empty text.
 */
#include "StateReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zyp::state
{
namespace
{
    constexpr std::uint32_t magicNumber = 0x21324356;

    std::uint32_t littleEndian32 (const unsigned char* b) noexcept
    {
        return (std::uint32_t) b[0] | ((std::uint32_t) b[1] << 8) | ((std::uint32_t) b[2] << 16) | ((std::uint32_t) b[3] << 24);
    }
} // namespace

std::string_view binaryBlockText (const void* data, int sizeInBytes) noexcept
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* const bytes = static_cast<const unsigned char*> (data);
    if (littleEndian32 (bytes) != magicNumber)
        return {};

    // Read as a signed 32-bit number, so a length with its top bit set comes out negative and is
    // refused below.
    const auto length = (std::int32_t) littleEndian32 (bytes + 4);
    if (length <= 0)
        return {};

    // sizeInBytes is above 8 here, so the subtraction stays positive; e.g. a 20-byte block
    // claiming 50 bytes yields at most 12.
    const auto available = std::min ((std::size_t) length, (std::size_t) sizeInBytes - 8);
    const auto* const text = reinterpret_cast<const char*> (bytes + 8);
    const auto* const zero = static_cast<const char*> (std::memchr (text, 0, available));

    return { text, zero != nullptr ? (std::size_t) (zero - text) : available };
}

std::optional<Element> parseElement (std::string_view xml)
{
    return xml::parseDocument (xml);
}

std::optional<Element> readBinaryBlock (const void* data, int sizeInBytes)
{
    const auto text = binaryBlockText (data, sizeInBytes);
    if (text.empty())
        return std::nullopt;

    return parseElement (text);
}

} // namespace zyp::state
