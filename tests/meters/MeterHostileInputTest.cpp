// Hostile audio and hostile hosts, for every meter: samples that are not
// numbers, infinite or beyond any audio, and sample rates no host should
// announce.
//
// A sample out of the metered range (a NaN, an infinity, or a magnitude
// beyond 2^64 such as FLT_MAX) is metered as a click of +-32 (+30 dBFS, the
// sign its own) and passes to the output as the host sent it. "Recovers at
// once" means: from that sample on, the meter shows exactly what it shows
// for the click, every value a finite number; the click then fades by the
// meter's own ballistics, and 2.5 s later the needles and holds show what
// they show without it.

#include "MeterTraits.h"

#include <cfloat>
#include <cstring>
#include <limits>

using namespace zyp::test;

namespace
{
constexpr double rate = 48000.0;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// The channel layouts and switches the bad sample meets.
struct Route
{
    int inputs, outputs;
    bool oversampling;
    bool midSide;   // full meters only
    int badChannel; // 0, 1, or 2 for both
};

constexpr Route routes[] = {
    { 2, 2, false, false, 0 }, { 2, 2, true, true, 1 }, { 2, 2, true, false, 2 },
    { 1, 1, false, false, 0 }, { 1, 2, true, true, 0 }, { 1, 1, true, true, 0 },
};

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

template <typename P>
struct Meter
{
    using Traits = MeterTraits<P>;

    explicit Meter (const Route& r) : route (r)
    {
        setLayout (p, r.inputs, r.outputs);
        p.setParameter (Traits::active, 1.0f);
        p.setParameter (Traits::trim, 0.65f); // +6 dB
        p.setParameter (Traits::lag, 0.01f);  // the delay rings run too
        if constexpr (Traits::lrms >= 0)
            p.setParameter (Traits::lrms, r.midSide ? 1.0f : 0.0f);
        p.prepareToPlay (rate, 512);
    }

    // A block of the test tone from sample start, with value at sample at
    // on the bad channel(s) when at is within the block; returns the block
    // as it left the meter.
    juce::AudioBuffer<float> block (long start, int size, long at = -1, float value = 0.0f)
    {
        const int channels = std::max (route.inputs, route.outputs);
        juce::AudioBuffer<float> buffer (channels, size);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < size; ++i)
                buffer.setSample (ch, i, tone (ch, start + i));

        if (at >= start && at < start + size)
            for (int ch = 0; ch < route.inputs; ++ch)
                if (route.badChannel == 2 || route.badChannel == ch)
                    buffer.setSample (ch, (int) (at - start), value);

        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        return buffer;
    }

    void run (long start, double seconds)
    {
        for (long i = start; i < start + (long) (seconds * rate); i += 480)
            block (i, 480);
    }

    // Every value the meter shows, and false when one is not a number.
    std::vector<double> shown()
    {
        std::vector<double> values;
        for (int n = 0; n < Traits::needles; ++n)
            for (double v : { Traits::level (p, n), Traits::holdLevel (p, n), Traits::overCounter (p, n) })
                values.push_back (v);
        return values;
    }

    bool allFinite()
    {
        for (double v : shown())
            if (! std::isfinite (v))
                return false;
        return true;
    }

    static float tone (int channel, long i) { return (float) (0.3 * std::sin (2.0 * pi * 1000.0 * (double) i / rate + channel)); }

    Route route;
    P p;
};
} // namespace

template <typename Processor>
class MeterHostileInput : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (MeterHostileInput, AllMeters, MeterNames);

