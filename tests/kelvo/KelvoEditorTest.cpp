// The compact VU meter's editor without a display: what a window shows when
// it opens, the controls to the host parameters and back, the backlit face,
// the settings refresher in every order of opening and closing windows, the
// pages and their flips, the over LED with a display delay, and the window
// opened and closed while the audio and automation run.

#include "CompactEditorTestSupport.h"
#include "KelvoEditor.h"

#include "SettingsStore.h"
#include "TestSupport.h"
#include "ZypResources.h"

#include <functional>

using namespace zyp::test;
using namespace zyp::kelvo;
using P = ZypKelvoAudioProcessor;
using Editor = ZypKelvoAudioProcessorEditor;
namespace tarsen = zyp::tarsen;

namespace
{
constexpr auto notify = juce::sendNotificationSync;
constexpr int ticksPerReload = zyp::SettingsRefresher::ticksPerReload;

// A value of a VU setting as the full VU meter stores it.
void store (const char* name, const juce::String& text)
{
    ASSERT_TRUE (zyp::platform::SettingsStore::setValue (tarsen::settingsKey.getPath() + "\\" + name, text));
}

using Window = OtherWindow<P, Editor>;

// Where the face shows the backlight, clear of the needle at rest and of
// the LED: its upper right, in face coordinates.
const juce::Rectangle<int> faceSample (140, 2, 100, 60);

::testing::AssertionResult showsFace (juce::Component& window, int frame)
{
    const auto faces = decode (zyp::res::png01003_png, zyp::res::png01003_pngSize);
    return sameRows (render (window), faceSample.translated (layout::face.x, layout::face.y), faces,
                     faceSample.translated (0, frame * zyp::layout::faceHeight));
}
} // namespace

class KelvoEditorTest : public CompactEditorTest<P, Editor>
{
};

TEST_F (KelvoEditorTest, OpensShowingWhatTheProcessorAndTheStoreHold)
{
    editor.reset();

    auto& p = *processor;
    const std::pair<int, float> parameters[] = {
        { P::holdParameter, 0.5f }, { P::latencyParameter, 0.25f }, { P::trimParameter, 0.8125f }, { P::activeParameter, 1.0f }
    };
    for (const auto& [index, value] : parameters)
        p.setParameter (index, value);
    p.setSize (1);
    p.setSignature ("Bass");

    // Written by the full meter since this processor last read the store.
    store ("vuReference", "0.5");
    store ("vuBacklit", "1.0");
    store ("vuType", "1");

    openEditor();

    // The tall window, the front page over the hidden back page.
    const juce::Rectangle<int> window (0, 0, 320, 205);
    for (auto* page : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&front()), static_cast<juce::Component*> (&back()) })
        EXPECT_EQ (page->getBounds(), window);
    EXPECT_TRUE (front().isVisible() && ! back().isVisible());

    // Each control as the processor holds it.
    const std::pair<juce::String, juce::String> shown[] = {
        { front().signatureBox.getText(), "Bass" },
        { juce::String (front().holdSwitch.getValue()), "1" },
        { juce::String (front().latencyControl.getValue()), "250" },
        { juce::String (front().trimSlider.getValue()), "12.5" },
        { front().trimLabel.getText(), "12.5 dB" },
        { juce::String ((int) front().activeSwitch.getToggleState()) + (front().trimLook.active ? " lit" : " dark"), "1 lit" },
        { front().sizeLook.showPlus ? "+" : "-", "-" },
    };
    for (const auto& [actual, expected] : shown)
        EXPECT_EQ (actual, expected);

    // The needle meter at rest.
    EXPECT_EQ (front().meter.getLevel(), 0.0f);
    EXPECT_EQ (front().meter.getHold(), 0.0f);

    // The settings as stored now, on the back and on the face.
    EXPECT_EQ (back().getTextOfSetting (referenceSetting), "-12.0dBFS");
    EXPECT_EQ (back().getTextOfSetting (needleTypeSetting), " B ");
    for (int k = 0; k < zyp::CompactBackPage::numTexts; ++k)
        EXPECT_EQ (back().getText (k), text (back().settingOf (k))) << k;
    EXPECT_EQ (front().getBacklightFrame(), 4);
    EXPECT_TRUE (showsFace (*editor, 4));

    EXPECT_TRUE (editor->isSettingsRefresher());
}

