#include "MeterTraits.h"

using zyp::test::TarsenTest;
using P = ZypTarsenAudioProcessor;

// The LR/MS switch, Tarsen's own parameter (the others: tests/meters).
TEST_F (TarsenTest, LrMsTextsAndValues)
{
    auto& p = *processor;
    struct Case
    {
        float raw;
        const char* text;
        const char* settingText;
    };
    for (const auto c : { Case { 0.0f, "LR", " LR " }, Case { 0.5f, "MS", " MS " }, Case { 0.49f, "LR", " LR " },
                          Case { 1.0f, "MS", " MS " } })
    {
        p.setParameter (P::lrmsParameter, c.raw);
        EXPECT_EQ (p.getParameter (P::lrmsParameter), c.raw);
        EXPECT_EQ (p.getParameterText (P::lrmsParameter), c.text);
        EXPECT_EQ (p.getMeterSettingText (0), c.settingText);
    }

    EXPECT_FLOAT_EQ (p.getParameterValueForText (P::lrmsParameter, "MS"), 1.0f);
    EXPECT_FLOAT_EQ (p.getParameterValueForText (P::lrmsParameter, "LR"), 0.0f);
}

TEST_F (TarsenTest, SettingHoldClearsTheInfiniteHolds)
{
    auto& p = *processor;
    // After construction both infinite holds are 0.
    const ZypTarsenAudioProcessor fresh;
    EXPECT_EQ (fresh.getInfiniteHold (0), 0.0);

    for (const float mode : { 1.0f, 0.5f, 0.0f })
    {
        p.resetPeakHold (0.0f);
        run (p, 48000.0, 0.2, 2, sine (1000.0, 48000.0, 0.3));
        p.getHoldLevelLeft (0.0f);
        p.setParameter (P::holdParameter, mode);
        EXPECT_EQ (p.getInfiniteHold (0), -0.05);
        EXPECT_EQ (p.getInfiniteHold (1), -0.05);
    }

    // Restoring a state sets the hold mode and so clears them too.
    for (const auto& [hold, mode] : { std::pair { 1.0, 2.0f }, std::pair { 0.5, 1.0f } })
    {
        ZypTarsenAudioProcessor q;
        ASSERT_EQ (q.getInfiniteHold (0), 0.0);
        juce::XmlElement xml ("ZYPTARSENsettings");
        xml.setAttribute ("hold", hold);
        zyp::test::restore (q, zyp::test::stateFrom (xml));
        EXPECT_EQ (q.getHoldMode(), mode);
        EXPECT_EQ (q.getInfiniteHold (0), -0.05);
        EXPECT_EQ (q.getInfiniteHold (1), -0.05);
    }
}

// A setting change reaches the editor at its own index: at once on the
// message thread, through the pending mask from any other thread.
TEST_F (TarsenTest, SettingChangesReachTheEditor)
{
    auto& p = *processor;
    zyp::test::FakeEditor editor;
    p.setEditorLink (&editor);

    p.setMeterSetting (zyp::tarsen::overCountSetting, 0.5f);
    EXPECT_EQ (editor.changes, (std::vector<std::pair<int, float>> { { 12, 0.5f } }));

    editor.changes.clear();
    zyp::test::onOtherThread ([&] { p.setMeterSetting (zyp::tarsen::backlightSetting, 0.75f); });
    EXPECT_TRUE (editor.changes.empty());
    editor.drain (p);
    EXPECT_EQ (editor.changes, (std::vector<std::pair<int, float>> { { 10, 0.75f } }));
    p.clearEditorLink (&editor);
}
