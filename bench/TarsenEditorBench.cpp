// The Tarsen editor's costs on the message thread (EditorBench.h): opening,
// one display tick with both needles moving, the memory an open editor holds.

#include "EditorBench.h"
#include "TarsenEditor.h"

namespace
{
[[maybe_unused]] const bool registered =
    zyp::bench::registerEditorBenchmarks<ZypTarsenAudioProcessor, ZypTarsenAudioProcessorEditor> ("Tarsen");

// Another instance changes the reference level before every tick, so that
// every tick follows the settings.
[[maybe_unused]] const bool lockWaitRegistered = zyp::bench::registerLockWaitBenchmark<ZypTarsenAudioProcessor, ZypTarsenAudioProcessorEditor> (
    "Tarsen", 1, [] (ZypTarsenAudioProcessor& other, long tick)
    {
        other.setMeterSetting (zyp::tarsen::referenceSetting, tick % 2 == 0 ? 0.5f : 0.25f);
    });
} // namespace
