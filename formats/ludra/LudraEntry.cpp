/*
 * JUCE's plug-in wrappers call this to create each new ZypLudraAudioProcessor instance.
 */
#include "LudraProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZypLudraAudioProcessor();
}
