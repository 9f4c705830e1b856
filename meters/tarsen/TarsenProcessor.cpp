#include "TarsenProcessor.h"

ZypTarsenAudioProcessor::ZypTarsenAudioProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                       .withOutput ("Output", juce::AudioChannelSet::stereo()))
{
}
