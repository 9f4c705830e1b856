/*
 * Helpers for the header's state and layout templates: the bus-layout check, the tag comparison,
 * the parsing of the size flag and the conversion of a saved text.
 */
#include "MeterProcessorParts.h"

#include "Utf8Text.h"

#include <cmath>
#include <limits>

namespace zyp
{
namespace
{
    juce::AudioChannelSet channelSetOf (int channels)
    {
        // Only a count of 1 is mono; every other count is compared as stereo.
        return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    }
} // namespace

bool isLayoutOneOf (const juce::AudioProcessor::BusesLayout& layouts, std::initializer_list<ChannelConfiguration> configurations)
{
    // A layout with extra or missing buses fails before any configuration is tried.
    if (layouts.inputBuses.size() != 1 || layouts.outputBuses.size() != 1)
        return false;

    for (const auto& c : configurations)
        if (layouts.getMainInputChannelSet() == channelSetOf (c.inputs) && layouts.getMainOutputChannelSet() == channelSetOf (c.outputs))
            return true;

    return false;
}

bool stateTagMatches (std::string_view tag, std::string_view wanted) noexcept
{
    if (tag.size() != wanted.size())
        return false;

    // Only ASCII letters are folded, so the bytes of multibyte UTF-8 must match exactly.
    const auto lower = [] (char c) { return (c >= 'A' && c <= 'Z') ? (char) (c + ('a' - 'A')) : c; };
    for (size_t i = 0; i < tag.size(); ++i)
        if (lower (tag[i]) != lower (wanted[i]))
            return false;

    return true;
}

int stateSizeFromText (std::string_view text, int current) noexcept
{
    const double v = zyp::text::leadingNumber (text);
    if (std::isnan (v))
        return current;

    // Compared as doubles (both limits are exact), so no conversion overflows.
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    // Truncates toward zero: "-7.9" gives -7, and "5000000000" gives the int maximum.
    return v <= lowest ? std::numeric_limits<int>::min() : (v >= highest ? std::numeric_limits<int>::max() : (int) v);
}

juce::String stateTextFrom (const std::string& utf8)
{
    jassert (text::isValidUtf8 (utf8));
    // The String is built from the byte range, so its length comes from the string's size and not
    // from a terminating zero.
    return juce::String (juce::CharPointer_UTF8 (utf8.data()), juce::CharPointer_UTF8 (utf8.data() + utf8.size()));
}
} // namespace zyp
