// The Dravik editor's costs on the message thread (EditorBench.h): opening
// (under 50 ms), one display tick with both needles moving (under 200
// microseconds, the repaints it asks for included), the memory an open
// editor holds.

#include "DravikEditor.h"
#include "EditorBench.h"

namespace
{
[[maybe_unused]] const bool registered =
    zyp::bench::registerEditorBenchmarks<ZypDravikAudioProcessor, ZypDravikAudioProcessorEditor> ("Dravik");

// Another instance changes the reference level before every tick, so that
// every tick follows the settings.
[[maybe_unused]] const bool lockWaitRegistered = zyp::bench::registerLockWaitBenchmark<ZypDravikAudioProcessor, ZypDravikAudioProcessorEditor> (
    "Dravik", 1, [] (ZypDravikAudioProcessor& other, long tick)
    {
        other.setMeterSetting (zyp::dravik::referenceSetting, tick % 2 == 0 ? 0.5f : 0.25f);
    });
} // namespace
