#include "MeterTraits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace zyp::test;

namespace
{
// The meters whose process-wide settings hold values derived from one
// instance's effective rate: two instances at 44.1 and 48 kHz, so that the
// effective rates differ with and without oversampling.
template <typename Processor>
class SharedSettings : public MeterTest<Processor>
{
protected:
    void SetUp() override
    {
        MeterTest<Processor>::SetUp();
        other = std::make_unique<Processor>();
        this->processor->prepareToPlay (44100.0, 256);
        other->prepareToPlay (48000.0, 256);
    }

    void TearDown() override
    {
        other.reset();
        MeterTest<Processor>::TearDown();
    }

    // As the wrappers call it: under the callback lock (but while this
    // thread stands in for another that holds the settings' lock, without:
    // this thread never takes the two in that order).
    static void quietBlock (Processor& p, bool underCallbackLock = true)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        const juce::ScopedLock lock (underCallbackLock ? p.getCallbackLock() : unusedLock);
        p.processBlock (buffer, midi);
    }

    static inline juce::CriticalSection unusedLock;

    std::unique_ptr<Processor> other;
};

using RateSharingMeters = ::testing::Types<ZypTarsenAudioProcessor, ZypDravikAudioProcessor, ZypLudraAudioProcessor>;
TYPED_TEST_SUITE (SharedSettings, RateSharingMeters, MeterNames);
} // namespace

// The values follow the instance that recalculated last: the one that made
// the switch, then the other one at its next block. While another thread
// works on the settings, that block leaves its catch-up to the next one.
TYPED_TEST (SharedSettings, OtherInstanceCatchesUpWithASwitchAtItsOwnRate)
{
    using Traits = MeterTraits<TypeParam>;
    auto& a = *this->processor;
    auto& b = *this->other;

    struct Step
    {
        const char* what;
        std::function<void()> act;
        double rateOfB, followedRate;
    };
    const int switchIndex = Traits::oversamplingSetting;
    const Step steps[] = {
        { "switched on in A", [&] { a.setMeterSetting (switchIndex, 1.0f); }, 48000.0, 176400.0 },
        { "B's next block", [&] { this->quietBlock (b); }, 192000.0, 192000.0 },
        { "switched off in A", [&] { a.setMeterSetting (switchIndex, 0.0f); }, 192000.0, 44100.0 },
        { "B's block while the settings are busy", [&]
          {
              const auto busy = Traits::settings().guard.lock();
              this->quietBlock (b, false);
          }, 192000.0, 44100.0 },
        { "B's next block", [&] { this->quietBlock (b); }, 48000.0, 48000.0 },
    };

    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (b.getEffectiveRate(), step.rateOfB) << step.what;
        EXPECT_TRUE (Traits::rateValuesFollow (step.followedRate)) << step.what;
    }

    a.setMeterSetting (Traits::integrationSetting, 0.25f);
    EXPECT_TRUE (Traits::integrationValuesFollow (44100.0));
    EXPECT_EQ (a.getEffectiveRate(), 44100.0);
}

// Two instances' audio threads while the message thread changes the
// integration time and the oversampling through one of them: afterwards the
// values are derived from the final integration time (at either instance's
// rate), never from one that a catch-up read before it was replaced.
TYPED_TEST (SharedSettings, ChangesRacingACatchUpAreNeverLost)
{
    using Traits = MeterTraits<TypeParam>;
    auto& a = *this->processor;
    auto& b = *this->other;
    std::atomic<int> running { 2 };

    const auto audio = [&] (TypeParam& p)
    {
        for (int n = 0; n < 600; ++n)
            this->quietBlock (p);
        --running;
    };

    std::thread audioA (audio, std::ref (a));
    std::thread audioB (audio, std::ref (b));

    juce::Random random (7);
    for (int n = 0; running > 0; ++n)
    {
        a.setMeterSetting (Traits::oversamplingSetting, (float) (n % 2));
        a.setMeterSetting (Traits::integrationSetting, random.nextFloat());
        std::this_thread::yield();
    }

    audioA.join();
    audioB.join();

    const double rateA = a.getEffectiveRate(), rateB = b.getEffectiveRate();
    EXPECT_TRUE (Traits::integrationValuesFollow (rateA) || Traits::integrationValuesFollow (rateB));
}
