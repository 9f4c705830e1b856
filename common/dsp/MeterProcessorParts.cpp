#include "MeterProcessorParts.h"

namespace zyp
{
namespace
{
    juce::AudioChannelSet channelSetOf (int channels)
    {
        return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    }
} // namespace

bool isLayoutOneOf (const juce::AudioProcessor::BusesLayout& layouts, std::initializer_list<ChannelConfiguration> configurations)
{
    if (layouts.inputBuses.size() != 1 || layouts.outputBuses.size() != 1)
        return false;

    for (const auto& c : configurations)
        if (layouts.getMainInputChannelSet() == channelSetOf (c.inputs) && layouts.getMainOutputChannelSet() == channelSetOf (c.outputs))
            return true;

    return false;
}

bool stateTagMatches (const juce::String& tag, const char* wanted)
{
    const juce::String w (wanted);
    if (tag.length() != w.length())
        return false;

    const auto lower = [] (juce::juce_wchar c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
    for (int i = 0; i < tag.length(); ++i)
        if (lower (tag[i]) != lower (w[i]))
            return false;

    return true;
}
} // namespace zyp
