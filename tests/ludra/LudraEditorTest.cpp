// The compact PPM meter's editor without a display: what a window shows when
// it opens, the controls to the host parameters (with Ludra's command ids)
// and back, the needle on the PPM scale with the hold needle of the hold
// mode, the over LED, the settings refresher that re-reads what the full PPM
// meter stores, the pages and their flips, and the window opened and closed
// while the audio and automation run. What every editor shares is tested
// with the shape (tests/editor).

#include "CompactEditorTestSupport.h"
#include "LudraEditor.h"

#include "DravikProcessor.h"
#include "SettingsStore.h"
#include "ZypResources.h"

#include <functional>

using namespace zyp::test;
using namespace zyp::ludra;
using P = ZypLudraAudioProcessor;
using Editor = ZypLudraAudioProcessorEditor;
using Window = OtherWindow<P, Editor>;
namespace dravik = zyp::dravik;

namespace
{
constexpr auto notify = juce::sendNotificationSync;
constexpr int ticksPerReload = zyp::SettingsRefresher::ticksPerReload;
constexpr float referencePeak = 0.25118864f; // -12 dBFS, the default reference level

// A value of a PPM setting as the full PPM meter stores it.
void store (const char* name, const juce::String& text)
{
    ASSERT_TRUE (zyp::platform::SettingsStore::setValue (dravik::settingsKey.getPath() + "\\" + name, text));
}
} // namespace

class LudraEditorTest : public CompactEditorTest<P, Editor>
{
};

TEST_F (LudraEditorTest, OpensShowingWhatTheProcessorAndTheStoreHold)
{
    editor.reset();

    auto& p = *processor;
    const std::pair<int, float> parameters[] = {
        { P::holdParameter, 1.0f }, { P::latencyParameter, 0.125f }, { P::trimParameter, 0.25f }, { P::activeParameter, 1.0f }
    };
    for (const auto& [index, value] : parameters)
        p.setParameter (index, value);
    p.setSize (1);
    p.setSignature ("Snare");

    // Written by the full meter since this processor last read the store.
    store ("dravikReference", "1.0");
    store ("dravikOverSampling", "1");

    openEditor();

    const juce::Rectangle<int> window (0, 0, 320, 205);
    for (auto* page : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&front()), static_cast<juce::Component*> (&back()) })
        EXPECT_EQ (page->getBounds(), window);
    EXPECT_TRUE (front().isVisible() && ! back().isVisible());

    const std::pair<juce::String, juce::String> shown[] = {
        { front().signatureBox.getText(), "Snare" },
        { juce::String (front().holdSwitch.getValue()), "2" },
        { juce::String (front().latencyControl.getValue()), "125" },
        { juce::String (front().trimSlider.getValue()), "-10" },
        { front().trimLabel.getText(), "-10.0 dB" },
        { juce::String ((int) front().activeSwitch.getToggleState()) + (front().trimLook.active ? " lit" : " dark"), "1 lit" },
        { front().sizeLook.showPlus ? "+" : "-", "-" },
    };
    for (const auto& [actual, expected] : shown)
        EXPECT_EQ (actual, expected);

    // The hold switch lies under the help button; the needle meter at its
    // place, 115 pixels high, under every control.
    auto& f = front();
    EXPECT_LT (f.getIndexOfChildComponent (&f.holdSwitch), f.getIndexOfChildComponent (&f.helpButton));
    EXPECT_EQ (f.meter.getBounds(), juce::Rectangle<int> (12, 16, 250, 115));
    EXPECT_EQ (f.getIndexOfChildComponent (&f.meter), 0);

    // The settings as stored now, in the order of the back page's cells.
    EXPECT_EQ (back().getTextOfSetting (referenceSetting), "0.0dBFS");
    EXPECT_EQ (back().getTextOfSetting (oversamplingSetting), "Precise");
    const int cellOrder[] = { referenceSetting, integrationSetting, holdTimeSetting, returnTimeSetting,
                              overReferenceSetting, overCountSetting, oversamplingSetting };
    for (int k = 0; k < zyp::CompactBackPage::numTexts; ++k)
    {
        EXPECT_EQ (back().settingOf (k), cellOrder[k]) << k;
        EXPECT_EQ (back().getText (k), text (cellOrder[k])) << k;
    }

    EXPECT_TRUE (editor->isSettingsRefresher());
}

