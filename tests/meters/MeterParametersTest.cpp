// Identity, channel layouts and host parameters, as every meter has them.

#include "MeterTraits.h"

using namespace zyp::test;

// The fixture adds nothing to MeterTest; the suite runs once for each meter in AllMeters, and the
// tests reach the shared processor through this->processor.
template <typename Processor>
class MeterParameters : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (MeterParameters, AllMeters, MeterNames);

TYPED_TEST (MeterParameters, IdentityAndChannelConfigurations)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    EXPECT_EQ (p.getName(), Traits::name);
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_EQ (p.hasEditor(), Traits::hasEditor);
    // createEditor is only checked for meters that report no editor, and for them it must give
    // null.
    if (! Traits::hasEditor)
    {
        EXPECT_EQ (p.createEditor(), nullptr);
    }
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getSignature(), Traits::signature);

    // Only the first three channel configurations are compared, each as an inputs and outputs pair
    // against the traits.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (p.getChannelConfigurations()[i].inputs, Traits::configurations[i].first) << i;
        EXPECT_EQ (p.getChannelConfigurations()[i].outputs, Traits::configurations[i].second) << i;
    }

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case
    {
        juce::AudioChannelSet in, out;
        bool supported;
    };
    // Mono or stereo into stereo and mono into mono are accepted; stereo into mono, quadraphonic
    // input, a disabled input and 5.1 on both sides are refused.
    for (const auto& c : { Case { stereo, stereo, true }, Case { mono, stereo, true }, Case { mono, mono, true },
                           Case { stereo, mono, false }, Case { juce::AudioChannelSet::quadraphonic(), stereo, false },
                           Case { juce::AudioChannelSet::disabled(), stereo, false },
                           Case { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false } })
    {
        // Each layout holds exactly one input bus and one output bus, so only these two sets
        // decide the answer.
        typename TypeParam::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TYPED_TEST (MeterParameters, HostParametersAreObjectsWithStableIds)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    const auto& params = p.getParameters();
    const int count = (int) Traits::parameters.size();
    // The count from getNumParameters, the objects from getParameters and the traits' list must
    // all agree, or the index loop below would read past the objects.
    ASSERT_EQ (p.getNumParameters(), count);
    // Every wrapper uses the parameter objects when their count matches.
    ASSERT_EQ (params.size(), count);

    for (int i = 0; i < count; ++i)
    {
        const auto& expected = Traits::parameters[(size_t) i];
        auto* param = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterIndex(), i);
        EXPECT_EQ (param->paramID, expected.id);
        EXPECT_EQ (param->getName (100), expected.name);
        // A length limit of 3 must give the first three characters of the full name.
        EXPECT_EQ (param->getName (3), juce::String (expected.name).substring (0, 3));
        EXPECT_EQ (p.getParameterName (i), expected.name);
        EXPECT_EQ (p.getHostParameter (i), param);
        EXPECT_EQ (param->getValue(), expected.defaultValue) << expected.id;
    }

    // The first index past the last parameter gives the traits' otherText as its name and no host
    // parameter object.
    EXPECT_EQ (p.getParameterName (count), Traits::otherText);
    EXPECT_EQ (p.getHostParameter (count), nullptr);

    // The objects forward to the processor and back; the defaults are the
    // construction values, or the current ones where a reset must not move.
    params[Traits::trim]->setValue (0.8f);
    // A value set through the object must come back unchanged from the processor's own getter and
    // from the object.
    EXPECT_EQ (p.getParameter (Traits::trim), 0.8f);
    EXPECT_EQ (params[Traits::trim]->getValue(), 0.8f);
    // With defaultIsCurrentValue the default follows the value just set (0.8); otherwise it stays
    // at the construction value 0.5.
    EXPECT_EQ (params[Traits::trim]->getDefaultValue(), Traits::defaultIsCurrentValue ? 0.8f : 0.5f);
    params[Traits::hold]->setValue (1.0f);
    EXPECT_EQ (params[Traits::hold]->getDefaultValue(), Traits::defaultIsCurrentValue ? 1.0f : 0.0f);
    // getText works on the value it is given, not the stored one: 0.75 reads "On", and lag 0.25
    // reads 0.25 × 1000 = "250 ms".
    EXPECT_EQ (params[Traits::hold]->getText (0.75f, 100), "On");
    EXPECT_EQ (params[Traits::lag]->getText (0.25f, 100), "250 ms");
}

// The parameters every meter has, by what they are.
struct ParameterCase
{
    // kind indexes the indices array in StoresDerivesAndNames, so the order hold, lag, trim,
    // active must match it.
    int kind; // 0 hold, 1 lag, 2 trim, 3 active
    float raw;
    bool active;
    float stored;
    const char* text;
};

