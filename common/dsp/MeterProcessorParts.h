#pragma once

// The parts of a meter's processor beside its metering: the channel
// configurations it accepts, the track label (signature) and the saved state
// of an insert, one XML element in JUCE's binary state wrapper.

#include "NumberText.h"
#include "StateReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zyp
{
// A channel configuration (inputs, outputs) a meter reports to hosts.
struct ChannelConfiguration
{
    int inputs;
    int outputs;
};

// True when the main buses are one of the configurations (mono or stereo
// each; no other bus may be active).
bool isLayoutOneOf (const juce::AudioProcessor::BusesLayout& layouts, std::initializer_list<ChannelConfiguration> configurations);

// The track label of an insert: set on the message thread, read from any.
class SignatureText
{
public:
    juce::String get() const
    {
        const juce::ScopedLock sl (lock);
        return text;
    }

    void set (const juce::String& newText)
    {
        const juce::ScopedLock sl (lock);
        text = newText;
    }

private:
    juce::CriticalSection lock;
    juce::String text;
};

// One attribute of a saved state: a host parameter's raw value (by index),
// the signature or the window size flag.
struct StateAttribute
{
    static constexpr int signature = -1;
    static constexpr int size = -2;

    const char* name;
    int source;
};

constexpr int maxStateParameters = 8;

// The element's name compared without regard to the case of ASCII letters.
bool stateTagMatches (std::string_view tag, std::string_view wanted) noexcept;

// The window size flag from its saved text: the number truncated to an int,
// the nearest end of the int range for a number beyond it; a text that reads
// as not a number keeps the current size.
int stateSizeFromText (std::string_view text, int current) noexcept;

// A text attribute as a String (its bytes are valid UTF-8: the reader checked them).
juce::String stateTextFrom (const std::string& utf8);

// Processor needs: getParameter (int), setParameter (int, float),
// getHostParameter (int), getSignature(), setSignature (String), getSize(),
// setSize (int).
template <typename Processor>
void writeMeterState (Processor& p, const char* tag, const StateAttribute* attributes, int numAttributes, juce::MemoryBlock& dest)
{
    juce::XmlElement xml (tag);

    for (int i = 0; i < numAttributes; ++i)
    {
        const auto& a = attributes[i];

        if (a.source == StateAttribute::signature)
            xml.setAttribute (a.name, p.getSignature());
        else if (a.source == StateAttribute::size)
            xml.setAttribute (a.name, p.getSize());
        else
            xml.setAttribute (a.name, (double) p.getParameter (a.source));
    }

    juce::AudioProcessor::copyXmlToBinary (xml, dest);
}

// Restores a state written by writeMeterState: anything that is not such a
// block (state::readBinaryBlock), or an element of another name, changes
// nothing and returns false. A missing attribute keeps the current value; a
// present one is read as the number at its start (0 when there is none). The
// size and signature are taken first, then the parameters are set in
// restoreOrder (every parameter once), each followed by the message that
// tells the host its value.
template <typename Processor>
bool readMeterState (Processor& p, const void* data, int sizeInBytes, const char* tag, const StateAttribute* attributes,
                     int numAttributes, const int* restoreOrder, int numParameters)
{
    const auto element = state::readBinaryBlock (data, sizeInBytes);
    if (! element || ! stateTagMatches (element->tag, tag))
        return false;

    std::array<float, maxStateParameters> raw {};
    jassert (numParameters <= maxStateParameters);
    for (int index = 0; index < numParameters; ++index)
        raw[(size_t) index] = p.getParameter (index);

    for (int i = 0; i < numAttributes; ++i)
    {
        const auto& a = attributes[i];
        const auto* value = element->find (a.name);
        if (value == nullptr)
            continue;

        if (a.source == StateAttribute::signature)
            p.setSignature (stateTextFrom (*value));
        else if (a.source == StateAttribute::size)
            p.setSize (stateSizeFromText (*value, p.getSize()));
        else
            raw[(size_t) a.source] = zyp::text::leadingFloat (*value);
    }

    for (int i = 0; i < numParameters; ++i)
    {
        const int index = restoreOrder[i];
        p.setParameter (index, raw[(size_t) index]);
        p.getHostParameter (index)->sendValueChangedMessageToListeners (p.getParameter (index));
    }

    return true;
}
} // namespace zyp
