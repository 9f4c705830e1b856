#include "TarsenProcessor.h"
#include <benchmark/benchmark.h>

static void BM_TarsenConstruct (benchmark::State& state)
{
    for (auto _ : state)
    {
        ZypTarsenAudioProcessor p;
        benchmark::DoNotOptimize (&p);
    }
}
BENCHMARK (BM_TarsenConstruct);
