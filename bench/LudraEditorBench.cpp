// The Ludra editor's costs on the message thread (EditorBench.h): opening
// (under 50 ms), one display tick with the needle moving (under 100
// microseconds), the memory an open editor holds.

#include "EditorBench.h"
#include "LudraEditor.h"

namespace
{
[[maybe_unused]] const bool registered =
    zyp::bench::registerEditorBenchmarks<ZypLudraAudioProcessor, ZypLudraAudioProcessorEditor> ("Ludra");

// Another program rewrites the settings file before each of the window's
// reloads (one in every iteration of a reload's ticks).
[[maybe_unused]] const bool lockWaitRegistered = zyp::bench::registerLockWaitBenchmark<ZypLudraAudioProcessor, ZypLudraAudioProcessorEditor> (
    "Ludra", zyp::SettingsRefresher::ticksPerReload, [] (ZypLudraAudioProcessor&, long tick)
    {
        if (tick % zyp::SettingsRefresher::ticksPerReload == 0)
            zyp::dravik::settingsKey.write (zyp::dravik::referenceSetting, tick % 2 == 0 ? 0.5f : 0.25f);
    });
} // namespace
