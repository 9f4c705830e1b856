// The engine with every thread that touches it at once: an audio thread
// (processBlock under the callback lock, as the wrappers call it), a host
// thread automating the parameters, a display thread reading as the editor's
// timer does, and the message thread changing settings and state. Built with
// ThreadSanitizer in the test script, this shows that every value shared
// between threads is exchanged race-free.

#include "TarsenFixture.h"

#include <atomic>
#include <thread>

using zyp::test::TarsenTest;
using P = ZypTarsenAudioProcessor;

TEST_F (TarsenTest, AudioHostDisplayAndMessageThreadsTogether)
{
    auto& p = *processor;
    std::atomic<bool> audioDone { false };
    constexpr int blocks = 1500;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 256; ++i)
            {
                const float s = 0.3f * (float) std::sin ((b * 256 + i) * 0.05);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, -s);
            }
            const juce::ScopedLock lock (p.getCallbackLock());
            p.processBlock (buffer, midi);
        }
        audioDone = true;
    });

    std::thread host ([&]
    {
        juce::Random random (1);
        const float specials[] = { std::nanf (""), -1.0f, 2.0f, 0.0f, 1.0f };
        for (int n = 0; ! audioDone; ++n)
        {
            const int index = random.nextInt (5);
            const float value = n % 7 == 0 ? specials[n % 5] : random.nextFloat();
            if (n % 2 == 0)
                p.setParameter (index, value);
            else
                p.setParameterNotifyingHost (index, value);
            p.getParameterText (index);
            std::this_thread::yield();
        }
    });

    std::thread display ([&]
    {
        bool valuesAreNumbers = true;
        while (! audioDone)
        {
            const juce::ScopedTryLock lock (p.getCallbackLock());
            if (lock.isLocked())
            {
                const auto f = (float) p.getDisplayFraction (ZypTarsenAudioProcessor::nowSeconds());
                p.updateLatencyReadIndex();
                valuesAreNumbers = valuesAreNumbers && std::isfinite (f) && std::isfinite (p.getMeterLevelLeft (f))
                                   && std::isfinite (p.getHoldLevelRight (f));
                p.getMeterLevelRight (f);
                p.getHoldLevelLeft (f);
                if (p.getOverCountLeft() >= 3.0)
                    p.setOverCountLeft (0.0);
                p.resetPeakHold (f);
            }
            std::this_thread::yield();
        }
        EXPECT_TRUE (valuesAreNumbers);
    });

    // Message thread: settings, state and the editor's pending updates.
    const int settings[] = { zyp::tarsen::oversamplingSetting, zyp::tarsen::integrationSetting,
                             zyp::tarsen::needleTypeSetting, zyp::tarsen::holdTimeSetting,
                             zyp::tarsen::referenceSetting, zyp::tarsen::overCountSetting };
    for (int n = 0; ! audioDone; ++n)
    {
        p.setMeterSetting (settings[n % 6], (float) (n % 5) * 0.25f);
        juce::MemoryBlock state;
        p.getStateInformation (state);
        if (n % 3 == 0)
            p.setStateInformation (state.getData(), (int) state.getSize());
        p.takePendingEditorUpdates();
        std::this_thread::yield();
    }

    audio.join();
    host.join();
    display.join();

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (std::isfinite (p.getNeedleLevel (ch)));
}
