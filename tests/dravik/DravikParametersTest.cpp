#include "MeterTraits.h"

using zyp::test::DravikTest;
using zyp::test::FakeEditor;
using zyp::test::onOtherThread;
using P = ZypDravikAudioProcessor;

// Dravik's own parameter texts (the shared ones: tests/meters).
TEST_F (DravikTest, LrMsTextsAndTheHoldStepInDoublePrecision)
{
    auto& p = *processor;
    struct Case
    {
        int index;
        float raw;
        const char* text;
    };
    for (const auto c : { Case { P::lrmsParameter, 0.0f, " LR " }, Case { P::lrmsParameter, 0.5f, " MS " },
                          // int(raw + 0.5) in double: just below 0.5 is still LR.
                          Case { P::lrmsParameter, 0.49999997f, " LR " },
                          // int(raw x 2 + 0.5) in double: just below 0.25 is still Off.
                          Case { P::holdParameter, 0.24999999f, "Off" }, Case { P::holdParameter, 0.25f, "Infinity" } })
    {
        p.setParameter (c.index, c.raw);
        EXPECT_EQ (p.getParameter (c.index), c.raw);
        EXPECT_EQ (p.getParameterText (c.index), c.text) << c.raw;
    }

    EXPECT_FLOAT_EQ (p.getHostParameter (P::lrmsParameter)->getValueForText (" MS "), 1.0f);
    EXPECT_EQ (p.getHostParameter (P::lrmsParameter)->getText (0.75f, 100), " MS ");
}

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
        zyp::test::block (p, {}); // the audio thread restarts at its next block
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

// A setting change reaches the editor at its own index: at once on the
// message thread, through the pending mask from any other thread (with the
// value as stored).
TEST_F (DravikTest, SettingChangesReachTheEditor)
{
    auto& p = *processor;
    FakeEditor editor;
    p.setEditorLink (&editor);

    p.setMeterSetting (zyp::dravik::overCountSetting, 0.5f);
    EXPECT_EQ (editor.changes, (std::vector<std::pair<int, float>> { { 10, 0.5f } }));

    editor.changes.clear();
    onOtherThread ([&] { p.setMeterSetting (zyp::dravik::integrationSetting, 0.999984f); });
    EXPECT_TRUE (editor.changes.empty());
    editor.drain (p);
    EXPECT_EQ (editor.changes, (std::vector<std::pair<int, float>> { { 7, 0.9875f } }));
    p.clearEditorLink (&editor);
}
