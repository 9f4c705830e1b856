/*
 * Checks each sequence on its own: a byte below 0x80 stands alone, and a lead byte sets how many
 * continuation bytes follow and the smallest code point that length may carry. The decoded value
 * must reach that smallest and be a scalar value.
 */
#include "Utf8Text.h"

#include <cstddef>

namespace zyp::text
{
bool isValidUtf8 (std::string_view bytes) noexcept
{
    for (std::size_t i = 0; i < bytes.size();)
    {
        const auto lead = (unsigned char) bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t extra;
        std::uint32_t c, smallest;

        if ((lead & 0xe0) == 0xc0)
            extra = 1, c = lead & 0x1fu, smallest = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2, c = lead & 0x0fu, smallest = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3, c = lead & 0x07u, smallest = 0x10000;
        else
            return false;

        // The lead and all of its continuation bytes must fit. With a three-byte lead (extra 2)
        // and only 2 bytes left from i, 2 <= 2 and the cut-off sequence fails.
        if (bytes.size() - i <= extra)
            return false;

        for (std::size_t k = 1; k <= extra; ++k)
        {
            const auto b = (unsigned char) bytes[i + k];
            if ((b & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (b & 0x3fu);
        }

        // This rejects overlong forms such as C0 80, which decodes to 0, below 0x80. It also
        // rejects surrogates such as ED A0 80, which decodes to 0xD800.
        if (c < smallest || ! isScalarValue (c))
            return false;

        i += extra + 1;
    }

    return true;
}
} // namespace zyp::text
