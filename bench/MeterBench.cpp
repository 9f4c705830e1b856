// processBlock cost of every meter in 512-sample blocks, with the trim Active
// (at 0 dB, so that it runs on every sample and the signal stays as it is),
// reported as nanoseconds per input sample ("ns_per_sample", all channels of
// a sample together) and per sample per channel ("ns_per_sample_channel"),
// and a count of the heap allocations processBlock made (expected 0).
//
// Beside them, the chains of dependent steps that bound the compact meters
// at 48 kHz, alone and together: the stereo DC high-pass of the input
// stage, the PPM needle step (envelope and hold), the two with the
// rectified mean between them (a compact PPM meter without its trim, over
// counting and processor), and the VU needle's filter bank. Their results
// must stay exact, so these steps cannot get shorter; the figures show what
// is left for the rest.

#include "DravikProcessor.h"
#include "InputStage.h"
#include "NeedleFilterBank.h"
#include "VuMetering.h"
#include "KelvoProcessor.h"
#include "LudraProcessor.h"
#include "PpmBallistics.h"
#include "TarsenProcessor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "AllocationCounter.h"

namespace
{
constexpr int blockSize = 512;

// The benchmarks' input: a 1 kHz tone at half scale, each channel a radian
// further on.
float testTone (int channel, int i)
{
    return 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 1000.0 * i / 48000.0 + channel);
}

// Nanoseconds per sample, for perBlock samples in each iteration.
benchmark::Counter perSample (const benchmark::State& state, int perBlock)
{
    return benchmark::Counter ((double) state.iterations() * perBlock, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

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
            buffer.setSample (ch, i, testTone (ch, i));

    juce::MidiBuffer midi;
    long allocationsDuringRun = 0;

    for (auto _ : state)
    {
        zyp::bench::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocationsDuringRun += counter.count();

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["ns_per_sample"] = perSample (state, blockSize);
    state.counters["ns_per_sample_channel"] = perSample (state, blockSize * channels);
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

void BM_Chains (benchmark::State& state)
{
    enum Part
    {
        dcHighPass,
        ppmNeedle,
        dcMeanAndNeedle,
        vuNeedle
    };
    const auto part = (Part) state.range (0);

    zyp::dsp::InputStage inputStage;
    inputStage.prepare (48000.0, 1.0f);
    const zyp::dsp::PpmCoefficients c { zyp::dsp::ppmAttackCoefficient (48000.0, 5.0), zyp::dsp::ppmReleaseCoefficient (48000.0, 1500.0),
                                        zyp::dsp::ppmHoldSamples (1000.0, 48000.0) };
    const auto decayFrom = c.firstDecayingCount();
    zyp::dsp::PpmNeedle needle;
    zyp::dsp::NeedleFilterBank bank (0.68, 0.55, 16);
    bank.setSampleRate (48000.0);
    auto cursor = bank.begin();
    const zyp::dsp::MeanLevel<float> mean { 1.0 };

    juce::AudioBuffer<float> buffer (2, blockSize);
    std::array<float, blockSize> levels;
    for (int i = 0; i < blockSize; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, testTone (ch, i));
        levels[(size_t) i] = mean (buffer.getSample (0, i), buffer.getSample (1, i))[0];
    }

    const zyp::dsp::ChannelRouting routing { buffer.getWritePointer (0), buffer.getWritePointer (1), true, true };
    float sink = 0.0f;

    for (auto _ : state)
    {
        switch (part)
        {
            case dcHighPass:
                inputStage.run<true, 1> (routing, blockSize, 1.0f, false, [&] (int, float a, float) { sink = a; }, [] (int) {});
                break;
            case ppmNeedle:
                for (const float v : levels)
                    needle.step<true> (v, c, decayFrom);
                break;
            case dcMeanAndNeedle:
                inputStage.run<true, 1> (routing, blockSize, 1.0f, false, [&] (int, float a, float b)
                {
                    needle.step<true> (mean (a, b)[0], c, decayFrom);
                }, [] (int) {});
                break;
            case vuNeedle:
                for (const float v : levels)
                    sink = bank.processSample (cursor, v * zyp::dsp::VuMetering<1, false>::needleInputScale);
                break;
        }

        benchmark::DoNotOptimize (sink);
        benchmark::DoNotOptimize (needle);
    }

    state.counters["ns_per_sample"] = perSample (state, blockSize);
}

BENCHMARK_TEMPLATE (BM_ProcessBlock, ZypTarsenAudioProcessor, zyp::tarsen::oversamplingSetting)->Name ("Tarsen")->Apply (configurations);
BENCHMARK_TEMPLATE (BM_ProcessBlock, ZypDravikAudioProcessor, zyp::dravik::oversamplingSetting)->Name ("Dravik")->Apply (configurations);
BENCHMARK_TEMPLATE (BM_ProcessBlock, ZypKelvoAudioProcessor, zyp::kelvo::oversamplingSetting)->Name ("Kelvo")->Apply (configurations);
BENCHMARK_TEMPLATE (BM_ProcessBlock, ZypLudraAudioProcessor, zyp::ludra::oversamplingSetting)->Name ("Ludra")->Apply (configurations);
BENCHMARK (BM_Chains)->Name ("Chains/DcHighPass")->Arg (0)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Chains)->Name ("Chains/PpmNeedle")->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Chains)->Name ("Chains/DcMeanAndPpmNeedle")->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Chains)->Name ("Chains/VuNeedle")->Arg (3)->Unit (benchmark::kMicrosecond);
