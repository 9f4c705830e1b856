#pragma once

#include "TarsenProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace zyp::test
{
// A processor with the settings at their defaults (they are process-wide, so
// every test starts from the same place whatever ran before).
class TarsenTest : public ::testing::Test
{
public:
    static constexpr double pi = 3.14159265358979323846;

protected:
    void SetUp() override
    {
        processor = std::make_unique<ZypTarsenAudioProcessor>();
        for (const int index : tarsen::settingsOrder)
            processor->setMeterSetting (index, tarsen::settingFallback (index));
        processor->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        for (const int index : tarsen::settingsOrder)
            processor->setMeterSetting (index, tarsen::settingFallback (index));
        processor.reset();
    }

public:
    // Mono or stereo in and out.
    static void setLayout (ZypTarsenAudioProcessor& p, int inputs, int outputs)
    {
        const auto set = [] (int n) { return n == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
        auto layout = p.getBusesLayout();
        layout.inputBuses.getReference (0) = set (inputs);
        layout.outputBuses.getReference (0) = set (outputs);
        ASSERT_TRUE (p.setBusesLayout (layout));
    }

    // Runs seconds of a signal through processBlock in blocks of 512; the
    // signal gives the sample of a channel at a time in samples.
    static void run (ZypTarsenAudioProcessor& p, double rate, double seconds, int channels,
                     const std::function<float (int channel, long sample)>& signal, long startSample = 0)
    {
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        const long total = (long) (seconds * rate);
        for (long done = 0; done < total; done += 512)
        {
            const int n = (int) std::min<long> (512, total - done);
            buffer.setSize (channels, n, false, false, true);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, signal (ch, startSample + done + i));
            p.processBlock (buffer, midi);
        }
    }

    static std::function<float (int, long)> sine (double frequency, double rate, double peak)
    {
        return [=] (int, long i) { return (float) (peak * std::sin (2.0 * pi * frequency * (double) i / rate)); };
    }

protected:
    std::unique_ptr<ZypTarsenAudioProcessor> processor;
};
} // namespace zyp::test
