#include "TarsenProcessor.h"
#include <gtest/gtest.h>

TEST (TarsenProcessor, ReportsItsName)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ZypTarsenAudioProcessor p;
    EXPECT_EQ (p.getName(), "ZYP TARSEN");
}
