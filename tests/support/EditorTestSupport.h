#pragma once

// A meter's processor with its editor open, without a window: the editor's
// own timer is stopped and the tests run its display tick themselves, and
// deliver the commands its controls post. For any meter's editor made on
// zyp::MeterEditor:
//
//     class KelvoEditorTest : public EditorTest<ZypKelvoAudioProcessor, ZypKelvoAudioProcessorEditor> {};
//     TEST_F (KelvoEditorTest, ...) { front().trimSlider.setValue (3.2, ...); tick(); ... }

#include "MeterTraits.h"
#include "NeedleMeter.h"
#include "WidgetTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zyp::test
{
// Counts what the host hears of each host parameter: the values and the
// change gestures.
struct HostEar : juce::AudioProcessorParameter::Listener
{
    explicit HostEar (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~HostEar() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override { values[index].push_back (value); }
    void parameterGestureChanged (int index, bool starting) override { (starting ? gesturesStarted : gesturesEnded)[index]++; }

    int heard() const
    {
        int n = 0;
        for (const auto& [index, list] : values)
            n += (int) list.size();
        return n;
    }

    juce::AudioProcessor& processor;
    std::map<int, std::vector<float>> values;
    std::map<int, int> gesturesStarted, gesturesEnded;
};

// The audio thread in the middle of a block: it holds the processor's
// callback lock, as the wrappers do, and the display sees a block being
// written, until the object goes.
class BlockInProgress
{
public:
    template <typename Processor>
    explicit BlockInProgress (Processor& p)
        : thread ([this, &p]
        {
            const juce::ScopedLock lock (p.getCallbackLock());
            p.runAsBlock ([this]
            {
                locked.set_value();
                release.get_future().wait();
            });
        })
    {
        locked.get_future().wait();
    }

    ~BlockInProgress()
    {
        release.set_value();
        thread.join();
    }

private:
    std::promise<void> locked, release;
    std::thread thread;
};

// An audio thread that plays blocks of a sine into a processor, one after
// the other, each under the processor's callback lock as the plug-in
// wrappers take it, until the object goes.
class PlayingThread
{
public:
    explicit PlayingThread (juce::AudioProcessor& p)
        : thread ([this, &p]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            for (long n = 0; playing; ++n)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const float s = 0.5f * (float) std::sin ((double) (n * buffer.getNumSamples() + i) * 0.13);
                    buffer.setSample (0, i, s);
                    buffer.setSample (1, i, s);
                }
                {
                    const juce::ScopedLock lock (p.getCallbackLock());
                    p.processBlock (buffer, midi);
                }
                ++blocks;
                std::this_thread::yield();
            }
        })
    {
    }

    ~PlayingThread()
    {
        playing = false;
        thread.join();
    }

    long blocksPlayed() const { return blocks.load(); }

    // True once count more blocks than now have been played; false when
    // that takes longer than the deadline.
    bool playsMore (long count, std::chrono::milliseconds deadline = std::chrono::seconds (10)) const
    {
        const long target = blocks.load() + count;
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (blocks.load() < target)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    std::atomic<bool> playing { true };
    std::atomic<long> blocks { 0 };
    std::thread thread;
};

// Every needle meter in a component's tree, in the tree's order.
inline void collectNeedleMeters (juce::Component& c, std::vector<NeedleMeter*>& found)
{
    for (auto* child : c.getChildren())
    {
        if (auto* meter = dynamic_cast<NeedleMeter*> (child))
            found.push_back (meter);

        collectNeedleMeters (*child, found);
    }
}

// Whether a thread other than this one could take the lock now (this one
// may hold it: the lock is recursive).
inline bool isFreeForOtherThreads (const juce::CriticalSection& lock)
{
    bool free = false;
    onOtherThread ([&]
    {
        free = lock.tryEnter();
        if (free)
            lock.exit();
    });
    return free;
}

// Notes, on every repaint a (then visible) component asks for, whether
// another thread could take a lock at that moment. The component owns it.
class LockProbe : public juce::CachedComponentImage
{
public:
    static LockProbe& attachTo (juce::Component& c, const juce::CriticalSection& lock)
    {
        c.setVisible (true); // an invisible component asks for nothing
        auto* probe = new LockProbe (lock);
        c.setCachedComponentImage (probe);
        return *probe;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate ({}); }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++(isFreeForOtherThreads (lock) ? repaintsWithTheLockFree : repaintsWithTheLockHeld);
        return false;
    }
    void releaseResources() override {}

    int repaintsWithTheLockFree = 0, repaintsWithTheLockHeld = 0;

private:
    explicit LockProbe (const juce::CriticalSection& l) : lock (l) {}

    const juce::CriticalSection& lock;
};

