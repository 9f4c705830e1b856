/*
 * JUCE's plug-in wrappers call this to create each new ZypDravikAudioProcessor instance.
 */
#include "DravikProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZypDravikAudioProcessor();
}
