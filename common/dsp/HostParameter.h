#pragma once

// A host parameter that the plug-in wrappers see as a JUCE parameter object
// and that forwards every call to its meter processor's own parameter
// operations, by index. The processor keeps the values and their texts; the
// parameter only publishes them under a stable ID.
//
// Processor needs: getParameter (int), setParameter (int, float),
// getParameterName (int), getParameterDefaultValue (int),
// getParameterTextForValue (int, float) and getParameterValueForText (int,
// const juce::String&).

#include "MeterParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace zyp
{
// A host parameter of a meter: its stable ID (what hosts store automation
// by: never change it), its name and which shared value it is.
struct HostParameterInfo
{
    const char* id;
    const char* name;
    ParameterKind kind;
};
template <typename Processor>
class ForwardingParameter final : public juce::AudioProcessorParameterWithID
{
public:
    ForwardingParameter (Processor& ownerToUse, int indexToUse, const juce::String& id, const juce::String& parameterName)
        : juce::AudioProcessorParameterWithID (juce::ParameterID { id, 1 }, parameterName),
          owner (ownerToUse), index (indexToUse)
    {
    }

    float getValue() const override { return owner.getParameter (index); }
    void setValue (float newValue) override { owner.setParameter (index, newValue); }
    float getDefaultValue() const override { return owner.getParameterDefaultValue (index); }

    juce::String getName (int maximumLength) const override
    {
        return owner.getParameterName (index).substring (0, maximumLength);
    }

    juce::String getText (float value, int maximumLength) const override
    {
        return owner.getParameterTextForValue (index, value).substring (0, maximumLength);
    }

    float getValueForText (const juce::String& text) const override
    {
        return owner.getParameterValueForText (index, text);
    }

    juce::String getLabel() const override { return {}; }

private:
    Processor& owner;
    const int index;
};

// Publishes one forwarding parameter object per entry of a meter's table,
// in its order, and returns them by index.
template <typename Processor>
std::vector<ForwardingParameter<Processor>*> addForwardingParameters (Processor& processor, const HostParameterInfo* infos, int count)
{
    std::vector<ForwardingParameter<Processor>*> added;

    for (int i = 0; i < count; ++i)
    {
        auto param = std::make_unique<ForwardingParameter<Processor>> (processor, i, infos[i].id, infos[i].name);
        added.push_back (param.get());
        processor.addParameter (param.release());
    }

    return added;
}
} // namespace zyp