TYPED_TEST (MeterParameters, StoresDerivesAndNames)
{
    using Traits = MeterTraits<TypeParam>;
    const int indices[] = { Traits::hold, Traits::lag, Traits::trim, Traits::active };
    // Hold below 0.25 is Off, from 0.25 to 0.74 is Infinity, and from 0.75 up is On. Lag rounds
    // raw × 1000 to whole ms, so 0.0123 gives 12 ms. Trim maps 0..1 linearly onto −20..+20 dB, so
    // 0.58 gives (0.58 − 0.5) × 40 = 3.2 dB, and it reads "-" when inactive.
    const ParameterCase cases[] = {
        { 0, 0.0f, false, 0.0f, "Off" }, { 0, 0.25f, false, 0.25f, "Infinity" }, { 0, 0.74f, false, 0.74f, "Infinity" },
        { 0, 0.75f, false, 0.75f, "On" },
        { 1, 0.0004f, false, 0.0004f, "0 ms" }, { 1, 0.0123f, false, 0.0123f, "12 ms" }, { 1, 1.0f, false, 1.0f, "1000 ms" },
        { 2, 0.0f, true, 0.0f, "-20.0 dB" }, { 2, 0.0f, false, 0.0f, "-" }, { 2, 1.0f, true, 1.0f, "20.0 dB" },
        { 2, 0.5f, true, 0.5f, "0.0 dB" }, { 2, 0.58f, true, 0.58f, "3.2 dB" }, { 2, 0.8125f, true, 0.8125f, "12.5 dB" },
        { 2, 0.4125f, true, 0.4125f, "-3.5 dB" },
        { 3, 1.0f, true, 1.0f, "Active" }, { 3, 0.49f, true, 0.49f, "Inactive" },
        // Raw values outside 0..1 are clamped; not-a-number keeps the value.
        { 2, 5.0f, true, 1.0f, "20.0 dB" }, { 2, -3.0f, true, 0.0f, "-20.0 dB" }, { 2, std::nanf (""), true, 0.5f, "0.0 dB" },
        { 1, INFINITY, false, 1.0f, "1000 ms" }, { 0, -INFINITY, false, 0.0f, "Off" },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh processor so earlier cases leave nothing behind. Active is set
        // before the value because trim's text depends on it.
        TypeParam p;
        const int index = indices[c.kind];
        p.setParameter (Traits::active, c.active ? 1.0f : 0.0f);
        p.setParameter (index, c.raw);
        EXPECT_EQ (p.getParameter (index), c.stored) << index << " = " << c.raw;
        EXPECT_EQ (p.getParameterText (index), c.text) << index << " = " << c.raw;
    }

    // Other indices store nothing.
    auto& p = *this->processor;
    // The count and −1 lie just outside the valid indices on either side.
    for (const int index : { (int) Traits::parameters.size(), -1 })
    {
        p.setParameter (index, 0.7f);
        EXPECT_EQ (p.getParameter (index), 0.0f);
        EXPECT_EQ (p.getParameterText (index), Traits::otherText);
    }
}

TYPED_TEST (MeterParameters, DerivedValuesFollowTheSteps)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    struct Case
    {
        int index;
        float raw;
        float holdMode;
        int lagMs;
        float trimDb;
        int active;
    };
    // Cases run in order on one processor, so each row repeats the values left by earlier rows.
    // Hold 0.25 gives mode 1 and hold 1.0 gives mode 2. Lag 0.9995 rounds 999.5 up to 1000 ms.
    // Trim 5.0 clamps to +20 dB. Active 0.5 already counts as active.
    for (const auto c : { Case { Traits::hold, 0.25f, 1.0f, 0, 0.0f, 0 }, Case { Traits::hold, 1.0f, 2.0f, 0, 0.0f, 0 },
                          Case { Traits::lag, 0.0004f, 2.0f, 0, 0.0f, 0 }, Case { Traits::lag, 0.9995f, 2.0f, 1000, 0.0f, 0 },
                          Case { Traits::trim, 0.0f, 2.0f, 1000, -20.0f, 0 }, Case { Traits::trim, 0.58f, 2.0f, 1000, 3.2f, 0 },
                          Case { Traits::trim, 5.0f, 2.0f, 1000, 20.0f, 0 }, Case { Traits::active, 0.5f, 2.0f, 1000, 20.0f, 1 } })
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

TYPED_TEST (MeterParameters, NotifyingSetTellsTheHostTheStoredValue)
{
    using Traits = MeterTraits<TypeParam>;
    HostListener listener;
    auto& p = *this->processor;
    p.addListener (&listener);
    // The host must hear the stored value each time: 0.25, then 7.0 clamped to 1.0, then 1.0 again
    // because not-a-number keeps the value. Index 9 must add no notification.
    p.setParameterNotifyingHost (Traits::trim, 0.25f);
    p.setParameterNotifyingHost (Traits::trim, 7.0f);
    p.setParameterNotifyingHost (Traits::trim, std::nanf (""));
    p.setParameterNotifyingHost (9, 0.5f);
    p.removeListener (&listener);

    const std::vector<std::pair<int, float>> expected { { Traits::trim, 0.25f }, { Traits::trim, 1.0f }, { Traits::trim, 1.0f } };
    EXPECT_EQ (listener.changes, expected);
    EXPECT_EQ (p.getParameter (Traits::trim), 1.0f);
}

TYPED_TEST (MeterParameters, ParameterValuesFromText)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    struct Case
    {
        int index;
        const char* text;
        float value;
    };
    // "Infinity" parses to 0.5, inside its band. "5000" ms clamps to 1.0. A bare "3.5" dB gives
    // (3.5 + 20) / 40 = 0.5875, and "99" clamps to 1.0.
    for (const auto c : { Case { Traits::hold, "Infinity", 0.5f }, Case { Traits::hold, "On", 1.0f }, Case { Traits::lag, "250 ms", 0.25f },
                          Case { Traits::lag, "5000", 1.0f }, Case { Traits::trim, "-20.0 dB", 0.0f }, Case { Traits::trim, "3.5", 0.5875f },
                          Case { Traits::trim, "99", 1.0f }, Case { Traits::active, "Active", 1.0f }, Case { Traits::active, "Inactive", 0.0f } })
    {
        EXPECT_FLOAT_EQ (p.getParameterValueForText (c.index, c.text), c.value) << c.text;
        // The processor and its host parameter object must turn the same text into the same value.
        EXPECT_FLOAT_EQ (p.getHostParameter (c.index)->getValueForText (c.text), c.value) << c.text;
    }
}