template <typename Processor, typename Editor>
class EditorTest : public MeterTest<Processor>
{
protected:
    void SetUp() override
    {
        MeterTest<Processor>::SetUp();
        openEditor();
    }

    void TearDown() override
    {
        editor.reset();
        MeterTest<Processor>::TearDown();
    }

    void openEditor()
    {
        editor.reset (dynamic_cast<Editor*> (this->processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        editor->stopTimer();
    }

    // Display ticks, then everything the controls posted.
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            editor->timerCallback();
        deliverPostedMessages();
    }

    auto& front() { return editor->getFrontPanel(); }
    auto& back() { return editor->getBackPanel(); }

    // Runs seconds of a 1 kHz sine of the given peak on both channels.
    void runSine (double seconds, double peak)
    {
        run (*this->processor, 48000.0, seconds, 2, sine (1000.0, 48000.0, peak), sampleClock);
        sampleClock += (long) (seconds * 48000.0);
    }

    static juce::MouseEvent clickAt (juce::Component& c, float x, float y) { return mouseAt (c, x, y); }

    // After a control has been used and its command handled: the host
    // parameter or meter setting at index holds the expected value. A host
    // parameter's change reached the host once, as one gesture; a setting's
    // did not reach it at all.
    void expectReached (const HostEar& host, int index, float expected, const std::string& what)
    {
        auto& p = *this->processor;
        EXPECT_EQ (p.getEditorValue (index), expected) << what;

        if (index >= p.getNumParameters())
        {
            EXPECT_EQ (host.heard(), 0) << what;
            return;
        }

        EXPECT_EQ (p.getParameter (index), expected) << what;
        const auto heard = host.values.find (index);
        ASSERT_TRUE (heard != host.values.end() && heard->second.size() == 1u) << what;
        EXPECT_EQ (heard->second[0], expected) << what;
        EXPECT_EQ (host.gesturesStarted.at (index), 1) << what;
        EXPECT_EQ (host.gesturesEnded.at (index), 1) << what;
    }

    // A press and release of the left button at a point of a control.
    static void press (juce::Component& c, float x, float y)
    {
        c.mouseDown (mouseAt (c, x, y));
        c.mouseUp (mouseAt (c, x, y));
    }

    std::unique_ptr<Editor> editor;
    long sampleClock = 0;
};

// The host opens and closes the editor again and again while the audio runs
// and a host thread automates the parameters, as in a session: a few ticks,
// a click on the first needle meter, a state stored and restored with the
// window open each time. Built with ThreadSanitizer in the test script, it
// shows that the editor meets the other threads only through the callback
// lock and the processor's race-free values.
template <typename Editor, typename Processor>
void openAndCloseTheEditorWhileAudioAndAutomationRun (Processor& p, int openings = 40)
{
    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (long n = 0; ! done; ++n)
        {
            for (int i = 0; i < 256; ++i)
            {
                const float s = (n / 50) % 2 == 0 ? 0.9f * (float) std::sin ((n * 256 + i) * 0.13) : 0.0f;
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, 0.5f * s);
            }
            {
                const juce::ScopedLock lock (p.getCallbackLock());
                p.processBlock (buffer, midi);
            }
            ++blocks;
            std::this_thread::yield();
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (7);
        while (! done)
        {
            const int index = random.nextInt (p.getNumParameters());
            p.getHostParameter (index)->setValue (random.nextFloat());
            std::this_thread::yield();
        }
    });

    for (int opening = 0; opening < openings; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        auto* meterEditor = dynamic_cast<Editor*> (editor.get());
        if (meterEditor == nullptr)
        {
            ADD_FAILURE() << "the processor made no editor of the meter";
            break;
        }
        EXPECT_EQ (p.getActiveEditor(), editor.get());

        for (int tick = 0; tick < 5; ++tick)
        {
            meterEditor->timerCallback();
            auto& meter = meterEditor->getFrontPanel().getNeedleMeter (0);
            if (tick == 2)
                meter.mouseDown (mouseAt (meter, 50.0f, 50.0f));
            deliverPostedMessages();
            EXPECT_TRUE (std::isfinite (meter.getLevel()));
            EXPECT_TRUE (std::isfinite (meter.getHold()));
        }

        // A state change on the message thread while the window is open.
        juce::MemoryBlock state;
        p.getStateInformation (state);
        p.setStateInformation (state.getData(), (int) state.getSize());

        editor.reset();
        EXPECT_EQ (p.getActiveEditor(), nullptr);
    }

    done = true;
    audio.join();
    automation.join();
    EXPECT_GT (blocks.load(), 0);
}
} // namespace zyp::test