TEST_F (LudraEditorTest, ControlsSetTheHostParametersWithLudrasCommandIds)
{
    const ControlRow rows[] = {
        { "hold Infinity", 0.9f, [] (FrontPanel& f) { f.holdSwitch.setValue (1.0, notify); }, P::holdParameter, 0.5f },
        { "hold Off", 0.9f, [] (FrontPanel& f) { f.holdSwitch.setValue (0.0, notify); }, P::holdParameter, 0.0f },
        { "delay 40 ms", 0.3f, [] (FrontPanel& f) { f.latencyControl.setValue (40.0f, 1); }, P::latencyParameter, 0.04f },
        { "delay past the spinner's end", 0.3f, [] (FrontPanel& f) { f.latencyControl.setValue (5000.0f, 1); }, P::latencyParameter, 0.999f },
        { "trim -6 dB", 0.3f, [] (FrontPanel& f) { f.trimSlider.setValue (-6.0, notify); }, P::trimParameter, 0.35f },
        { "Active", 0.3f, [] (FrontPanel& f) { f.activeSwitch.setToggleState (true, notify); }, P::activeParameter, 1.0f },
        { "trim typed 25", 0.3f, [] (FrontPanel& f) { f.trimLabel.setText ("25", notify); }, P::trimParameter, 1.0f },
        { "trim typed -30", 0.3f, [] (FrontPanel& f) { f.trimLabel.setText ("-30", notify); }, P::trimParameter, 0.0f },
        { "trim typed abc", 0.3f, [] (FrontPanel& f) { f.trimLabel.setText ("abc", notify); }, P::trimParameter, 0.5f },
    };

    expectControlsReach (rows);

    // The track label is the processor's (id 12); the host is not told.
    HostEar host (*processor);
    front().signatureBox.setText ("Snare");
    editor->handleCommandMessage (command::signature);
    EXPECT_EQ (processor->getSignature(), "Snare");
    EXPECT_EQ (host.heard(), 0);

    // The compact VU meter's ids from 13 on are Ludra's shifted by one: its
    // 16 means nothing here, its 13 and 14 are Ludra's trim text and back page.
    processor->setParameter (P::trimParameter, 0.3f);
    front().trimLabel.setText ("10", juce::dontSendNotification);
    editor->handleCommandMessage (16);
    editor->handleCommandMessage (command::trimText);
    EXPECT_EQ (processor->getParameter (P::trimParameter), 0.75f);
    EXPECT_TRUE (front().isVisible());
    editor->handleCommandMessage (command::openBackPage);
    EXPECT_TRUE (back().isVisible());
}

TEST_F (LudraEditorTest, HostValuesMoveTheControlsWithoutNotifyingBack)
{
    const HostValueRow rows[] = {
        { P::holdParameter, 0.24f, false, holdSwitch, 0.0 },
        { P::holdParameter, 0.26f, false, holdSwitch, 1.0 },
        { P::holdParameter, 1.0f, true, holdSwitch, 2.0 },
        { P::latencyParameter, 1.0f, false, spinner, 999.0 },
        { P::latencyParameter, 0.0625f, true, spinner, 63.0 },
        { P::trimParameter, 1.0f, false, trimSlider, 20.0 },
        { P::trimParameter, 0.25f, true, trimSlider, -10.0 },
        { P::activeParameter, 0.51f, true, active, 1.0 },
        { P::activeParameter, 0.5f, false, active, 0.0 },
        { P::activeParameter, 0.0f, true, active, 0.0 },
    };

    expectHostValuesShown (rows);

    EXPECT_EQ (front().trimLabel.getText(), "-");
}

TEST_F (LudraEditorTest, TheHoldNeedleFollowsTheHoldModeFromTheNextTick)
{
    runSine (0.3, referencePeak);
    tick();
    ASSERT_FALSE (front().meter.isHoldVisible());

    const struct
    {
        float hold;
        double switchShows;
        bool holdShown;
    } rows[] = { { 1.0f, 2.0, true }, { 0.0f, 0.0, false }, { 0.5f, 1.0, true }, { 0.24f, 0.0, false } };

    for (const auto& row : rows)
    {
        const bool before = front().meter.isHoldVisible();
        processor->setParameter (P::holdParameter, row.hold);
        EXPECT_EQ (front().holdSwitch.getValue(), row.switchShows) << row.hold;
        EXPECT_EQ (front().meter.isHoldVisible(), before) << row.hold << ": not before the tick";
        tick();
        EXPECT_EQ (front().meter.isHoldVisible(), row.holdShown) << row.hold;
    }
}

