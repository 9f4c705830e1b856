// The editor among the other threads, as in a session: the host opens and
// closes it again and again while the audio runs and a host thread automates
// the parameters; the oversampling switch is turned while blocks run. Built
// with ThreadSanitizer in the test script, this shows that the editor meets
// the other threads only through the callback lock and the processor's
// race-free values.

#include "DravikEditorFixture.h"

#include <atomic>
#include <thread>

using namespace zyp::test;
using P = ZypDravikAudioProcessor;

TEST_F (DravikTest, EditorOpensAndClosesWhileAudioAndAutomationRun)
{
    processor->setParameter (P::holdParameter, 0.5f);
    openAndCloseTheEditorWhileAudioAndAutomationRun<ZypDravikAudioProcessorEditor> (*processor);
}

TEST_F (DravikEditorTest, OversamplingSwitchedWhileBlocksRunChangesRatesOnlyBetweenBlocks)
{
    auto& p = *processor;
    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 }, mismatches { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        for (long n = 0; ! done; ++n)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, 0.3f * (float) std::sin ((double) (n * 480 + i) * 0.13));

            const juce::ScopedLock lock (p.getCallbackLock());
            // A block takes a switch whole at its start, or keeps the rates
            // as they were: after it, the factor and the rings' step are
            // those of one rate (48 kHz, or four times that).
            p.processBlock (buffer, midi);
            if (p.getSamplesPerMs() != (p.getOversamplingFactor() == 4 ? 192 : 48))
                ++mismatches;
            ++blocks;
        }
    });

    // Each click lands while the audio thread is between or inside blocks.
    for (int click = 0; click < 60; ++click)
    {
        const int before = blocks;
        back().overSamplingSwitch.setToggleState (click % 2 == 0, juce::sendNotificationSync);
        tick();
        while (blocks < before + 2)
            std::this_thread::yield();
    }

    done = true;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (mismatches.load(), 0);
    EXPECT_EQ (p.getOversamplingFactor(), 0) << "the last click switched it off";
    EXPECT_TRUE (std::isfinite (front().leftMeter.getLevel()));
}
