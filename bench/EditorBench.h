#pragma once

// The costs of a meter's editor on the message thread, for any meter's
// editor made on zyp::MeterEditor:
// - opening: constructing the editor until its first paint is done;
// - one display tick with every needle moving: the tick itself and painting
//   every region it asks to repaint, with the hold needles hidden or shown;
// - the memory an open editor holds ("bytes": heap in use with the editor
//   open, after its first paint, less the heap in use before);
// - the longest wait of a thread playing blocks for the processor's callback
//   lock while the window is open and follows its settings
//   ("longest_wait_us", and the wait 99 % of the blocks that waited stayed
//   within, "wait_p99_us"; editorLockWait).
// A meter's benchmark source registers them for its processor and editor
// (registerEditorBenchmarks).

#include "RepaintRequests.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// A thread that plays blocks of 64 samples at 48 kHz through a processor one
// after the other, each under the processor's callback lock as the plug-in
// wrappers take it, and keeps how long it waited for that lock whenever
// another thread held it.
template <typename Processor>
class PlayingThread
{
public:
    static constexpr int blockSize = 64;

    explicit PlayingThread (Processor& p) : processor (p)
    {
        waits.reserve (1 << 22);
        thread = std::thread ([this] { play(); });
    }

    ~PlayingThread() { stop(); }

    // Once the thread has stopped (stop): the blocks that waited, and the
    // wait that a share of them (0..1) waited at most.
    void stop()
    {
        playing = false;
        if (thread.joinable())
            thread.join();
        std::sort (waits.begin(), waits.end());
    }

    long blocksPlayed() const { return blocks.load(); }
    long blocksThatWaited() const { return (long) waits.size(); }
    double waitMicroseconds (double share) const
    {
        return waits.empty() ? 0.0 : (double) waits[(size_t) (share * (double) (waits.size() - 1))] * 1.0e-3;
    }

private:
    void play()
    {
        using Clock = std::chrono::steady_clock;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (long sample = 0; playing; sample += blockSize)
        {
            // A sine that swells past full scale and falls silent again.
            const float peak = (sample / 24000) % 2 == 0 ? 1.2f : 0.05f;
            for (int i = 0; i < blockSize; ++i)
            {
                const float s = peak * (float) std::sin ((double) (sample + i) * 0.13);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, 0.7f * s);
            }

            // A block that finds the lock taken waits for it.
            auto& lock = processor.getCallbackLock();
            if (! lock.tryEnter())
            {
                const auto asked = Clock::now();
                lock.enter();
                const long waited = (long) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - asked).count();
                if (waits.size() < waits.capacity())
                    waits.push_back (waited);
            }
            processor.processBlock (buffer, midi);
            lock.exit();
            ++blocks;
            std::this_thread::yield();
        }
    }

    Processor& processor;
    std::atomic<bool> playing { true };
    std::atomic<long> blocks { 0 };
    std::vector<long> waits; // nanoseconds, the playing thread's until it stops
    std::thread thread;
};

// The window open on a processor that a thread plays through, ticking and
// painting what each tick asks for. One iteration is ticksPerIteration
// ticks; before each, changeSettings (another instance of the meter, the
// tick's number) may change the settings the window follows. The compact
// meters' windows read the settings file again on every 501st tick, so one
// iteration of theirs holds one such reload.
template <typename Processor, typename Editor>
void editorLockWait (benchmark::State& state, int ticksPerIteration, std::function<void (Processor&, long)> changeSettings)
{
    Processor processor, other;
    processor.prepareToPlay (48000.0, PlayingThread<Processor>::blockSize);
    processor.setParameter (Processor::holdParameter, 0.5f);
    auto editor = openEditor<Editor> (processor);
    editor->stopTimer();
    EditorWindow window (*editor);
    juce::Image image (juce::Image::ARGB, 586, 410, true);
    paintAll (*editor, image);

    long tick = 0;
    PlayingThread<Processor> playing (processor);

    for (auto _ : state)
    {
        for (int i = 0; i < ticksPerIteration; ++i, ++tick)
        {
            if (changeSettings)
                changeSettings (other, tick);

            editor->timerCallback();
            window.paintRequested (image);
            deliverPostedMessages();
        }
    }

    playing.stop();
    state.counters["longest_wait_us"] = playing.waitMicroseconds (1.0);
    state.counters["wait_p99_us"] = playing.waitMicroseconds (0.99);
    state.counters["blocks_played"] = (double) playing.blocksPlayed();
    state.counters["blocks_that_waited"] = (double) playing.blocksThatWaited();
}

// Registers BM_<name>EditorLockWait.
template <typename Processor, typename Editor>
bool registerLockWaitBenchmark (const std::string& name, int ticksPerIteration,
                                std::function<void (Processor&, long)> changeSettings)
{
    benchmark::RegisterBenchmark (("BM_" + name + "EditorLockWait").c_str(), editorLockWait<Processor, Editor>,
                                  ticksPerIteration, changeSettings)
        ->Unit (benchmark::kMillisecond)
        ->MinTime (2.0);
    return true;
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
