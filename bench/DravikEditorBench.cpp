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
} // namespace
