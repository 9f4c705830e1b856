#include "DravikFixture.h"

using zyp::test::DravikTest;
using zyp::test::FakeEditor;
using zyp::test::onOtherThread;
using P = ZypDravikAudioProcessor;

TEST_F (DravikTest, IdentityAndChannelConfigurations)
{
    auto& p = *processor;
    EXPECT_EQ (p.getName(), "ZYP DRAVIK");
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_FALSE (p.hasEditor());
    EXPECT_EQ (p.createEditor(), nullptr);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);

    // {2, 2}, {1, 1}, {1, 2} in this order, nothing else.
    const int order[][2] = { { 2, 2 }, { 1, 1 }, { 1, 2 } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (P::channelConfigurations[i].inputs, order[i][0]);
        EXPECT_EQ (P::channelConfigurations[i].outputs, order[i][1]);
    }

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case
    {
        juce::AudioChannelSet in, out;
        bool supported;
    };
    for (const auto& c : { Case { stereo, stereo, true }, Case { mono, mono, true }, Case { mono, stereo, true },
                           Case { stereo, mono, false }, Case { juce::AudioChannelSet::quadraphonic(), stereo, false },
                           Case { juce::AudioChannelSet::disabled(), stereo, false } })
    {
        P::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (DravikTest, HostParametersAreFiveObjectsWithStableIds)
{
    auto& p = *processor;
    const auto& params = p.getParameters();
    ASSERT_EQ (p.getNumParameters(), 5);
    ASSERT_EQ (params.size(), p.getNumParameters());

    const char* ids[] = { "hold", "lrms", "latency", "trim", "active" };
    const char* names[] = { "Hold", " LR/MS ", "Latency Compensation", "Trim", "Active" };
    for (int i = 0; i < 5; ++i)
    {
        auto* param = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->paramID, ids[i]);
        EXPECT_EQ (param->getName (100), names[i]);
        EXPECT_EQ (p.getParameterName (i), names[i]);
        EXPECT_EQ (p.getHostParameter (i), param);
    }
    EXPECT_EQ (p.getParameterName (5), "");

    // The defaults are fixed, whatever the current values.
    p.setParameter (P::trimParameter, 0.8f);
    p.setParameter (P::holdParameter, 1.0f);
    const float defaults[] = { 0.0f, 0.0f, 0.0f, 0.5f, 0.0f };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (params[i]->getDefaultValue(), defaults[i]) << i;
    EXPECT_EQ (p.getParameterDefaultValue (9), 0.0f);

    EXPECT_EQ (params[1]->getText (0.75f, 100), " MS ");
    EXPECT_EQ (params[2]->getText (0.25f, 100), "250 ms");
    EXPECT_FLOAT_EQ (params[1]->getValueForText (" MS "), 1.0f);
}

struct ParameterCase
{
    int index;
    float raw;
    bool active;
    float stored;
    const char* text;
};

class DravikParameterTexts : public DravikTest, public ::testing::WithParamInterface<ParameterCase>
{
};

TEST_P (DravikParameterTexts, StoresDerivesAndNames)
{
    const auto c = GetParam();
    auto& p = *processor;
    p.setParameter (P::activeParameter, c.active ? 1.0f : 0.0f);
    p.setParameter (c.index, c.raw);
    EXPECT_EQ (p.getParameter (c.index), c.stored);
    EXPECT_EQ (p.getParameterText (c.index), c.text);
}

INSTANTIATE_TEST_SUITE_P (Table, DravikParameterTexts, ::testing::Values (
    ParameterCase { P::holdParameter, 0.0f, false, 0.0f, "Off" },
    ParameterCase { P::holdParameter, 0.25f, false, 0.25f, "Infinity" },
    ParameterCase { P::holdParameter, 0.2f, false, 0.2f, "Off" },
    ParameterCase { P::holdParameter, 0.75f, false, 0.75f, "On" },
    // Just below 0.25 the step rounds in double precision: still Off.
    ParameterCase { P::holdParameter, 0.24999999f, false, 0.24999999f, "Off" },
    ParameterCase { P::lrmsParameter, 0.0f, false, 0.0f, " LR " },
    ParameterCase { P::lrmsParameter, 0.5f, false, 0.5f, " MS " },
    ParameterCase { P::lrmsParameter, 0.49999997f, false, 0.49999997f, " LR " },
    ParameterCase { P::latencyParameter, 0.0004f, false, 0.0004f, "0 ms" },
    ParameterCase { P::latencyParameter, 1.0f, false, 1.0f, "1000 ms" },
    ParameterCase { P::trimParameter, 0.0f, true, 0.0f, "-20.0 dB" },
    ParameterCase { P::trimParameter, 0.0f, false, 0.0f, "-" },
    ParameterCase { P::trimParameter, 1.0f, true, 1.0f, "20.0 dB" },
    ParameterCase { P::trimParameter, 0.8125f, true, 0.8125f, "12.5 dB" },
    ParameterCase { P::trimParameter, 0.4125f, true, 0.4125f, "-3.5 dB" },
    ParameterCase { P::activeParameter, 1.0f, true, 1.0f, "Active" },
    ParameterCase { P::activeParameter, 0.49f, true, 0.49f, "Inactive" },
    // Raw values outside 0..1 are clamped; not-a-number keeps the value.
    ParameterCase { P::trimParameter, 5.0f, true, 1.0f, "20.0 dB" },
    ParameterCase { P::trimParameter, std::nanf (""), true, 0.5f, "0.0 dB" },
    ParameterCase { P::latencyParameter, -INFINITY, false, 0.0f, "0 ms" },
    // Other indices store nothing and have empty texts.
    ParameterCase { 5, 0.7f, false, 0.0f, "" },
    ParameterCase { -1, 0.7f, false, 0.0f, "" }));

