// The ballistics on real signals: the VU needles (full and compact VU meter)
// and the PPM envelopes (full and compact PPM meter).

#include "MeterTraits.h"

using namespace zyp::test;

namespace
{
const auto silence = [] (int, long) { return 0.0f; };

// The number of samples, run one by one, until done holds.
template <typename Processor>
long samplesUntil (Processor& p, double rate, const Signal& signal, const std::function<bool()>& done, long limit, long start = 0)
{
    for (long n = 0; n < limit; ++n)
    {
        run (p, rate, 1.0 / rate, 2, signal, start + n, 1);
        if (done())
            return n + 1;
    }
    return -1;
}
} // namespace

template <typename Processor>
class VuBallistics : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (VuBallistics, VuMeters, MeterNames);

// A 1 kHz sine whose peak is the reference level reads 0.993 (0 VU):
// rectified mean 0.6366 x 1.56, at every rate and oversampling factor, on
// both channels and as the mean of both.
TYPED_TEST (VuBallistics, SineAtTheReferenceReadsZeroVu)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;

    for (const auto& [rate, oversampling] : { std::pair { 44100.0, false }, std::pair { 48000.0, false }, std::pair { 96000.0, false },
                                              std::pair { 44100.0, true }, std::pair { 48000.0, true }, std::pair { 96000.0, true },
                                              std::pair { 176400.0, true } })
    {
        p.setMeterSetting (Traits::oversamplingSetting, oversampling ? 1.0f : 0.0f);
        p.prepareToPlay (rate, 512);
        p.releaseResources();
        run (p, rate, 3.0, 2, sine (1000.0, rate, Traits::referencePeak));
        for (int n = 0; n < Traits::needles; ++n)
            EXPECT_NEAR (Traits::level (p, n), 0.993, 0.01) << rate << (oversampling ? " oversampled" : "");
    }
}

namespace
{
// A VU meter whose window-side steps of a new needle model can be run one
// at a time: the design, then its putting in place under the callback lock.
template <typename Processor>
struct NeedleModelSteps : Processor
{
    using Processor::designNeedleModel;

    template <typename Design>
    void put (const Design& design)
    {
        const juce::ScopedLock sl (this->getCallbackLock());
        this->putNeedleModelLocked (design);
    }
};

// Runs the same blocks of a swelling and fading sine through two processors
// and expects their needles alike, bit for bit, after every block.
template <typename Processor, typename Other>
void expectNeedlesAlike (Processor& a, Other& b, double rate, long& sample, const std::string& what)
{
    using Traits = MeterTraits<Processor>;
    const Signal signal = [rate] (int ch, long n)
    {
        const double swell = (n / (long) (rate * 0.05)) % 2 == 0 ? 0.9 : 0.01;
        return (float) ((ch == 0 ? swell : 0.5 * swell) * std::sin (2.0 * pi * 1000.0 * (double) n / rate));
    };

    for (int block = 0; block < 100; ++block, sample += 480)
    {
        run (a, rate, 480 / rate, 2, signal, sample, 480);
        run (b, rate, 480 / rate, 2, signal, sample, 480);
        for (int n = 0; n < Traits::needles; ++n)
            ASSERT_EQ (Traits::level (a, n), Traits::level (b, n)) << what << ", block " << block << ", needle " << n;
    }
}
} // namespace

// A new needle model that a window designs and then puts in place meters
// exactly as one that the audio thread makes in place when it catches up
// with a change made through another instance.
TYPED_TEST (VuBallistics, ANeedleModelDesignedFirstMetersAsOneMadeInPlace)
{
    using Traits = MeterTraits<TypeParam>;
    auto& a = *this->processor;
    TypeParam b;
    b.prepareToPlay (48000.0, 512);
    long sample = 0;
    expectNeedlesAlike (a, b, 48000.0, sample, "before any change");

    struct Change
    {
        int setting;
        float value;
    };
    for (const auto change : { Change { Traits::needleTypeSetting, 1.0f }, Change { Traits::integrationSetting, 0.2f },
                               Change { Traits::needleTypeSetting, 0.0f }, Change { Traits::integrationSetting, 0.9f } })
    {
        // The window's steps in a; b finds the settings changed at its next block.
        a.setMeterSetting (change.setting, change.value);
        a.updateNeedleModel();
        expectNeedlesAlike (a, b, 48000.0, sample, "setting " + std::to_string (change.setting) + " = " + std::to_string (change.value));
    }
}

// A design that the settings or the rate have overtaken before it is put in
// place gives way to the model of the settings and the rate of that moment.
TYPED_TEST (VuBallistics, AnOvertakenNeedleModelDesignGivesWay)
{
    using Traits = MeterTraits<TypeParam>;
    long sample = 0;

    {
        NeedleModelSteps<TypeParam> steps;
        steps.prepareToPlay (48000.0, 512);
        const auto design = steps.designNeedleModel();
        steps.prepareToPlay (96000.0, 512);
        steps.put (design);

        TypeParam atTheNewRate;
        atTheNewRate.prepareToPlay (96000.0, 512);
        expectNeedlesAlike (atTheNewRate, steps, 96000.0, sample, "a rate changed since the design");
    }

    {
        NeedleModelSteps<TypeParam> steps;
        steps.prepareToPlay (48000.0, 512);
        const auto design = steps.designNeedleModel();
        this->processor->setMeterSetting (Traits::integrationSetting, 0.1f); // through another instance
        steps.put (design);

        TypeParam withTheNewSetting;
        withTheNewSetting.prepareToPlay (48000.0, 512);
        expectNeedlesAlike (withTheNewSetting, steps, 48000.0, sample, "a setting changed since the design");
    }
}

