// The Tarsen editor's costs on the message thread (EditorBench.h): opening,
// a display tick with both needles moving, the memory an open editor holds.

#include "EditorBench.h"
#include "TarsenEditor.h"

namespace
{
using P = ZypTarsenAudioProcessor;
using E = ZypTarsenAudioProcessorEditor;

void BM_TarsenEditorOpen (benchmark::State& state) { zyp::bench::editorOpen<P, E> (state); }
BENCHMARK (BM_TarsenEditorOpen)->Unit (benchmark::kMillisecond);

void BM_TarsenEditorTick (benchmark::State& state) { zyp::bench::editorTick<P, E> (state, P::holdParameter); }
BENCHMARK (BM_TarsenEditorTick)->ArgName ("hold")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

void BM_TarsenEditorMemory (benchmark::State& state) { zyp::bench::editorMemory<P, E> (state); }
BENCHMARK (BM_TarsenEditorMemory)->Iterations (20)->Unit (benchmark::kMillisecond);
} // namespace
