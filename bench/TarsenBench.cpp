// Tarsen processBlock cost in 512-sample blocks, reported as nanoseconds per
// sample per channel ("ns_per_sample_channel"), and a count of heap
// allocations made by processBlock (expected 0).

#include "TarsenProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "AllocationCounter.h"

namespace
{

constexpr int blockSize = 512;

// Arguments: sample rate, channel count (1 for mono, otherwise stereo) and oversampling (non-zero
// for on), in the order ArgsProduct lists them below.
void BM_TarsenProcessBlock (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int channels = (int) state.range (1);
    const bool oversampling = state.range (2) != 0;

    ZypTarsenAudioProcessor processor;
    processor.setMeterSetting (zyp::tarsen::oversamplingSetting, oversampling ? 1.0f : 0.0f);

    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // The output bus takes the input's channel set, so input and output match.
    layout.outputBuses.getReference (0) = layout.inputBuses[0];
    processor.setBusesLayout (layout);
    processor.prepareToPlay (rate, blockSize);
    processor.setParameter (ZypTarsenAudioProcessor::activeParameter, 1.0f);
    // Active at 0 dB: the trim runs on every sample and the signal stays as it is.
    processor.setParameter (ZypTarsenAudioProcessor::trimParameter, 0.5f);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    // A 1 kHz tone at half scale, each channel a radian further on, written once before timing;
    // its phase always assumes 48 kHz, so a block holds 512 * 1000 / 48000, about 10.7 cycles.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 1000.0 * i / 48000.0 + ch));

    juce::MidiBuffer midi;
    long allocationsDuringRun = 0;

    for (auto _ : state)
    {
        // A fresh counter each iteration counts only the allocations processBlock makes on this
        // thread; the sum should stay 0.
        zyp::bench::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocationsDuringRun += counter.count();

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // kIsRate with kInvert turns samples per second into seconds per sample; for example, 1000
    // iterations of 512 samples on 2 channels divide the run time by 1,024,000.
    state.counters["ns_per_sample_channel"] = benchmark::Counter (
        (double) state.iterations() * blockSize * channels,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = (double) allocationsDuringRun;
    processor.setMeterSetting (zyp::tarsen::oversamplingSetting, 0.0f);
}
} // namespace

// Twelve cases: three rates, times stereo and mono, times oversampling off and on.
BENCHMARK (BM_TarsenProcessBlock)
    ->ArgNames ({ "rate", "channels", "oversampling" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 2, 1 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