template <typename Processor>
class PpmBallistics : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (PpmBallistics, PpmMeters, MeterNames);

// A signal whose rectified value is the reference level settles at 1.0.
TYPED_TEST (PpmBallistics, ConstantLevelAtTheReferenceSettlesAtOne)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        p.prepareToPlay (rate, 512);
        p.releaseResources();
        run (p, rate, 2.0, 2, square (rate / 8.0, rate, Traits::referencePeak));
        for (int n = 0; n < Traits::needles; ++n)
            EXPECT_NEAR (Traits::level (p, n), 1.0, 0.002) << rate;
    }
}

// The envelope reaches 99 % of a step after the integration time and falls
// by the factor 0.0625 in the return time, for the times of the knob.
TYPED_TEST (PpmBallistics, AttackAndReturnTimes)
{
    using Traits = MeterTraits<TypeParam>;
    struct Case
    {
        float integration;
        double integrationMs;
        float returnSetting;
        double returnMs;
    };
    const double rate = 48000.0;
    const auto level = square (rate / 8.0, rate, Traits::referencePeak);

    for (const auto c : { Case { 0.5f, 10.02, 0.65f, 1995.3 }, Case { 0.30625f, 3.23, 0.30625f, 371.5 },
                          Case { 0.80625f, 39.97, 0.50625f, 1000.0 }, Case { 0.60625f, 13.98, 0.10625f, 147.9 } })
    {
        auto& p = *this->processor;
        p.releaseResources();
        p.setMeterSetting (Traits::integrationSetting, c.integration);
        p.setMeterSetting (Traits::returnTimeSetting, c.returnSetting);

        const long attack = samplesUntil (p, rate, level, [&] { return Traits::level (p, 0) >= 0.99; }, 20000);
        EXPECT_NEAR ((double) attack, c.integrationMs * 0.001 * rate, std::max (2.0, c.integrationMs * 0.001 * rate * 0.02));

        run (p, rate, 1.0, 2, level, attack);
        const double settled = Traits::level (p, 0);
        ASSERT_NEAR (settled, 1.0, 0.002);

        const long fall = samplesUntil (p, rate, silence, [&] { return Traits::level (p, 0) <= settled * 0.0625; }, 1000000);
        EXPECT_NEAR ((double) fall, c.returnMs * 0.001 * rate, c.returnMs * 0.001 * rate * 0.005);
    }
}

TYPED_TEST (PpmBallistics, IntegrationTimeZeroFollowsAnyRiseAtOnce)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    p.setMeterSetting (Traits::integrationSetting, 0.0f);
    block (p, { 0.0f, 0.0f, 0.5f }, 2, std::nanf (""));
    EXPECT_NEAR (Traits::level (p, 0), 0.5 / Traits::referencePeak, 0.002);
}

// 5 kHz tone bursts read, relative to the continuous tone, what the
// ballistics formulas give for a sine (attack 99 % in 10.02 ms): a real PPM's
// burst response, with and without oversampling.
TYPED_TEST (PpmBallistics, ToneBurstsReadWhatTheFormulasGive)
{
    using Traits = MeterTraits<TypeParam>;
    struct Case
    {
        double milliseconds;
        double decibels;
    };
    const double rate = 48000.0;
    const auto tone = sine (5000.0, rate, Traits::referencePeak);

    for (const bool oversampling : { false, true })
    {
        auto& p = *this->processor;
        p.setMeterSetting (Traits::oversamplingSetting, oversampling ? 1.0f : 0.0f);
        p.prepareToPlay (rate, 512);
        p.releaseResources();

        // The hold keeps the highest envelope.
        run (p, rate, 1.0, 2, tone);
        const double continuous = Traits::holdLevel (p, 0);
        EXPECT_NEAR (continuous, 0.986, 0.01);

        for (const auto c : { Case { 100.0, 0.0 }, Case { 10.0, -1.53 }, Case { 5.0, -3.50 }, Case { 1.5, -9.65 } })
        {
            p.releaseResources();
            const long burst = (long) (c.milliseconds * 0.001 * rate);
            run (p, rate, 0.05 + c.milliseconds * 0.001, 2, [&] (int ch, long i) { return i < burst ? tone (ch, i) : 0.0f; }, 0, 64);
            EXPECT_NEAR (juce::Decibels::gainToDecibels (Traits::holdLevel (p, 0) / continuous), c.decibels, 0.15)
                << c.milliseconds << " ms" << (oversampling ? " oversampled" : "");
        }
    }
}

template <typename Processor>
class CompactBallistics : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (CompactBallistics, CompactMeters, MeterNames);

// The one needle shows the mean of the rectified channels: identical channels
// read as the mono input of that channel, one silent channel halves it.
TYPED_TEST (CompactBallistics, NeedleShowsTheMeanOfTheRectifiedChannels)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    const auto tone = sine (1000.0, 48000.0, Traits::referencePeak);

    run (p, 48000.0, 3.0, 2, tone);
    const double stereo = Traits::level (p, 0);
    EXPECT_GT (stereo, 0.9);

    TypeParam mono;
    setLayout (mono, 1, 2);
    mono.prepareToPlay (48000.0, 512);
    run (mono, 48000.0, 3.0, 2, tone);
    EXPECT_EQ (Traits::level (mono, 0), stereo);

    p.releaseResources();
    run (p, 48000.0, 3.0, 2, [&] (int ch, long i) { return ch == 0 ? tone (ch, i) : 0.0f; });
    EXPECT_NEAR (Traits::level (p, 0), 0.5 * stereo, 0.005);
}
