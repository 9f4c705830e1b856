// The Dravik editor's costs on the message thread (EditorBench.h): opening,
// a display tick with both needles moving, the memory an open editor holds.

#include "DravikEditor.h"
#include "EditorBench.h"

namespace
{
using P = ZypDravikAudioProcessor;
using E = ZypDravikAudioProcessorEditor;

void BM_DravikEditorOpen (benchmark::State& state) { zyp::bench::editorOpen<P, E> (state); }
BENCHMARK (BM_DravikEditorOpen)->Unit (benchmark::kMillisecond);

void BM_DravikEditorTick (benchmark::State& state) { zyp::bench::editorTick<P, E> (state, P::holdParameter); }
BENCHMARK (BM_DravikEditorTick)->ArgName ("hold")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

void BM_DravikEditorMemory (benchmark::State& state) { zyp::bench::editorMemory<P, E> (state); }
BENCHMARK (BM_DravikEditorMemory)->Iterations (20)->Unit (benchmark::kMillisecond);
} // namespace
