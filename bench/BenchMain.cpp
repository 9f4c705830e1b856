// The main() of every benchmark: JUCE's message manager, and settings kept out
// of the user's configuration folder.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // The processors read and write their settings: keep them out of the
    // user's configuration.
    char folder[] = "/tmp/zyp-bench-XXXXXX";
    if (::mkdtemp (folder) != nullptr)
        ::setenv ("XDG_CONFIG_HOME", folder, 1);

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    juce::File (folder).deleteRecursively();
    return 0;
}