TEST_F (LudraEditorTest, ValuesLudraDoesNotShowLeaveTheScreenAsItIs)
{
    // Among them the compact VU meter's backlight (8): Ludra has none.
    tick();
    const auto before = render (*editor);

    for (const int index : { 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, -1, 99 })
        editor->parameterChanged (index, 1.0f);
    deliverPostedMessages();

    EXPECT_TRUE (sameImages (render (*editor), before));
}

TEST_F (LudraEditorTest, TheNeedleShowsTheLevelOnThePpmScale)
{
    const struct
    {
        const char* what;
        std::function<void()> play;
        float level;
    } rows[] = {
        { "before the first block", [] {}, 0.16f },
        { "a block of no samples", [this] { juce::AudioBuffer<float> none (2, 0); juce::MidiBuffer midi; processor->processBlock (none, midi); }, 0.16f },
        { "12 dB below the reference level", [this] { runSine (0.6, 0.25f * referencePeak); }, 0.25f },
        { "the reference level", [this] { runSine (0.6, referencePeak); }, 1.0f },
        { "beyond the scale", [this] { runSine (0.6, 40.0f * referencePeak); }, 32.0f },
        { "silence, after the return time", [this] { runSine (5.0, 0.0f); }, 0.16f },
    };

    processor->setParameter (P::holdParameter, 1.0f);
    for (const auto& row : rows)
    {
        row.play();
        tick();
        const auto& m = front().meter;
        EXPECT_NEAR (m.getLevel(), row.level, 0.02f * row.level) << row.what;
        EXPECT_TRUE (m.getHold() >= 0.16f && m.getHold() <= 32.0f) << row.what << ": " << m.getHold();
        EXPECT_GE (m.getHold(), m.getLevel()) << row.what;
    }
}

TEST_F (LudraEditorTest, AnOverLightsTheLedUntilAClickWithOrWithoutADisplayDelay)
{
    const double limit = P::getOverCountLimit();
    auto& meter = front().meter;

    // A click on the meter in the tick of an over: the over still shows.
    processor->setOverCount (limit);
    meter.mouseDown (clickAt (meter, 60.0f, 60.0f));
    tick();
    EXPECT_EQ (meter.getLedState(), 1.0f);
    EXPECT_EQ (processor->getOverCount(), 0.0) << "the over is consumed";

    // Held, then put out by a click.
    tick();
    EXPECT_EQ (meter.getLedState(), 0.0f);
    meter.mouseDown (clickAt (meter, 60.0f, 60.0f));
    tick();
    EXPECT_EQ (meter.getLedState(), -1.0f);

    // With a display delay the ring entry at the read index decides.
    processor->setParameter (P::latencyParameter, 0.01f);
    processor->updateLatencyReadIndex();
    processor->setOverCount (limit);
    const auto read = (size_t) processor->getReadIndex();
    ASSERT_EQ (processor->getRings().over[0][read], (float) limit);
    tick();
    EXPECT_EQ (meter.getLedState(), 1.0f);
    EXPECT_EQ (processor->getRings().over[0][read], 0.0f) << "the entry is consumed";
}

TEST_F (LudraEditorTest, TheRefresherReadsWhatTheFullMeterStoresOnEvery501stTickBusyTicksIncluded)
{
    ASSERT_TRUE (editor->isSettingsRefresher());
    Window second;

    {
        // The full PPM meter writes its settings when the user leaves its
        // settings page.
        ZypDravikAudioProcessor full;
        full.setMeterSetting (dravik::referenceSetting, 0.0f);
        full.setMeterSetting (dravik::overCountSetting, 1.0f);
        dravik::saveAllSettingsToRegistry();
    }

    tick (100);
    {
        BlockInProgress block (*processor);
        tick (100);
    }
    tick (ticksPerReload - 201);
    EXPECT_EQ (back().getTextOfSetting (referenceSetting), "-12.0dBFS") << "not before the 501st tick";
    second.tick (3 * ticksPerReload);
    EXPECT_EQ (text (referenceSetting), "-12.0dBFS") << "the second window does not reload";

    tick();
    EXPECT_EQ (back().getTextOfSetting (referenceSetting), "-24.0dBFS");
    EXPECT_EQ (back().getTextOfSetting (overCountSetting), "10");

    // The other window shows what the refresher reloaded at its next tick.
    second.tick();
    EXPECT_EQ (second.editor->getBackPanel().getTextOfSetting (referenceSetting), "-24.0dBFS");

    ZypDravikAudioProcessor full;
    MeterTraits<ZypDravikAudioProcessor>::setDefaults (full);
}

