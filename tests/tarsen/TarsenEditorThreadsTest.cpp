// The host opens and closes the editor again and again while the audio runs
// and a host thread automates the parameters, as in a session. Built with
// ThreadSanitizer in the test script, this shows that the editor meets the
// other threads only through the callback lock and the processor's
// race-free values.

#include "TarsenEditorFixture.h"

#include <atomic>
#include <thread>

using namespace zyp::test;
using P = ZypTarsenAudioProcessor;

TEST_F (TarsenTest, EditorOpensAndClosesWhileAudioAndAutomationRun)
{
    auto& p = *processor;
    p.setParameter (P::holdParameter, 0.5f);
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
            const int index = random.nextInt (P::numHostParameters);
            p.getHostParameter (index)->setValue (random.nextFloat());
            std::this_thread::yield();
        }
    });

    for (int opening = 0; opening < 40; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        auto* tarsen = dynamic_cast<ZypTarsenAudioProcessorEditor*> (editor.get());
        ASSERT_NE (tarsen, nullptr);
        EXPECT_EQ (p.getActiveEditor(), editor.get());

        for (int tick = 0; tick < 5; ++tick)
        {
            tarsen->timerCallback();
            auto& meter = tarsen->getFrontPanel().leftMeter;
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
