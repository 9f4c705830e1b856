// Every meter's processBlock on a watched audio thread (AudioThreadWatch.h),
// called as JUCE's plug-in wrappers call it: the host's parameter changes
// set through the parameter objects, then processBlock under the callback
// lock. However the host automates the parameters and whatever the
// oversampling, the channels, the block length and the signal, a block
// allocates nothing, waits for no lock but the callback lock and makes no
// system call.

#include "AudioThreadWatch.h"
#include "MeterTraits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

using namespace zyp::test;

namespace
{
struct BlockCase
{
    int blockSize;
    int inputs, outputs;
};

// At 48 kHz: stereo, mono, and mono in with stereo out.
const BlockCase blockCases[] = { { 64, 2, 2 }, { 64, 1, 1 }, { 64, 1, 2 }, { 512, 2, 2 }, { 512, 1, 1 }, { 512, 1, 2 } };
constexpr double rate = 48000.0;
constexpr int blocksPerRun = 48;

// A host parameter and the values its automation steps through, block by
// block: each differs from the one before, so every block changes it.
struct Automation
{
    int index;
    std::vector<float> values;
};

template <typename Processor>
std::vector<Automation> automationOf()
{
    using Traits = MeterTraits<Processor>;
    std::vector<Automation> automation {
        { Traits::hold, { 0.0f, 0.5f, 1.0f } }, // off, hold, infinity
        { Traits::lag, { 0.0f, 0.3f } },        // no display delay, 300 ms
        { Traits::trim, { 0.25f, 0.75f } },     // -10 dB, +10 dB
        { Traits::active, { 1.0f, 0.0f } },
    };
    if (Traits::lrms >= 0)
        automation.push_back ({ Traits::lrms, { 0.0f, 1.0f } }); // LR, MS
    return automation;
}

// A square wave beyond full scale (overs) for eight blocks, then silence
// for eight.
void fillBlock (juce::AudioBuffer<float>& buffer, long block)
{
    if ((block / 8) % 2 != 0)
    {
        buffer.clear();
        return;
    }

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = (i / 16) % 2 == 0 ? 1.25f : -1.25f;
    }
}

// How the oversampling is switched before a run: through the processor
// itself, or through another instance of the meter, which the processor
// catches up with in its next block.
struct OversamplingStep
{
    bool on;
    bool throughAnotherInstance;
};

const OversamplingStep oversamplingSteps[] = { { false, false }, { true, false }, { false, true }, { true, true } };
} // namespace

template <typename Processor>
class MeterOnAudioThread : public ::testing::Test
{
protected:
    WatchedThread audioThread;
};

TYPED_TEST_SUITE (MeterOnAudioThread, AllMeters, MeterNames);

TYPED_TEST (MeterOnAudioThread, BlocksAllocateNothingWaitForNoOtherLockAndMakeNoSystemCall)
{
    using Traits = MeterTraits<TypeParam>;
    if (! this->audioThread.systemCallNote().empty())
        std::cout << this->audioThread.systemCallNote() << std::endl;

    const auto automation = automationOf<TypeParam>();
    auto another = std::make_unique<TypeParam>();
    ASSERT_EQ ((int) automation.size(), another->getNumParameters()) << "every host parameter is automated";

    for (const auto& c : blockCases)
    {
        const auto caseName = std::string (Traits::name) + ", " + std::to_string (c.blockSize) + " samples, "
                              + std::to_string (c.inputs) + " in " + std::to_string (c.outputs) + " out";
        SCOPED_TRACE (caseName);

        auto p = std::make_unique<TypeParam>();
        Traits::setDefaults (*p);
        setLayout (*p, c.inputs, c.outputs);
        p->prepareToPlay (rate, c.blockSize);
        auto& parameters = p->getParameters();

        juce::AudioBuffer<float> buffer (std::max (c.inputs, c.outputs), c.blockSize);
        juce::MidiBuffer midi;
        long block = 0;

        for (const auto& step : oversamplingSteps)
        {
            auto& switching = step.throughAnotherInstance ? *another : *p;
            switching.setMeterSetting (Traits::oversamplingSetting, step.on ? 1.0f : 0.0f);

            this->audioThread.run ([&]
            {
                const WatchedSection section;
                for (int b = 0; b < blocksPerRun; ++b, ++block)
                {
                    for (const auto& a : automation)
                        parameters[a.index]->setValue (a.values[(size_t) block % a.values.size()]);

                    fillBlock (buffer, block);
                    const juce::ScopedLock lock (p->getCallbackLock());
                    p->processBlock (buffer, midi);
                }
            });

            EXPECT_EQ (p->getOversamplingFactor(), step.on ? 4 : 0) << "the blocks follow the oversampling switch";
        }

        const auto f = this->audioThread.takeFigures();
        const void* callbackLock = &p->getCallbackLock();
        std::cout << caseName << ": " << f.describePerBlock (block, callbackLock) << std::endl;

        EXPECT_EQ (f.allocations, 0);
        EXPECT_EQ (f.releases, 0);
        EXPECT_EQ (f.locksOf (callbackLock), block) << "the callback lock, once a block";
        EXPECT_EQ (f.blockingLocksExcept (callbackLock), 0);
        if (this->audioThread.watchesSystemCalls())
        {
            EXPECT_EQ (f.systemCalls, 0);
        }

        Traits::setDefaults (*p);
    }
}