TEST_F (LudraEditorTest, OneWindowAtATimeHoldsTheRefresherRoleInEveryOrderOfOpeningAndClosing)
{
    editor.reset();
    expectOneRefresherInEveryOrderOfOpeningAndClosing<P, Editor>();
}

TEST_F (LudraEditorTest, TheBackPageOpensFromTheFlipAreaAndAnyClickOnItReloadsAndTurnsBack)
{
    const struct
    {
        float x, y;
        bool flips;
    } presses[] = { { 4.0f, 150.0f, false }, { 124.0f, 150.0f, false }, { 60.0f, 141.0f, false }, { 60.0f, 131.0f, false },
                    { 5.0f, 142.0f, true },  { 123.0f, 204.0f, true } };

    for (const auto& press : presses)
    {
        front().mouseDown (clickAt (front(), press.x, press.y));
        deliverPostedMessages();
        EXPECT_EQ (back().isVisible(), press.flips) << press.x << ", " << press.y;
        EXPECT_NE (front().isVisible(), press.flips) << press.x << ", " << press.y;
        if (press.flips)
            editor->handleCommandMessage (command::reloadAndReturn);
    }

    // The needle meter ends above y 131: a click there reaches the page and
    // restarts no hold.
    EXPECT_EQ (front().getComponentAt (60, 130), &front().meter);
    EXPECT_EQ (front().getComponentAt (60, 131), &front());
    EXPECT_FALSE (front().meter.holdResetRequested);

    const struct
    {
        float x, y;
        const char* stored;
        const char* shown;
    } clicks[] = { { 0.0f, 0.0f, "1.0", "0.0dBFS" }, { 319.0f, 166.0f, "0.0", "-24.0dBFS" }, { 160.0f, 150.0f, "0.5", "-12.0dBFS" } };

    for (const auto& click : clicks)
    {
        store ("dravikReference", click.stored);
        editor->handleCommandMessage (command::openBackPage);

        back().mouseDown (clickAt (back(), click.x, click.y));
        deliverPostedMessages();
        EXPECT_TRUE (front().isVisible()) << click.x;
        EXPECT_FALSE (back().isVisible()) << click.x;
        EXPECT_EQ (back().getTextOfSetting (referenceSetting), click.shown);
    }
}

TEST_F (LudraEditorTest, SizeButtonAndASizeFlagOfNeitherSize)
{
    press (front().sizeButton, 5.0f, 5.0f);
    EXPECT_EQ (processor->getSize(), 1);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 320, 205));
    editor->setSignatureAndSize ("Toms", 0);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 320, 167));
    EXPECT_EQ (front().signatureBox.getText(), "Toms");

    processor->setSize (7);
    editor->setSignatureAndSize ("Toms", 7);
    const auto frontPicture = decode (zyp::res::dravikmono2_png, zyp::res::dravikmono2_pngSize);
    const auto backPicture = decode (zyp::res::dravikmonoback_png, zyp::res::dravikmonoback_pngSize);
    ASSERT_NE (frontPicture.getPixelAt (140, 155), juce::Colour (juce::Colours::black));
    ASSERT_NE (backPicture.getPixelAt (300, 20), juce::Colour (juce::Colours::black));
    EXPECT_EQ (render (front()).getPixelAt (140, 155), juce::Colour (juce::Colours::black));
    EXPECT_EQ (render (back()).getPixelAt (300, 20), juce::Colour (juce::Colours::black));
}

TEST_F (LudraEditorTest, TheBackWritesEachSettingInItsCellOnly)
{
    expectEachTextStaysInItsCell (back(), backPageSpec);
}

TEST_F (LudraTest, EditorOpensAndClosesWhileAudioAndAutomationRun)
{
    processor->setParameter (P::holdParameter, 1.0f);
    openAndCloseTheEditorWhileAudioAndAutomationRun<Editor> (*processor);
}