TEST_F (KelvoEditorTest, ControlsSetTheHostParameters)
{
    const ControlRow rows[] = {
        { "hold On", 0.3f, [] (FrontPanel& f) { f.holdSwitch.setValue (2.0, notify); }, P::holdParameter, 1.0f },
        { "hold Off", 0.3f, [] (FrontPanel& f) { f.holdSwitch.setValue (0.0, notify); }, P::holdParameter, 0.0f },
        { "delay 999 ms", 0.3f, [] (FrontPanel& f) { f.latencyControl.setValue (999.0f, 1); }, P::latencyParameter, 0.999f },
        { "delay past the spinner's end", 0.3f, [] (FrontPanel& f) { f.latencyControl.setValue (5000.0f, 1); }, P::latencyParameter, 0.999f },
        { "trim +3.2 dB", 0.3f, [] (FrontPanel& f) { f.trimSlider.setValue (3.2, notify); }, P::trimParameter, 0.58f },
        { "Active", 0.3f, [] (FrontPanel& f) { f.activeSwitch.setToggleState (true, notify); }, P::activeParameter, 1.0f },
        { "trim typed 25", 0.3f, [] (FrontPanel& f) { f.trimLabel.setText ("25", notify); }, P::trimParameter, 1.0f },
        { "trim typed -30", 0.3f, [] (FrontPanel& f) { f.trimLabel.setText ("-30", notify); }, P::trimParameter, 0.0f },
        { "trim typed abc", 0.3f, [] (FrontPanel& f) { f.trimLabel.setText ("abc", notify); }, P::trimParameter, 0.5f },
    };

    expectControlsReach (rows);

    // The track label is the processor's; the host is not told.
    HostEar host (*processor);
    front().signatureBox.setText ("Bass");
    editor->handleCommandMessage (command::signature);
    EXPECT_EQ (processor->getSignature(), "Bass");
    EXPECT_EQ (host.heard(), 0);
}

TEST_F (KelvoEditorTest, HostValuesMoveTheControlsWithoutNotifyingBack)
{
    const HostValueRow rows[] = {
        { P::holdParameter, 0.24f, false, holdSwitch, 0.0 },
        { P::holdParameter, 0.26f, false, holdSwitch, 1.0 },
        { P::holdParameter, 0.75f, true, holdSwitch, 2.0 },
        // The spinner is asked for 1000 and shows 999.
        { P::latencyParameter, 1.0f, false, spinner, 999.0 },
        { P::latencyParameter, 0.3335f, true, spinner, 334.0 },
        { P::trimParameter, 0.0f, false, trimSlider, -20.0 },
        { P::trimParameter, 0.75f, true, trimSlider, 10.0 },
        { P::activeParameter, 0.51f, true, active, 1.0 },
        { P::activeParameter, 0.0f, false, active, 0.0 },
    };

    expectHostValuesShown (rows);

    // With Active off the trim reads "-".
    EXPECT_EQ (front().trimLabel.getText(), "-");
}

TEST_F (KelvoEditorTest, ValuesKelvoDoesNotShowLeaveTheScreenAsItIs)
{
    tick();
    const auto before = render (*editor);

    for (const int index : { 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, -1, 99 })
        editor->parameterChanged (index, 1.0f);
    deliverPostedMessages();

    EXPECT_TRUE (sameImages (render (*editor), before));
}

TEST_F (KelvoEditorTest, TheFaceShowsTheStoredBacklightInItsOwnWindow)
{
    Window other;

    const struct
    {
        float backlight;
        int frame;
    } rows[] = { { 0.0f, 0 }, { 0.25f, 1 }, { 0.3f, 1 }, { 0.375f, 2 }, { 0.75f, 3 }, { 1.0f, 4 } };

    for (const auto& row : rows)
    {
        processor->setMeterSetting (backlightSetting, row.backlight);
        EXPECT_EQ (front().getBacklightFrame(), row.frame) << row.backlight;
        EXPECT_TRUE (showsFace (*editor, row.frame)) << row.backlight;
    }

    // The stored setting counts, not the value passed along.
    editor->parameterChanged (backlightSetting, 0.0f);
    EXPECT_EQ (front().getBacklightFrame(), 4);

    // Each page draws into a picture of its own.
    EXPECT_TRUE (showsFace (*other.editor, 2));
}

TEST_F (KelvoEditorTest, TheRefresherReloadsOnEvery501stTickBusyTicksIncluded)
{
    ASSERT_TRUE (editor->isSettingsRefresher());

    const struct
    {
        const char* stored;
        const char* shown;
    } rounds[] = { { "0.5", "-12.0dBFS" }, { "0.75", "-6.0dBFS" } };

    for (const auto& round : rounds)
    {
        store ("vuReference", round.stored);

        tick (100);
        {
            // A tick that finds a block in progress moves no needle, but counts.
            BlockInProgress block (*processor);
            tick (100);
        }
        tick (ticksPerReload - 201);
        EXPECT_NE (text (referenceSetting), round.shown) << "not before the 501st tick";

        tick();
        EXPECT_EQ (text (referenceSetting), round.shown);
        EXPECT_EQ (back().getTextOfSetting (referenceSetting), round.shown);
    }
}

