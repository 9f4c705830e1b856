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

#include <juce_audio_processors/juce_audio_processors.h>

namespace zyp
{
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
} // namespace zyp
