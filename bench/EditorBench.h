#pragma once

// The costs of a meter's editor on the message thread, for any meter's
// editor made on zyp::MeterEditor:
// - opening: constructing the editor until its first paint is done;
// - one display tick with every needle moving: the tick itself and painting
//   every region it asks to repaint, with the hold needles hidden or shown;
// - the memory an open editor holds ("bytes": heap in use with the editor
//   open, after its first paint, less the heap in use before).
// A meter's benchmark file registers them for its processor and editor.

#include "RepaintRequests.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <malloc.h>
#include <memory>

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

// The tall window's size.
inline juce::Image windowImage() { return juce::Image (juce::Image::ARGB, 586, 205, true); }

template <typename Processor, typename Editor>
void editorOpen (benchmark::State& state)
{
    Processor processor;
    auto image = windowImage();

    for (auto _ : state)
    {
        auto editor = openEditor<Editor> (processor);
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
        }
        benchmark::DoNotOptimize (image.getPixelAt (100, 100));

        state.PauseTiming();
        editor.reset();
        deliverPostedMessages();
        state.ResumeTiming();
    }
}

// state.range (0): the hold needles shown (1) or hidden (0).
template <typename Processor, typename Editor>
void editorTick (benchmark::State& state, int holdParameter)
{
    const bool holdShown = state.range (0) != 0;
    constexpr double rate = 48000.0;
    constexpr int samplesPerTick = (int) (rate * Editor::tickMilliseconds / 1000);

    Processor processor;
    processor.prepareToPlay (rate, samplesPerTick);
    processor.setParameter (holdParameter, holdShown ? 1.0f : 0.0f);
    auto editor = openEditor<Editor> (processor);
    editor->stopTimer();
    EditorWindow window (*editor);
    auto image = windowImage();
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    }

    // A tick's worth of audio between ticks, swelling and fading so that
    // both needles sweep the scale.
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
    auto image = windowImage();
    double bytes = 0.0;

    for (auto _ : state)
    {
        deliverPostedMessages();
        const auto before = ::mallinfo2().uordblks;
        auto editor = openEditor<Editor> (processor);
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
        }
        deliverPostedMessages();
        bytes += (double) ::mallinfo2().uordblks - (double) before;
        editor.reset();
    }

    state.counters["bytes"] = bytes / (double) state.iterations();
}
} // namespace zyp::bench
