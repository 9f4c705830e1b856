#pragma once

// The costs of a meter's editor on the message thread, for any meter's
// editor made on zyp::MeterEditor:
// - opening: constructing the editor until its first paint is done;
// - one display tick with every needle moving: the tick itself and painting
//   every region it asks to repaint, with the hold needles hidden or shown;
// - the memory an open editor holds ("bytes": heap in use with the editor
//   open, after its first paint, less the heap in use before).
// A meter's benchmark source registers them for its processor and editor
// (registerEditorBenchmarks).

#include "RepaintRequests.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <malloc.h>
#include <memory>
#include <string>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace zyp::bench
{
inline void deliverPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// The window around the editor.
class EditorWindow : public juce::Component
{
public:
    explicit EditorWindow (juce::Component& editorToShow) : editor (editorToShow)
    {
        setBounds (editor.getLocalBounds());
        addAndMakeVisible (editor);
        setVisible (true);
        setCachedComponentImage (requests = new RepaintRequests());
    }

    ~EditorWindow() override { removeChildComponent (&editor); }

    // Paints what was asked for since the last call into the image; returns
    // the number of regions.
    int paintRequested (juce::Image& image)
    {
        const int count = requests->regions.getNumRectangles();
        juce::Graphics g (image);
        g.reduceClipRegion (requests->regions);
        editor.paintEntireComponent (g, false);
        requests->regions.clear();
        return count;
    }

private:
    juce::Component& editor;
    RepaintRequests* requests = nullptr;
};

template <typename Editor, typename Processor>
std::unique_ptr<Editor> openEditor (Processor& processor)
{
    return std::unique_ptr<Editor> (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
}

template <typename Editor>
void paintAll (Editor& editor, juce::Image& image)
{
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
}

template <typename Processor, typename Editor>
void editorOpen (benchmark::State& state)
{
    Processor processor;
    juce::Image image (juce::Image::ARGB, 586, 205, true);

    for (auto _ : state)
    {
        auto editor = openEditor<Editor> (processor);
        paintAll (*editor, image);
        benchmark::DoNotOptimize (image.getPixelAt (100, 100));

        state.PauseTiming();
        editor.reset();
        deliverPostedMessages();
        state.ResumeTiming();
    }
}

// Argument: 1 with the hold needles shown.
template <typename Processor, typename Editor>
void editorTick (benchmark::State& state)
{
    const bool holdShown = state.range (0) != 0;

    Processor processor;
    constexpr double rate = 48000.0;
    constexpr int samplesPerTick = (int) (rate * Editor::tickMilliseconds / 1000);
    processor.prepareToPlay (rate, samplesPerTick);
    processor.setParameter (Processor::holdParameter, holdShown ? 1.0f : 0.0f);
    auto editor = openEditor<Editor> (processor);
    editor->stopTimer();
    EditorWindow window (*editor);
    juce::Image image (juce::Image::ARGB, 586, 205, true);
    paintAll (*editor, image);

    // A tick's worth of audio between ticks, swelling and fading so that
    // every needle sweeps the scale.
    juce::AudioBuffer<float> buffer (2, samplesPerTick);
    juce::MidiBuffer midi;
    long sample = 0;
    int tick = 0;
    double regions = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        const float peak = 0.02f + 0.5f * (float) std::abs (std::sin (tick++ * 0.15));
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
        {
            const float s = peak * (float) std::sin (sample * 0.13);
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, 0.7f * s);
        }
        processor.processBlock (buffer, midi);
        state.ResumeTiming();

        editor->timerCallback();
        regions += window.paintRequested (image);
        benchmark::DoNotOptimize (image.getPixelAt (140, 60));
    }

    state.counters["regions_per_tick"] = regions / (double) state.iterations();
}

template <typename Processor, typename Editor>
void editorMemory (benchmark::State& state)
{
    Processor processor;
    juce::Image image (juce::Image::ARGB, 586, 205, true);
    double bytes = 0.0;

    for (auto _ : state)
    {
        deliverPostedMessages();
        const auto before = ::mallinfo2().uordblks;
        auto editor = openEditor<Editor> (processor);
        paintAll (*editor, image);
        deliverPostedMessages();
        bytes += (double) ::mallinfo2().uordblks - (double) before;
        editor.reset();
    }

    state.counters["bytes"] = bytes / (double) state.iterations();
}
// Registers the three benchmarks of a meter's editor: BM_<name>EditorOpen,
// BM_<name>EditorTick (hold needles hidden and shown), BM_<name>EditorMemory.
template <typename Processor, typename Editor>
bool registerEditorBenchmarks (const std::string& name)
{
    benchmark::RegisterBenchmark (("BM_" + name + "EditorOpen").c_str(), editorOpen<Processor, Editor>)->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark (("BM_" + name + "EditorTick").c_str(), editorTick<Processor, Editor>)
        ->ArgName ("hold")
        ->Arg (0)
        ->Arg (1)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark (("BM_" + name + "EditorMemory").c_str(), editorMemory<Processor, Editor>)
        ->Iterations (20)
        ->Unit (benchmark::kMillisecond);
    return true;
}
} // namespace zyp::bench