TEST_F (DravikTest, MsFlagAndTheMatrixThreshold)
{
    auto& p = *processor;
    p.setParameter (P::lrmsParameter, 0.5f);
    EXPECT_EQ (p.getMsFlag(), 1.0);
    EXPECT_EQ (p.getParameter (P::lrmsParameter), 0.5f);
    EXPECT_EQ (p.getMeterSettingText (1), " MS ");

    // The matrix needs a raw value above 0.5: at 0.5 the right meter still
    // shows the right channel, not the side signal of equal channels.
    run (p, 48000.0, 0.5, 2, sine (1000.0, 48000.0, 0.2));
    EXPECT_GT (p.getEnvelope (1), 0.5);
    p.setParameter (P::lrmsParameter, 0.51f);
    p.releaseResources();
    run (p, 48000.0, 0.5, 2, sine (1000.0, 48000.0, 0.2));
    EXPECT_LT (p.getEnvelope (1), 1.0e-6);
}

// Hold modes other than Infinity restart the holds at the envelopes; the
// Infinity mode keeps them.
TEST_F (DravikTest, HoldParameterRestartsTheHoldsOutsideInfinity)
{
    auto& p = *processor;
    struct Case
    {
        float raw;
        bool restarts;
    };
    for (const auto c : { Case { 0.25f, false }, Case { 0.75f, true }, Case { 0.2f, true }, Case { 0.5f, false } })
    {
        run (p, 48000.0, 0.3, 2, sine (1000.0, 48000.0, 0.5));
        run (p, 48000.0, 0.2, 2, [] (int, long) { return 0.0f; });
        const double hold = p.getHoldLevel (0);
        ASSERT_GT (hold, p.getEnvelope (0) + 0.1);

        p.setParameter (P::holdParameter, c.raw);
        EXPECT_EQ (p.getHoldLevel (0) == p.getEnvelope (0), c.restarts) << c.raw;
        EXPECT_EQ (p.getInfiniteHold (1) == p.getEnvelope (1), c.restarts) << c.raw;
        if (! c.restarts)
        {
            EXPECT_EQ (p.getHoldLevel (0), hold);
        }
    }
}

// While a block runs, the restart waits for the next block.
TEST_F (DravikTest, HoldRestartFromAnotherThreadWaitsForTheNextBlock)
{
    auto& p = *processor;
    run (p, 48000.0, 0.3, 2, sine (1000.0, 48000.0, 0.5));
    run (p, 48000.0, 0.2, 2, [] (int, long) { return 0.0f; });
    const double hold = p.getHoldLevel (0);

    {
        const juce::ScopedLock audioThreadRunsABlock (p.getCallbackLock());
        onOtherThread ([&] { p.setParameter (P::holdParameter, 1.0f); });
        EXPECT_EQ (p.getHoldLevel (0), hold);
    }

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);
    EXPECT_EQ (p.getHoldLevel (0), p.getEnvelope (0));
}

TEST_F (DravikTest, EditorHearsChangesAtOnceOrThroughThePendingMask)
{
    auto& p = *processor;
    FakeEditor editor;
    p.setEditorLink (&editor);

    p.setParameter (P::trimParameter, 0.75f);
    p.setParameter (7, 0.3f);
    p.setMeterSetting (zyp::dravik::overCountSetting, 0.5f);
    EXPECT_EQ (editor.changes, (std::vector<std::pair<int, float>> { { 3, 0.75f }, { 7, 0.3f }, { 10, 0.5f } }));

    editor.changes.clear();
    onOtherThread ([&]
    {
        p.setParameter (P::lrmsParameter, 1.0f);
        p.setMeterSetting (zyp::dravik::integrationSetting, 0.999984f);
        zyp::test::restore (p, zyp::test::stateOf (p));
    });
    EXPECT_TRUE (editor.changes.empty());
    EXPECT_TRUE (editor.restored.empty());

    // The timer picks them up with the current values (the setting as stored).
    editor.drain (p);
    EXPECT_EQ (editor.changes, (std::vector<std::pair<int, float>> { { 0, 0.0f }, { 1, 1.0f }, { 2, 0.0f }, { 3, 0.75f },
                                                                     { 4, 0.0f }, { 7, 0.9875f } }));
    ASSERT_EQ (editor.restored.size(), 1u);
    EXPECT_EQ (editor.restored[0].first, "Master Track");

    p.clearEditorLink (&editor);
}
