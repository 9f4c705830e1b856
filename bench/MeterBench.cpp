// processBlock cost of every meter in 512-sample blocks, with the trim Active
// (at 0 dB, so that it runs on every sample and the signal stays as it is),
// reported as nanoseconds per input sample ("ns_per_sample", all channels of
// a sample together) and per sample per channel ("ns_per_sample_channel"),
// and a count of the heap allocations processBlock made (expected 0).

#include "DravikProcessor.h"
#include "KelvoProcessor.h"
#include "LudraProcessor.h"
#include "TarsenProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"

namespace
{
constexpr int blockSize = 512;

template <typename Processor, int oversamplingSetting>
void BM_ProcessBlock (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int channels = (int) state.range (1);
    const bool oversampling = state.range (2) != 0;

    Processor processor;
    processor.setMeterSetting (oversamplingSetting, oversampling ? 1.0f : 0.0f);

    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = layout.inputBuses[0];
    processor.setBusesLayout (layout);
    processor.prepareToPlay (rate, blockSize);
    processor.setParameter (Processor::activeParameter, 1.0f);
    processor.setParameter (Processor::trimParameter, 0.5f);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 1000.0 * i / 48000.0 + ch));

    juce::MidiBuffer midi;
    long allocationsDuringRun = 0;

    for (auto _ : state)
    {
        zyp::bench::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocationsDuringRun += counter.count();

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto perSample = [&] (int perBlock)
    {
        return benchmark::Counter ((double) state.iterations() * perBlock, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    };
    state.counters["ns_per_sample"] = perSample (blockSize);
    state.counters["ns_per_sample_channel"] = perSample (blockSize * channels);
    state.counters["allocations"] = (double) allocationsDuringRun;
    processor.setMeterSetting (oversamplingSetting, 0.0f);
}

void configurations (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "channels", "oversampling" })
        ->ArgsProduct ({ { 44100, 48000, 96000 }, { 2, 1 }, { 0, 1 } })
        ->Unit (benchmark::kMicrosecond);
}
} // namespace

BENCHMARK_TEMPLATE (BM_ProcessBlock, ZypTarsenAudioProcessor, zyp::tarsen::oversamplingSetting)->Name ("Tarsen")->Apply (configurations);
BENCHMARK_TEMPLATE (BM_ProcessBlock, ZypDravikAudioProcessor, zyp::dravik::oversamplingSetting)->Name ("Dravik")->Apply (configurations);
BENCHMARK_TEMPLATE (BM_ProcessBlock, ZypKelvoAudioProcessor, zyp::kelvo::oversamplingSetting)->Name ("Kelvo")->Apply (configurations);
BENCHMARK_TEMPLATE (BM_ProcessBlock, ZypLudraAudioProcessor, zyp::ludra::oversamplingSetting)->Name ("Ludra")->Apply (configurations);