TEST_F (KelvoEditorTest, OneWindowAtATimeHoldsTheRefresherRoleInEveryOrderOfOpeningAndClosing)
{
    editor.reset();
    expectOneRefresherInEveryOrderOfOpeningAndClosing<P, Editor>();
}

TEST_F (KelvoEditorTest, WhenTheRefresherCloses501TicksOfTheNextWindowReload)
{
    auto second = std::make_unique<Window>();
    auto third = std::make_unique<Window>();

    // A window without the role closes: the role stays.
    third.reset();
    EXPECT_TRUE (editor->isSettingsRefresher());

    editor.reset();
    store ("vuReference", "0.5");

    second->tick();
    ASSERT_TRUE (second->editor->isSettingsRefresher());
    second->tick (ticksPerReload - 1);
    EXPECT_EQ (text (referenceSetting), "-18.0dBFS");
    second->tick();
    EXPECT_EQ (text (referenceSetting), "-12.0dBFS");
}

TEST_F (KelvoEditorTest, OnlyTheRefresherReloadsAndEveryWindowShowsWhatItReloaded)
{
    Window second;
    ASSERT_FALSE (second.editor->isSettingsRefresher());

    store ("vuReference", "0.5");
    store ("vuBacklit", "0");
    second.tick (3 * ticksPerReload);
    EXPECT_EQ (text (referenceSetting), "-18.0dBFS") << "the second window does not reload";

    tick (ticksPerReload);
    EXPECT_EQ (text (referenceSetting), "-12.0dBFS");
    EXPECT_TRUE (showsFace (*editor, 0));

    // The other window shows the reloaded settings at its next tick.
    auto& otherBack = second.editor->getBackPanel();
    EXPECT_EQ (otherBack.getTextOfSetting (referenceSetting), "-18.0dBFS");
    second.tick();
    EXPECT_EQ (otherBack.getTextOfSetting (referenceSetting), "-12.0dBFS");
    EXPECT_TRUE (showsFace (*second.editor, 0));
}

TEST_F (KelvoEditorTest, AValueTheFullMeterStoresShowsOnTheBackAndTheFace)
{
    {
        // The full VU meter writes its settings when it goes.
        ZypTarsenAudioProcessor full;
        full.setMeterSetting (tarsen::referenceSetting, 0.5f);
        full.setMeterSetting (tarsen::backlightSetting, 0.25f);
        full.setMeterSetting (tarsen::overCountSetting, 1.0f);
    }

    tick (ticksPerReload);
    EXPECT_EQ (back().getTextOfSetting (referenceSetting), "-12.0dBFS");
    EXPECT_EQ (back().getTextOfSetting (overCountSetting), "10");
    EXPECT_TRUE (showsFace (*editor, 1));

    ZypTarsenAudioProcessor full;
    MeterTraits<ZypTarsenAudioProcessor>::setDefaults (full);
}

TEST_F (KelvoEditorTest, TheBackPageOpensFromTheFlipAreaAndAnyClickOnItReloadsAndTurnsBack)
{
    const struct
    {
        float x, y;
        bool flips;
    } presses[] = { { 4.0f, 150.0f, false }, { 124.0f, 150.0f, false }, { 60.0f, 141.0f, false }, { 200.0f, 160.0f, false },
                    { 5.0f, 142.0f, true },  { 123.0f, 166.0f, true },  { 123.0f, 204.0f, true } };

    for (const auto& press : presses)
    {
        front().mouseDown (clickAt (front(), press.x, press.y));
        deliverPostedMessages();
        EXPECT_EQ (back().isVisible(), press.flips) << press.x << ", " << press.y;
        EXPECT_NE (front().isVisible(), press.flips) << press.x << ", " << press.y;
        if (press.flips)
            editor->handleCommandMessage (command::reloadAndReturn);
    }

    // The needle meter covers the face down to y 131.
    EXPECT_EQ (front().getComponentAt (60, 131), &front().meter);

    // A click anywhere on the back: the settings as stored now, then the front.
    const struct
    {
        float x, y;
        const char* stored;
        const char* shown;
    } clicks[] = { { 0.0f, 0.0f, "0.5", "-12.0dBFS" }, { 319.0f, 166.0f, "0.75", "-6.0dBFS" }, { 160.0f, 150.0f, "1.0", "0.0dBFS" } };

    for (const auto& click : clicks)
    {
        store ("vuReference", click.stored);
        editor->handleCommandMessage (command::openBackPage);
        EXPECT_EQ (back().getBounds(), juce::Rectangle<int> (0, 0, 320, 167));

        back().mouseDown (clickAt (back(), click.x, click.y));
        deliverPostedMessages();
        EXPECT_TRUE (front().isVisible()) << click.x;
        EXPECT_FALSE (back().isVisible()) << click.x;
        EXPECT_EQ (text (referenceSetting), click.shown);
        EXPECT_EQ (back().getTextOfSetting (referenceSetting), click.shown);
    }
}

