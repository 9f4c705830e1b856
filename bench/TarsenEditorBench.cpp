// The Tarsen editor's costs on the message thread:
// - opening: constructing the editor until its first paint is done;
// - one display tick with both needles moving: the tick itself and painting
//   every region it asks to repaint, with the hold needles hidden or shown;
// - the memory an open editor holds ("bytes": heap in use with the editor
//   open, after its first paint, less the heap in use before).

#include "RepaintRequests.h"
#include "TarsenEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <malloc.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void deliverPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// The window around the editor.
class Window : public juce::Component
{
public:
    explicit Window (juce::Component& editorToShow) : editor (editorToShow)
    {
        setBounds (editor.getLocalBounds());
        addAndMakeVisible (editor);
        setVisible (true);
        setCachedComponentImage (requests = new zyp::bench::RepaintRequests());
    }

    ~Window() override { removeChildComponent (&editor); }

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
    zyp::bench::RepaintRequests* requests = nullptr;
};

std::unique_ptr<ZypTarsenAudioProcessorEditor> openEditor (ZypTarsenAudioProcessor& processor)
{
    return std::unique_ptr<ZypTarsenAudioProcessorEditor> (
        dynamic_cast<ZypTarsenAudioProcessorEditor*> (processor.createEditorIfNeeded()));
}

void BM_TarsenEditorOpen (benchmark::State& state)
{
    ZypTarsenAudioProcessor processor;
    juce::Image image (juce::Image::ARGB, 586, 205, true);

    for (auto _ : state)
    {
        auto editor = openEditor (processor);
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
BENCHMARK (BM_TarsenEditorOpen)->Unit (benchmark::kMillisecond);

void BM_TarsenEditorTick (benchmark::State& state)
{
    const bool holdShown = state.range (0) != 0;

    ZypTarsenAudioProcessor processor;
    processor.prepareToPlay (48000.0, 960);
    processor.setParameter (ZypTarsenAudioProcessor::holdParameter, holdShown ? 1.0f : 0.0f);
    auto editor = openEditor (processor);
    editor->stopTimer();
    Window window (*editor);
    juce::Image image (juce::Image::ARGB, 586, 205, true);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    }

    // 20 ms of audio between ticks, swelling and fading so that both needles
    // sweep the scale.
    juce::AudioBuffer<float> buffer (2, 960);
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
BENCHMARK (BM_TarsenEditorTick)->ArgName ("hold")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

void BM_TarsenEditorMemory (benchmark::State& state)
{
    ZypTarsenAudioProcessor processor;
    juce::Image image (juce::Image::ARGB, 586, 205, true);
    double bytes = 0.0;

    for (auto _ : state)
    {
        deliverPostedMessages();
        const auto before = ::mallinfo2().uordblks;
        auto editor = openEditor (processor);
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
BENCHMARK (BM_TarsenEditorMemory)->Iterations (20)->Unit (benchmark::kMillisecond);
} // namespace
