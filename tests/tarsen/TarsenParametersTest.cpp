/*
 * Checks the processor's host-facing side, starting from the fixture's default settings. It covers
 * the name, the bus layouts accepted, the five parameter objects with their ids and names, and how
 * a raw value becomes the stored value, its text and the derived hold mode, lag, trim and gain.
 * The trim maps 0..1 onto −20..+20 dB as 40 × value − 20. Raw values are clamped to 0..1,
 * not-a-number keeps the previous value, and index 5 or −1 stores nothing. The last tests cover
 * the value reported to listeners on a notifying set, and values parsed from text.
 */
#include "TarsenFixture.h"

using zyp::test::TarsenTest;
using P = ZypTarsenAudioProcessor;

TEST_F (TarsenTest, IdentityAndChannelConfigurations)
{
    auto& p = *processor;
    EXPECT_EQ (p.getName(), "ZYP TARSEN");
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_TRUE (p.hasEditor());
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case
    {
        juce::AudioChannelSet in, out;
        bool supported;
    };
    // Mono or stereo in, with an output at least as wide, is accepted. Stereo into mono, quad, a
    // disabled input and 5.1 are refused.
    for (const auto& c : { Case { stereo, stereo, true }, Case { mono, stereo, true }, Case { mono, mono, true },
                           Case { stereo, mono, false }, Case { juce::AudioChannelSet::quadraphonic(), stereo, false },
                           Case { juce::AudioChannelSet::disabled(), stereo, false },
                           Case { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false } })
    {
        P::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // The layout descriptions name the failing case.
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (TarsenTest, HostParametersAreFiveObjectsWithStableIds)
{
    auto& p = *processor;
    const auto& params = p.getParameters();
    // There are five host parameters.
    ASSERT_EQ (p.getNumParameters(), 5);
    // Every wrapper uses the parameter objects when their count matches.
    ASSERT_EQ (params.size(), p.getNumParameters());

    const char* ids[] = { "lrms", "hold", "lagTime", "trim", "active" };
    const char* names[] = { "LR/MS", "Hold", "LagTime", "Trim", "Active" };
    for (int i = 0; i < 5; ++i)
    {
        auto* param = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterIndex(), i);
        EXPECT_EQ (param->paramID, ids[i]);
        EXPECT_EQ (param->getName (100), names[i]);
        // A three-character limit gives the first three letters of the name.
        EXPECT_EQ (param->getName (3), juce::String (names[i]).substring (0, 3));
        EXPECT_EQ (p.getParameterName (i), names[i]);
        // getHostParameter returns the same object the parameter list holds.
        EXPECT_EQ (p.getHostParameter (i), param);
    }

    // The objects forward to the processor and back.
    params[3]->setValue (0.8f);
    // A value set through the object is stored in the processor and read back from both sides.
    EXPECT_EQ (p.getParameter (3), 0.8f);
    EXPECT_EQ (params[3]->getValue(), 0.8f);
    EXPECT_EQ (params[3]->getDefaultValue(), 0.8f); // the default is the current value
    EXPECT_EQ (p.getParameterDefaultValue (3), 0.8f);
    // Hold 0.75 reads On, and lag 0.25 reads 250 ms.
    EXPECT_EQ (params[1]->getText (0.75f, 100), "On");
    EXPECT_EQ (params[2]->getText (0.25f, 100), "250 ms");
}

// One case: the index, the raw value set, the Active state set before it, the value getParameter
// must return afterwards, and the expected text.
struct ParameterCase
{
    int index;
    float raw;
    bool active;
    float stored;
    const char* text;
};

class TarsenParameterTexts : public TarsenTest, public ::testing::WithParamInterface<ParameterCase>
{
};

TEST_P (TarsenParameterTexts, StoresDerivesAndNames)
{
    const auto c = GetParam();
    auto& p = *processor;
    // Active is set first, because an inactive trim reads "-" whatever its value.
    p.setParameter (P::activeParameter, c.active ? 1.0f : 0.0f);
    p.setParameter (c.index, c.raw);
    EXPECT_EQ (p.getParameter (c.index), c.stored);
    EXPECT_EQ (p.getParameterText (c.index), c.text);
}

INSTANTIATE_TEST_SUITE_P (Table, TarsenParameterTexts, ::testing::Values (
    ParameterCase { P::lrmsParameter, 0.0f, false, 0.0f, "LR" },
    ParameterCase { P::lrmsParameter, 0.5f, false, 0.5f, "MS" },
    ParameterCase { P::lrmsParameter, 0.49f, false, 0.49f, "LR" },
    ParameterCase { P::holdParameter, 0.0f, false, 0.0f, "Off" },
    ParameterCase { P::holdParameter, 0.25f, false, 0.25f, "Infinity" },
    ParameterCase { P::holdParameter, 0.74f, false, 0.74f, "Infinity" },
    ParameterCase { P::holdParameter, 0.75f, false, 0.75f, "On" },
    ParameterCase { P::lagTimeParameter, 0.0004f, false, 0.0004f, "0 ms" },
    ParameterCase { P::lagTimeParameter, 0.0123f, false, 0.0123f, "12 ms" },
    ParameterCase { P::lagTimeParameter, 1.0f, false, 1.0f, "1000 ms" },
    ParameterCase { P::trimParameter, 0.0f, true, 0.0f, "-20.0 dB" },
    ParameterCase { P::trimParameter, 0.0f, false, 0.0f, "-" },
    ParameterCase { P::trimParameter, 1.0f, true, 1.0f, "20.0 dB" },
    ParameterCase { P::trimParameter, 0.5f, true, 0.5f, "0.0 dB" },
    ParameterCase { P::trimParameter, 0.58f, true, 0.58f, "3.2 dB" },
    ParameterCase { P::trimParameter, 0.8125f, true, 0.8125f, "12.5 dB" },
    ParameterCase { P::trimParameter, 0.4125f, true, 0.4125f, "-3.5 dB" },
    ParameterCase { P::activeParameter, 1.0f, true, 1.0f, "Active" },
    ParameterCase { P::activeParameter, 0.49f, true, 0.49f, "Inactive" },
    // Raw values outside 0..1 are clamped; not-a-number keeps the value.
    ParameterCase { P::trimParameter, 5.0f, true, 1.0f, "20.0 dB" },
    ParameterCase { P::trimParameter, -3.0f, true, 0.0f, "-20.0 dB" },
    ParameterCase { P::trimParameter, std::nanf (""), true, 0.5f, "0.0 dB" },
    ParameterCase { P::lagTimeParameter, INFINITY, false, 1.0f, "1000 ms" },
    ParameterCase { P::holdParameter, -INFINITY, false, 0.0f, "Off" },
    // Other indices store nothing.
    ParameterCase { 5, 0.7f, false, 0.0f, " " },
    ParameterCase { -1, 0.7f, false, 0.0f, " " }));

TEST_F (TarsenTest, DerivedValuesFollowTheSteps)
{
    auto& p = *processor;
    struct Case
    {
        int index;
        float raw;
        float holdMode;
        int lagMs;
        float trimDb;
        int active;
    };
    // Cases run in order on one processor, so each changes one value and the others keep the
    // earlier results: hold stays On (2) after the second case and the lag stays 1000 ms after the
    // fourth, since 0.9995 × 1000 = 999.5 rounds to 1000. The final 20 dB trim is a gain of
    // 10^(20/20) = 10.
    for (const auto c : { Case { P::holdParameter, 0.25f, 1.0f, 0, 0.0f, 0 }, Case { P::holdParameter, 1.0f, 2.0f, 0, 0.0f, 0 },
                          Case { P::lagTimeParameter, 0.0004f, 2.0f, 0, 0.0f, 0 }, Case { P::lagTimeParameter, 0.9995f, 2.0f, 1000, 0.0f, 0 },
                          Case { P::trimParameter, 0.0f, 2.0f, 1000, -20.0f, 0 }, Case { P::trimParameter, 0.58f, 2.0f, 1000, 3.2f, 0 },
                          Case { P::trimParameter, 5.0f, 2.0f, 1000, 20.0f, 0 }, Case { P::activeParameter, 0.5f, 2.0f, 1000, 20.0f, 1 } })
    {
        p.setParameter (c.index, c.raw);
        EXPECT_EQ (p.getHoldMode(), c.holdMode);
        EXPECT_EQ (p.getLagMs(), c.lagMs);
        EXPECT_FLOAT_EQ (p.getTrimDb(), c.trimDb);
        EXPECT_EQ (p.isTrimActive(), c.active);
    }

    // A trim of 5.0 would have been +180 dB; it is +20 dB.
    EXPECT_NEAR (p.getTargetGain(), 10.0f, 1.0e-5f);
}

TEST_F (TarsenTest, SettingHoldClearsTheInfiniteHolds)
{
    auto& p = *processor;
    // After construction both infinite holds are 0.
    const ZypTarsenAudioProcessor fresh;
    // A fresh processor starts both infinite holds at 0.
    EXPECT_EQ (fresh.getInfiniteHold (0), 0.0);

    // Setting hold, here to On, sets both infinite holds to −0.05.
    p.setParameter (P::holdParameter, 1.0f);
    EXPECT_EQ (p.getInfiniteHold (0), -0.05);
    EXPECT_EQ (p.getInfiniteHold (1), -0.05);
}

TEST_F (TarsenTest, NotifyingSetTellsTheHostTheStoredValue)
{
    // Records every index and value the processor reports to its listeners.
    struct Listener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<std::pair<int, float>> changes;
    } listener;

    auto& p = *processor;
    p.addListener (&listener);
    // 0.25 is reported as set. 7.0 is clamped and reported as 1.0. Not-a-number keeps 1.0 and
    // reports that. Index 9 reports nothing.
    p.setParameterNotifyingHost (P::trimParameter, 0.25f);
    p.setParameterNotifyingHost (P::trimParameter, 7.0f);
    p.setParameterNotifyingHost (P::trimParameter, std::nanf (""));
    p.setParameterNotifyingHost (9, 0.5f);
    p.removeListener (&listener);

    // Three reports, all for index 3, the trim.
    const std::vector<std::pair<int, float>> expected { { 3, 0.25f }, { 3, 1.0f }, { 3, 1.0f } };
    EXPECT_EQ (listener.changes, expected);
    EXPECT_EQ (p.getParameter (P::trimParameter), 1.0f);
}

TEST_F (TarsenTest, ParameterValuesFromText)
{
    auto& p = *processor;
    struct Case
    {
        int index;
        const char* text;
        float value;
    };
    // "3.5" dB parses to (3.5 + 20) / 40 = 0.5875, while "5000" ms and "99" dB clamp to 1.0.
    for (const auto c : { Case { 0, "MS", 1.0f }, Case { 0, "LR", 0.0f }, Case { 1, "Infinity", 0.5f }, Case { 1, "On", 1.0f },
                          Case { 2, "250 ms", 0.25f }, Case { 2, "5000", 1.0f }, Case { 3, "-20.0 dB", 0.0f },
                          Case { 3, "3.5", 0.5875f }, Case { 3, "99", 1.0f }, Case { 4, "Active", 1.0f }, Case { 4, "Inactive", 0.0f } })
    {
        // The processor and the parameter object give the same value for each text.
        EXPECT_FLOAT_EQ (p.getParameterValueForText (c.index, c.text), c.value) << c.text;
        EXPECT_FLOAT_EQ (p.getHostParameter (c.index)->getValueForText (c.text), c.value) << c.text;
    }
}