TEST_F (KelvoEditorTest, SizeButtonAndRestoredSize)
{
    auto& size = front().sizeButton;

    // The size button acts on the press; the hidden back page follows when
    // it is next shown.
    press (size, 5.0f, 5.0f);
    EXPECT_EQ (processor->getSize(), 1);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 320, 205));
    EXPECT_FALSE (front().sizeLook.showPlus);
    EXPECT_EQ (back().getHeight(), 167);
    editor->handleCommandMessage (command::openBackPage);
    EXPECT_EQ (back().getHeight(), 205);
    editor->handleCommandMessage (command::reloadAndReturn);

    editor->setSignatureAndSize ("Keys", 0);
    for (auto* c : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&front()), static_cast<juce::Component*> (&back()) })
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (0, 0, 320, 167));
    EXPECT_TRUE (front().sizeLook.showPlus);
    EXPECT_EQ (front().signatureBox.getText(), "Keys");

    // A size flag other than 0 or 1 (a damaged state): neither page draws
    // its picture, only the controls and the texts.
    processor->setSize (7);
    editor->setSignatureAndSize ("Keys", 7);
    const auto frontPicture = decode (zyp::res::tarsenmono2_png, zyp::res::tarsenmono2_pngSize);
    const auto backPicture = decode (zyp::res::tarsenmonoback_png, zyp::res::tarsenmonoback_pngSize);
    ASSERT_NE (frontPicture.getPixelAt (140, 155), juce::Colour (juce::Colours::black));
    ASSERT_NE (backPicture.getPixelAt (300, 20), juce::Colour (juce::Colours::black));
    EXPECT_EQ (render (front()).getPixelAt (140, 155), juce::Colour (juce::Colours::black));
    EXPECT_EQ (render (back()).getPixelAt (300, 20), juce::Colour (juce::Colours::black));
}

TEST_F (KelvoEditorTest, TheBackWritesEachSettingInItsCellOnly)
{
    expectEachTextStaysInItsCell (back(), backPageSpec);
}

TEST_F (KelvoEditorTest, TheOverOfADelayedDisplayIsTakenFromTheRing)
{
    const double limit = P::getOverCountLimit();
    tick();

    processor->setParameter (P::latencyParameter, 0.01f);
    processor->updateLatencyReadIndex();
    processor->setOverCount (limit);
    const int read = processor->getReadIndex();
    ASSERT_EQ (processor->getRings().over[0][(size_t) read], (float) limit);

    tick();
    EXPECT_EQ (front().meter.getLedState(), 1.0f);
    EXPECT_EQ (processor->getRings().over[0][(size_t) read], 0.0f) << "the entry is consumed";
    tick();
    EXPECT_EQ (front().meter.getLedState(), 0.0f);
}

TEST_F (KelvoEditorTest, BlocksWithoutLengthGiveTheNeedleFiniteValues)
{
    juce::AudioBuffer<float> none (2, 0);
    juce::MidiBuffer midi;

    const struct
    {
        const char* what;
        std::function<void()> before;
    } rows[] = {
        { "no block yet", [] {} },
        { "a block of no samples", [&] { processor->processBlock (none, midi); } },
        { "a block of no samples after a loud one", [&] { runSine (0.2, 0.5); processor->processBlock (none, midi); } },
    };

    for (const auto& row : rows)
    {
        row.before();
        tick();
        EXPECT_TRUE (std::isfinite (front().meter.getLevel())) << row.what;
        EXPECT_TRUE (std::isfinite (front().meter.getHold())) << row.what;
        EXPECT_LE (front().meter.getLevel(), 3.0f) << row.what;
    }
}

TEST_F (KelvoTest, EditorOpensAndClosesWhileAudioAndAutomationRun)
{
    processor->setParameter (P::holdParameter, 0.5f);
    openAndCloseTheEditorWhileAudioAndAutomationRun<Editor> (*processor);
}
