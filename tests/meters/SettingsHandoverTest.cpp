// The settings reach a playing instance without the callback lock: while a
// thread plays blocks through it, as JUCE's wrappers do, another thread
// changes the settings through the instance and through another one,
// reloads them from the store (compact meters), switches the oversampling
// and makes the needle model anew (VU meters), and is frozen again and
// again at arbitrary points (a signal whose handler sleeps). The playing
// thread never finds the lock taken: whatever the other thread holds while
// it is frozen, the audio thread does not wait for it. And a setting
// changed through one instance reaches every other at its own rate.

#include "Freezer.h"
#include "MeterTraits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>
#include <functional>
#include <pthread.h>
#include <string>
#include <thread>
#include <type_traits>

using namespace zyp::test;

namespace
{
// A thread that plays blocks of 64 samples through a processor until
// stopped, taking the callback lock around each as the wrappers do; it
// tries the lock first and counts the blocks that found it taken.
template <typename Processor>
class PlayingThread
{
public:
    explicit PlayingThread (Processor& p)
        : thread ([this, &p]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;

            for (long n = 0; ! stopping; ++n)
            {
                for (int i = 0; i < 64; ++i)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, 0.5f * (float) std::sin ((double) (n * 64 + i) * 0.13));

                if (playBlockFindingTheLockTaken (p, buffer, midi))
                    ++contended;
                ++blocks;
            }
        })
    {
        while (blocks == 0)
            std::this_thread::yield();
    }

    ~PlayingThread()
    {
        stopping = true;
        thread.join();
    }

    // Blocks that found the callback lock taken (and waited for it).
    long takeContended() noexcept { return contended.exchange (0); }

private:
    std::atomic<bool> stopping { false };
    std::atomic<long> blocks { 0 }, contended { 0 };
    std::thread thread;
};

template <typename Processor>
class SettingsHandover : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (SettingsHandover, AllMeters, MeterNames);
} // namespace

TYPED_TEST (SettingsHandover, SettingsReachAPlayingInstanceWithoutItsCallbackLock)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    TypeParam other;

    struct Path
    {
        const char* what;
        std::function<void (int)> step;
    };
    const Path paths[] = {
        { "settings changed (compact meters: reloaded) through the instance", [&] (int n) { Traits::settingsWork (p, n); } },
        { "settings changed through another instance", [&] (int n) { Traits::settingsWork (other, n); } },
        { "oversampling switched", [&] (int n) { p.setMeterSetting (Traits::oversamplingSetting, (float) (n % 2)); } },
        { "needle model made anew (VU meters), integration time changed (PPM meters)", [&] (int n)
          {
              if constexpr (std::is_same_v<TypeParam, ZypTarsenAudioProcessor> || std::is_same_v<TypeParam, ZypKelvoAudioProcessor>)
                  p.updateNeedleModel();
              else
                  p.setMeterSetting (Traits::integrationSetting, (float) (n % 5) * 0.25f);
          } },
    };

    PlayingThread<TypeParam> playing (p);

    for (const auto& path : paths)
    {
        {
            // Some steps, and frozen forty times at least.
            const Freezer freezer (pthread_self());
            for (int n = 0; n < 20 || freezer.count() < 40; ++n)
                path.step (n);
        }

        EXPECT_EQ (playing.takeContended(), 0) << Traits::name << ", " << path.what;
    }
}

namespace
{
template <typename Processor>
constexpr int holdTimeSettingOf()
{
    if constexpr (std::is_same_v<Processor, ZypTarsenAudioProcessor>)
        return zyp::tarsen::holdTimeSetting;
    else if constexpr (std::is_same_v<Processor, ZypDravikAudioProcessor>)
        return zyp::dravik::holdTimeSetting;
    else if constexpr (std::is_same_v<Processor, ZypKelvoAudioProcessor>)
        return zyp::kelvo::holdTimeSetting;
    else
        return zyp::ludra::holdTimeSetting;
}

// Seconds from the end of a swelling burst (its last peak the highest)
// until the peak hold of the first needle first falls below the highest it
// reached.
template <typename Processor>
double secondsTheHoldStays (Processor& p, double rate)
{
    using Traits = MeterTraits<Processor>;
    run (p, rate, 0.3, 2, [rate] (int, long i)
    {
        return (float) (0.9 * (double) i / (0.3 * rate) * std::sin (2.0 * pi * 1000.0 * (double) i / rate));
    });

    const int chunk = (int) (rate * 0.005);
    double highest = Traits::holdLevel (p, 0);
    for (int n = 1; n <= 1000; ++n)
    {
        run (p, rate, 0.005, 2, [] (int, long) { return 0.0f; }, 0, chunk);
        const double hold = Traits::holdLevel (p, 0);
        if (hold < highest)
            return n * 0.005;
        highest = std::max (highest, hold);
    }
    return -1.0;
}
} // namespace

// A hold time set through one instance holds every instance for that time
// at its own rate: each derives its hold samples from its own effective
// rate.
TYPED_TEST (SettingsHandover, EveryInstanceHoldsForTheHoldTimeAtItsOwnRate)
{
    auto& a = *this->processor; // 48 kHz
    TypeParam b;
    b.prepareToPlay (96000.0, 512);

    a.setMeterSetting (holdTimeSettingOf<TypeParam>(), 0.6f);

    const double heldByA = secondsTheHoldStays (a, 48000.0);
    const double heldByB = secondsTheHoldStays (b, 96000.0);
    EXPECT_GT (heldByA, 1.0) << MeterTraits<TypeParam>::name;
    EXPECT_NEAR (heldByB, heldByA, 0.02) << MeterTraits<TypeParam>::name;
}