// Each bad sample against the sample it is metered as: from the bad sample
// on, both meters show the same values bit for bit, and the output carries
// the host's sample where it was and the trimmed tone everywhere else.
TYPED_TEST (MeterHostileInput, ABadSampleIsMeteredAsAClickAtTheTopOfTheScale)
{
    using Traits = MeterTraits<TypeParam>;
    const struct
    {
        float bad;
        float meteredAs;
    } samples[] = {
        { notANumber, 32.0f }, { inf, 32.0f }, { -inf, -32.0f }, { FLT_MAX, 32.0f }, { -FLT_MAX, -32.0f },
        { 1.0e-40f, 1.0e-40f }, { -1.0e-40f, -1.0e-40f }, // denormals: in range, metered as they are
    };

    for (const auto& route : routes)
    {
        this->processor->setMeterSetting (Traits::oversamplingSetting, route.oversampling ? 1.0f : 0.0f);

        for (const auto& s : samples)
        {
            const auto label = ::testing::Message() << s.bad << ", " << route.inputs << " in, " << route.outputs
                                                    << " out, oversampling " << route.oversampling << ", MS " << route.midSide
                                                    << ", channel " << route.badChannel;
            Meter<TypeParam> bad (route), click (route);
            const long at = 4800 + 37; // in the middle of a block, off the chunk boundaries
            bad.run (0, 0.1);
            click.run (0, 0.1);

            for (long start = 4800; start < 4800 + 9600; start += 100)
            {
                const auto out = bad.block (start, 100, at, s.bad);
                const auto expected = click.block (start, 100, at, s.meteredAs);

                ASSERT_TRUE (bad.allFinite()) << label;
                ASSERT_EQ (bad.shown(), click.shown()) << label << ", block at " << start;

                for (int ch = 0; ch < out.getNumChannels(); ++ch)
                    for (int i = 0; i < out.getNumSamples(); ++i)
                    {
                        const bool badHere = start + i == at && ch < route.inputs && (route.badChannel == 2 || route.badChannel == ch);
                        const bool copyOfBad = start + i == at && route.inputs == 1 && ch == 1; // the mono copy
                        const bool outOfRange = s.meteredAs != s.bad;
                        if ((badHere || copyOfBad) && outOfRange)
                            ASSERT_TRUE (sameBits (out.getSample (ch, i), s.bad)) << label << ", channel " << ch;
                        else
                            ASSERT_TRUE (sameBits (out.getSample (ch, i), expected.getSample (ch, i))) << label << ", channel " << ch;
                    }
            }

            // What the editor reads (its tick changes the holds, so only now).
            EXPECT_TRUE (Traits::displayTick (bad.p)) << label;
        }
    }
}

// The click fades by the meter's ballistics: 2.5 s later the needles and
// holds read what they read without it.
TYPED_TEST (MeterHostileInput, TheClickFadesAsTheMeterMoves)
{
    using Traits = MeterTraits<TypeParam>;

    for (const auto& route : { routes[0], routes[4] })
    {
        this->processor->setMeterSetting (Traits::oversamplingSetting, route.oversampling ? 1.0f : 0.0f);
        Meter<TypeParam> clean (route), bad (route);
        for (auto* m : { &clean, &bad })
        {
            m->run (0, 0.1);
            m->block (4800, 100, 4837, m == &bad ? notANumber : Meter<TypeParam>::tone (0, 4837));
            m->run (4900, 2.5);
        }

        const auto expected = clean.shown();
        const auto actual = bad.shown();
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-6 * std::max (1.0, std::abs (expected[i]))) << route.inputs << " in, value " << i;
    }
}

