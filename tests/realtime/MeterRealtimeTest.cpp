// Every meter's processBlock on a watched audio thread (AudioThreadWatch.h),
// called as JUCE's plug-in wrappers call it: the host's parameter changes
// set through the parameter objects, then processBlock under the callback
// lock. However the host automates the parameters and whatever the
// oversampling, the channels, the block length and the signal, a block
// allocates nothing, waits for no lock but the callback lock and makes no
// system call.

#include "AudioThreadWatch.h"
#include "HostBlocks.h"
#include "MeterTraits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <type_traits>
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

// A host parameter of a processor and the values its automation steps
// through; empty when it is none of the meters' parameters.
struct Automation
{
    juce::AudioProcessorParameter* parameter;
    std::vector<float> values;
};

std::vector<Automation> automationOf (juce::AudioProcessor& p)
{
    std::vector<Automation> automation;
    for (auto* parameter : p.getParameters())
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        automation.push_back ({ parameter, automationValues (withId != nullptr ? withId->paramID.toStdString() : std::string()) });
    }
    return automation;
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

    auto another = std::make_unique<TypeParam>();

    for (const auto& c : blockCases)
    {
        const auto caseName = std::string (Traits::name) + ", " + std::to_string (c.blockSize) + " samples, "
                              + std::to_string (c.inputs) + " in " + std::to_string (c.outputs) + " out";
        SCOPED_TRACE (caseName);

        auto p = std::make_unique<TypeParam>();
        Traits::setDefaults (*p);
        setLayout (*p, c.inputs, c.outputs);
        p->prepareToPlay (rate, c.blockSize);
        const auto automation = automationOf (*p);
        for (const auto& a : automation)
            ASSERT_FALSE (a.values.empty()) << a.parameter->getName (100) << " is not automated";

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
                        a.parameter->setValue (automationValue (a.values, block));

                    fillBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), c.blockSize, block);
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

// Settings changed while an instance plays reach it at its next block, on
// the audio thread: the oversampling switched through the instance or
// another one, every other setting (compact meters: reloaded from the
// store), a needle model made anew. Taking them allocates nothing, waits
// for no lock and makes no system call.
TYPED_TEST (MeterOnAudioThread, SettingsTakenAtABlocksStartAllocateNothing)
{
    using Traits = MeterTraits<TypeParam>;
    constexpr int blockSize = 64;
    auto p = std::make_unique<TypeParam>();
    TypeParam another;
    Traits::setDefaults (*p);
    p->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long block = 0;
    const auto play = [&] (int blocks)
    {
        this->audioThread.run ([&]
        {
            const WatchedSection section;
            for (int b = 0; b < blocks; ++b, ++block)
            {
                fillBlock (buffer.getArrayOfWritePointers(), 2, blockSize, block);
                const juce::ScopedLock lock (p->getCallbackLock());
                p->processBlock (buffer, midi);
            }
        });
    };

    struct Change
    {
        const char* what;
        std::function<void()> make;
        int factorAfter; // -1: any
    };
    const Change changes[] = {
        { "oversampling on", [&] { p->setMeterSetting (Traits::oversamplingSetting, 1.0f); }, 4 },
        { "oversampling off through another instance", [&] { another.setMeterSetting (Traits::oversamplingSetting, 0.0f); }, 0 },
        { "oversampling on through another instance", [&] { another.setMeterSetting (Traits::oversamplingSetting, 1.0f); }, 4 },
        { "every setting in turn", [&] { for (int n = 0; n < 12; ++n) Traits::settingsWork (*p, n); }, -1 },
        { "integration time", [&] { p->setMeterSetting (Traits::integrationSetting, 0.8f); }, -1 },
        { "oversampling off", [&] { p->setMeterSetting (Traits::oversamplingSetting, 0.0f); }, 0 },
        { "needle model made anew (VU meters)", [&]
          {
              if constexpr (std::is_same_v<TypeParam, ZypTarsenAudioProcessor> || std::is_same_v<TypeParam, ZypKelvoAudioProcessor>)
                  p->updateNeedleModel();
          }, 0 },
    };

    play (1); // the host plays: what changes from now on waits for a block
    for (const auto& change : changes)
    {
        const int factorBefore = p->getOversamplingFactor();
        change.make();
        EXPECT_EQ (p->getOversamplingFactor(), factorBefore) << Traits::name << ", " << change.what << ": until the next block";
        play (4);
        if (change.factorAfter >= 0)
        {
            EXPECT_EQ (p->getOversamplingFactor(), change.factorAfter) << Traits::name << ", " << change.what;
        }

        const auto f = this->audioThread.takeFigures();
        const void* callbackLock = &p->getCallbackLock();
        EXPECT_EQ (f.allocations, 0) << Traits::name << ", " << change.what;
        EXPECT_EQ (f.releases, 0) << Traits::name << ", " << change.what;
        EXPECT_EQ (f.blockingLocksExcept (callbackLock), 0) << Traits::name << ", " << change.what;
        if (this->audioThread.watchesSystemCalls())
        {
            EXPECT_EQ (f.systemCalls, 0) << Traits::name << ", " << change.what;
        }
    }

    Traits::setDefaults (*p);
}
