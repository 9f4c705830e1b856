// While a host plays, no thread but its audio thread holds a meter's
// callback lock. A watched thread plays blocks as JUCE's wrappers call
// them, under the callback lock, and only tries the lock first: it counts
// every time it finds the lock taken. Meanwhile this (message) thread does
// everything that reaches the processor from outside the audio thread: the
// window opened and closed, its display ticks with their reads and clicks,
// settings changed through the window and reloaded from the settings file,
// the oversampling switched, another instance's changes caught up with,
// states restored, the Hold parameter changed (which restarts the PPM
// holds). Another thread stops this one again and again at whatever point
// it has reached, for a few milliseconds at a time, as a busy machine's
// scheduler does: the playing thread must never find the lock taken.

#include "AudioThreadWatch.h"
#include "EditorTestSupport.h"
#include "Freezer.h"
#include "HostBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace zyp;
using namespace zyp::test;

namespace
{
template <typename Processor>
class MeterWhilePlaying : public MeterTest<Processor>
{
protected:
    WatchedThread audioThread;
};

TYPED_TEST_SUITE (MeterWhilePlaying, AllMeters, MeterNames);
} // namespace

TYPED_TEST (MeterWhilePlaying, NoOtherThreadEverHoldsTheCallbackLock)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    TypeParam another;
    const auto& lock = p.getCallbackLock();

    juce::MemoryBlock state;
    p.getStateInformation (state);

    std::atomic<bool> playing { true };
    std::atomic<long> blocks { 0 }, foundTaken { 0 };

    std::thread host ([&]
    {
        this->audioThread.run ([&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;

            for (long block = 0; playing; ++block)
            {
                fillBlock (buffer.getArrayOfWritePointers(), 2, 64, block);
                {
                    const WatchedSection section;
                    if (playBlockFindingTheLockTaken (p, buffer, midi))
                        ++foundTaken;
                }
                ++blocks;
                std::this_thread::yield();
            }
        });
    });

    // The host plays from its first block on.
    while (blocks.load() == 0)
        std::this_thread::yield();

    {
        const Freezer freezer (pthread_self());
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::vector<NeedleMeter*> meters;
        const float holds[] = { 0.0f, 0.5f, 1.0f };

        for (int n = 0; n < 200; ++n)
        {
            if (n % 25 == 0)
            {
                editor.reset();
                editor.reset (p.createEditorIfNeeded());
                ASSERT_NE (editor, nullptr);
                dynamic_cast<juce::Timer&> (*editor).stopTimer();
                meters.clear();
                collectNeedleMeters (*editor, meters);
                ASSERT_FALSE (meters.empty());
            }

            if (n % 3 == 0)
                meters[0]->holdResetRequested = meters[0]->overResetRequested = true;
            dynamic_cast<juce::Timer&> (*editor).timerCallback();

            Traits::settingsWork (p, n);
            if (n % 4 == 0)
                Traits::settingsWork (another, n + 1);
            if (n % 5 == 0)
                p.setStateInformation (state.getData(), (int) state.getSize());
            p.setParameter (Traits::hold, holds[n % 3]);
            deliverPostedMessages();
        }

        editor.reset();
        EXPECT_GT (freezer.count(), 50) << "the message thread was stopped often";
    }

    playing = false;
    host.join();

    const auto f = this->audioThread.takeFigures();
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (foundTaken.load(), 0) << "times the playing thread found the callback lock taken, in " << blocks.load() << " blocks";
    EXPECT_EQ (f.allocations, 0);
    EXPECT_EQ (f.blockingLocksExcept (&lock), 0);
}
