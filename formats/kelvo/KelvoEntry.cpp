/*
 * JUCE's plug-in wrappers call this to create each new ZypKelvoAudioProcessor instance.
 */
#include "KelvoProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZypKelvoAudioProcessor();
}
