// The Tarsen editor's costs on the message thread (EditorBench.h): opening,
// one display tick with both needles moving, the memory an open editor holds.

#include "EditorBench.h"
#include "TarsenEditor.h"

namespace
{
[[maybe_unused]] const bool registered =
    zyp::bench::registerEditorBenchmarks<ZypTarsenAudioProcessor, ZypTarsenAudioProcessorEditor> ("Tarsen");
} // namespace
