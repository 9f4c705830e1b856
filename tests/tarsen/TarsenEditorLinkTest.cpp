/*
 * Tests how the processor reports changes to a linked editor. Changes made on the message thread
 * reach the editor at once. Changes made on other threads are only marked, and the editor receives
 * them when it drains the processor, with current values, each once. Clearing the link stops all
 * reports, and registering an editor discards what was pending.
 */
#include "TarsenFixture.h"

using zyp::test::TarsenTest;
using P = ZypTarsenAudioProcessor;

using zyp::test::FakeEditor;
using zyp::test::onOtherThread;

TEST_F (TarsenTest, EditorHearsMessageThreadChangesAtOnce)
{
    auto& p = *processor;
    FakeEditor editor;
    p.setEditorLink (&editor);

    p.setParameter (P::trimParameter, 0.75f);
    p.setParameter (P::holdParameter, 9.0f); // reported as stored
    p.setParameter (7, 0.3f);                // other indices are passed on as they are
    p.setMeterSetting (zyp::tarsen::overCountSetting, 0.5f);
    // The hold value of 9.0 arrives as 1.0, and the meter setting arrives under its own index, 12.
    const std::vector<std::pair<int, float>> expected { { 3, 0.75f }, { 1, 1.0f }, { 7, 0.3f }, { 12, 0.5f } };
    EXPECT_EQ (editor.changes, expected);

    juce::XmlElement xml ("ZYPTARSENsettings");
    xml.setAttribute ("signature", "Bass");
    xml.setAttribute ("size", 1);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    editor.changes.clear();
    p.setStateInformation (block.getData(), (int) block.getSize());
    // Restoring state reports five changes plus one restored signature and size, all delivered
    // directly, so nothing is left pending.
    EXPECT_EQ (editor.changes.size(), 5u);
    ASSERT_EQ (editor.restored.size(), 1u);
    EXPECT_EQ (editor.restored[0], std::make_pair (juce::String ("Bass"), 1));
    EXPECT_EQ (p.takePendingEditorUpdates(), 0u);

    p.clearEditorLink (&editor);
    p.setParameter (P::trimParameter, 0.1f);
    EXPECT_EQ (editor.changes.size(), 5u);
}

TEST_F (TarsenTest, OtherThreadsOnlyMarkChangesForTheEditor)
{
    auto& p = *processor;
    FakeEditor editor;
    p.setEditorLink (&editor);

    onOtherThread ([&]
    {
        p.setParameter (P::lagTimeParameter, 0.25f);
        p.setParameter (P::activeParameter, 1.0f);
        p.setParameter (P::lagTimeParameter, 0.5f);

        juce::XmlElement xml ("ZYPTARSENsettings");
        xml.setAttribute ("signature", "Keys");
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        p.setStateInformation (block.getData(), (int) block.getSize());
    });

    EXPECT_TRUE (editor.changes.empty());
    EXPECT_TRUE (editor.restored.empty());

    // The timer picks them up with the current values, each once.
    editor.drain (p);
    // Each index from 0 to 4 appears once, in index order. Lag time, set twice, appears only once
    // with its last value, 0.5.
    const std::vector<std::pair<int, float>> expected { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.5f }, { 3, 0.5f }, { 4, 1.0f } };
    EXPECT_EQ (editor.changes, expected);
    ASSERT_EQ (editor.restored.size(), 1u);
    EXPECT_EQ (editor.restored[0].first, "Keys");

    editor.changes.clear();
    // Draining clears the marks, so a second drain with no new changes reports nothing.
    editor.drain (p);
    EXPECT_TRUE (editor.changes.empty());

    // Settings changed on another thread are marked at their own index.
    onOtherThread ([&] { p.setMeterSetting (zyp::tarsen::backlightSetting, 0.75f); });
    editor.drain (p);
    EXPECT_EQ (editor.changes, (std::vector<std::pair<int, float>> { { 10, 0.75f } }));

    // A newly registered editor starts with nothing pending.
    onOtherThread ([&] { p.setParameter (P::trimParameter, 0.2f); });
    // The trim change marked just before this is dropped when the editor registers again.
    p.setEditorLink (&editor);
    EXPECT_EQ (p.takePendingEditorUpdates(), 0u);
    p.clearEditorLink (&editor);
}
