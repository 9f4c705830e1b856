// The check of the Standalone's settings file before JUCE reads it, over
// files of growing size: the time per byte stays the same (linear), also
// when every value holds XML that is read a second time on its own.

#include "SettingsFileCheck.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A sound settings file of about the given size: the most values a file may
// have, each holding escaped XML of elements with attributes.
std::string settingsText (std::size_t bytes)
{
    const auto values = zyp::standalone::maxSettingsValues;
    const std::string element = "&lt;b x=&quot;&amp;#233;&amp;amp;1&quot;/&gt;";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";

    for (std::size_t v = 0; v < values; ++v)
    {
        text += "  <VALUE name=\"v" + std::to_string (v) + "\" val=\"&lt;a&gt;";
        for (std::size_t size = 0; size < bytes / values; size += element.size())
            text += element;
        text += "&lt;/a&gt;\"/>\n";
    }

    return text + "</PROPERTIES>\n";
}

void BM_SettingsFileCheck (benchmark::State& state)
{
    const auto text = settingsText ((std::size_t) state.range (0));
    if (! zyp::standalone::isSoundSettingsText (text))
        state.SkipWithError ("the text is not sound");

    for (auto _ : state)
        benchmark::DoNotOptimize (zyp::standalone::isSoundSettingsText (text));

    state.SetBytesProcessed ((std::int64_t) (state.iterations() * text.size()));
    state.SetComplexityN ((benchmark::IterationCount) text.size());
}

BENCHMARK (BM_SettingsFileCheck)->RangeMultiplier (4)->Range (16 << 10, 1 << 20)->Complexity (benchmark::oN);
} // namespace
