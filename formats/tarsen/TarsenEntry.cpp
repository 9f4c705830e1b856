/*
 * JUCE's plug-in wrappers call this to create each new ZypTarsenAudioProcessor instance.
 */
#include "TarsenProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZypTarsenAudioProcessor();
}