// The largest sample metered as it is, at its worst: alternating signs (the
// DC high-pass doubles them), +20 dB of trim, the lowest reference (-24
// dBFS), mid/side and oversampling. Every value stays a number, and no
// output sample becomes infinite.
TYPED_TEST (MeterHostileInput, TheLargestSampleInRangeStaysFinite)
{
    using Traits = MeterTraits<TypeParam>;
    this->processor->setMeterSetting (Traits::oversamplingSetting, 1.0f);
    this->processor->setMeterSetting (Traits::referenceSetting, 0.0f);
    Meter<TypeParam> m ({ 2, 2, true, true, 2 });
    m.p.setParameter (Traits::trim, 1.0f);
    m.p.prepareToPlay (rate, 512);

    const float largest = zyp::dsp::MeteredRange::largest;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < 50; ++b)
    {
        for (int i = 0; i < 512; ++i)
        {
            buffer.setSample (0, i, i % 2 == 0 ? largest : -largest);
            buffer.setSample (1, i, b % 2 == 0 ? largest : -largest);
        }
        m.p.processBlock (buffer, midi);
        ASSERT_TRUE (m.allFinite() && Traits::displayTick (m.p)) << b;
        ASSERT_TRUE (std::isfinite (buffer.getMagnitude (0, 512))) << b;
    }
}

// Rates no host should announce: the trim never goes beyond its target
// (+20 dB) nor turns the audio into something that is not a number, no
// meter value stops being one, and a meter prepared at an ordinary rate
// afterwards meters exactly as a new one.
TYPED_TEST (MeterHostileInput, AbsurdHostRatesLeaveTheAudioAndTheMeterSound)
{
    using Traits = MeterTraits<TypeParam>;
    constexpr double rates[] = { 0.0, -1.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(), 1.0e-300,
                                 1.0, 3.0, 8.0, 11.0, 22.0, 22.05, 1.0e6, 1.0e9, 1.0e300, DBL_MAX };

    const auto tone = [] (int ch, long i) { return (float) (0.5 * std::sin (0.05 * (double) i + ch)); };

    for (const bool oversampling : { false, true })
    {
        this->processor->setMeterSetting (Traits::oversamplingSetting, oversampling ? 1.0f : 0.0f);

        for (const double absurd : rates)
        {
            const auto label = ::testing::Message() << absurd << " Hz, oversampling " << oversampling;
            TypeParam p;
            p.setParameter (Traits::active, 1.0f);
            p.prepareToPlay (absurd, 512);

            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            for (int b = 0; b < 60; ++b)
            {
                // The trim jumps between -20 dB and +20 dB.
                if (b % 20 == 0)
                    p.setParameter (Traits::trim, b % 40 == 0 ? 1.0f : 0.0f);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, tone (ch, b * 512L + i));
                p.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                    {
                        const float out = buffer.getSample (ch, i);
                        ASSERT_TRUE (std::isfinite (out)) << label;
                        ASSERT_LE (std::abs (out), 10.0f * 1.000001f * std::abs (tone (ch, b * 512L + i))) << label;
                    }
                ASSERT_TRUE (std::isfinite (p.getCurrentGain()) && p.getCurrentGain() <= 10.0f * 1.000001f) << label;
                for (int n = 0; n < Traits::needles; ++n)
                    ASSERT_TRUE (std::isfinite (Traits::level (p, n)) && std::isfinite (Traits::holdLevel (p, n))) << label;
                ASSERT_TRUE (Traits::displayTick (p)) << label;
            }

            // Back at an ordinary rate: what a new meter does, bit for bit.
            TypeParam fresh;
            for (auto* q : { &p, &fresh })
            {
                q->setParameter (Traits::active, 1.0f);
                q->setParameter (Traits::trim, 0.6f);
                q->releaseResources();
                q->prepareToPlay (rate, 512);
            }
            for (int b = 0; b < 20; ++b)
            {
                juce::AudioBuffer<float> x (2, 512), y (2, 512);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                    {
                        x.setSample (ch, i, tone (ch, b * 512L + i));
                        y.setSample (ch, i, tone (ch, b * 512L + i));
                    }
                p.processBlock (x, midi);
                fresh.processBlock (y, midi);
                for (int n = 0; n < Traits::needles; ++n)
                    ASSERT_EQ (Traits::level (p, n), Traits::level (fresh, n)) << label << ", block " << b;
                ASSERT_EQ (x.getSample (0, 511), y.getSample (0, 511)) << label;
            }
        }
    }
}
