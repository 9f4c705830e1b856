#pragma once

// The parts of a meter's processor beside its metering: the channel
// configurations it accepts, the track label (signature) and the saved state
// of an insert, one XML element in JUCE's binary state wrapper.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <initializer_list>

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
bool stateTagMatches (const juce::String& tag, const char* wanted);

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
// block, or an element of another name, changes nothing and returns false.
// A missing attribute keeps the current value. The size and signature are
// taken first, then the parameters are set in restoreOrder (every parameter
// once), each followed by the message that tells the host its value.
template <typename Processor>
bool readMeterState (Processor& p, const void* data, int sizeInBytes, const char* tag, const StateAttribute* attributes,
                     int numAttributes, const int* restoreOrder, int numParameters)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! stateTagMatches (xml->getTagName(), tag))
        return false;

    std::array<float, maxStateParameters> raw {};
    jassert (numParameters <= maxStateParameters);
    for (int index = 0; index < numParameters; ++index)
        raw[(size_t) index] = p.getParameter (index);

    for (int i = 0; i < numAttributes; ++i)
    {
        const auto& a = attributes[i];

        if (a.source == StateAttribute::signature)
            p.setSignature (xml->getStringAttribute (a.name, p.getSignature()));
        else if (a.source == StateAttribute::size)
            p.setSize (xml->getIntAttribute (a.name, p.getSize()));
        else
            raw[(size_t) a.source] = (float) xml->getDoubleAttribute (a.name, (double) raw[(size_t) a.source]);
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
