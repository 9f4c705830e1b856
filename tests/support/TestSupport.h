#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zyp::test
{
// A new, empty folder under the build tree's test output (or the system's
// temporary folder); the caller removes it.
juce::File makeTemporaryFolder (const juce::String& purpose);

// The folder that XDG_CONFIG_HOME names for this test process.
juce::File configFolder();

// A saved-state block as JUCE writes one (magic number, length of the text,
// the text, a zero byte), with the length field and the magic number as given
// where a test needs them otherwise.
inline std::string stateBlock (std::string_view text, std::int64_t length = -1, std::uint32_t magic = 0x21324356)
{
    const auto field = (std::uint32_t) (length < 0 ? (std::int64_t) text.size() : length);
    std::string block;
    for (const auto word : { magic, field })
        for (int shift = 0; shift < 32; shift += 8)
            block += (char) ((word >> shift) & 0xff);
    block += text;
    block += '\0';
    return block;
}
} // namespace zyp::test
