// The Ludra editor's costs on the message thread (EditorBench.h): opening
// (under 50 ms), one display tick with the needle moving (under 100
// microseconds), the memory an open editor holds.

#include "EditorBench.h"
#include "LudraEditor.h"

namespace
{
[[maybe_unused]] const bool registered =
    zyp::bench::registerEditorBenchmarks<ZypLudraAudioProcessor, ZypLudraAudioProcessorEditor> ("Ludra");
} // namespace
