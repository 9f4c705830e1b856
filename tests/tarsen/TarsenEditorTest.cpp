// The editor's logic without a display: commands from the controls to the
// host parameters and meter settings, parameter and setting changes back to
// the controls, the display tick, the over LEDs, the peak hold, the display
// delay, the pages and the window size.

#include "TarsenEditorFixture.h"

#include "SettingsStore.h"
#include "TestSupport.h"

#include <functional>
#include <thread>

using namespace zyp::test;
using namespace zyp::tarsen;
using P = ZypTarsenAudioProcessor;

namespace
{
constexpr auto notify = juce::sendNotificationSync;
// Synchronous notification runs a control's listeners inside the setter, so the control's own
// effect is in place before any posted message is delivered.
constexpr auto quiet = juce::dontSendNotification;
// Moves a control without calling its listeners. The rows below park a knob on another value with
// it, so that the notified move that follows is a real change, because a slider set to the value
// it already holds calls no listeners.
const float referencePeak = 0.125893f; // -18 dBFS, the default reference level
} // namespace

TEST_F (TarsenEditorTest, OpensShowingWhatTheProcessorHolds)
{
    // Closes the fixture's editor so that everything set below is already in the processor when a
    // new editor is built; the test checks what that constructor reads.
    editor.reset();

    auto& p = *processor;
    // Worked values for the checks below: hold 0.5 is Infinity, shown as switch position 1; lag
    // 0.25 is 250 ms; trim 0.8125 is 0.8125 × 40 − 20 = 12.5 dB.
    p.setParameter (P::lrmsParameter, 1.0f);
    p.setParameter (P::holdParameter, 0.5f);
    p.setParameter (P::lagTimeParameter, 0.25f);
    p.setParameter (P::trimParameter, 0.8125f);
    p.setParameter (P::activeParameter, 1.0f);
    // Each knob shows its setting times its step count: reference 0.5 × 24 = 12, integration 0.25
    // × 20 = 5, backlight 0.75 × 4 = 3 and hold time 0.6 × 20 = 12. An over count of 1.0 shows the
    // top position, 9.
    const std::pair<int, float> settings[] = { { needleTypeSetting, 1.0f }, { midAttenuationSetting, 1.0f },
                                               { referenceSetting, 0.5f },  { integrationSetting, 0.25f },
                                               { backlightSetting, 0.75f }, { holdTimeSetting, 0.6f },
                                               { overCountSetting, 1.0f },  { overReferenceSetting, 0.0f },
                                               { oversamplingSetting, 1.0f } };
    for (const auto& [index, value] : settings)
        p.setMeterSetting (index, value);
    // Size 1 is the tall window, 205 pixels high; size 0 is 167.
    p.setSize (1);
    p.setSignature ("Bass");

    ASSERT_TRUE (p.hasEditor());
    openEditor();

    // Everything shows before the first tick.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 586, 205));
    // The front page fills the editor, while the hidden back page is already laid out at the full
    // height.
    EXPECT_EQ (front().getBounds(), editor->getLocalBounds());
    EXPECT_EQ (back().getHeight(), 205);
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    // The size button offers its plus only in the short window.
    EXPECT_FALSE (front().sizeLook.showPlus);
    EXPECT_EQ (front().signatureBox.getText(), "Bass");

    EXPECT_TRUE (front().lrmsSwitch.getToggleState());
    EXPECT_EQ (front().holdSwitch.getValue(), 1.0);
    EXPECT_EQ (front().latencyControl.getValue(), 250);
    EXPECT_DOUBLE_EQ (front().trimSlider.getValue(), 12.5);
    EXPECT_EQ (front().trimLabel.getText(), "12.5 dB");
    EXPECT_TRUE (front().activeSwitch.getToggleState());
    EXPECT_TRUE (front().trimLook.active);

    EXPECT_TRUE (back().typeSwitch.getToggleState());
    EXPECT_EQ (back().midAttenSwitch.getValue(), 2.0);
    EXPECT_EQ (back().referenceKnob.getValue(), 12.0);
    // Knob 12 reads −12.0 dBFS. The scale moves one dB a step, so knob 6 is −18 and knob 24 is
    // −0.0.
    EXPECT_EQ (back().getText (BackPanel::Text::reference), "-12.0dBFS");
    EXPECT_EQ (back().integrationKnob.getValue(), 5.0);
    // The expected text comes from the processor, so the back panel must show exactly the
    // processor's text for the setting.
    EXPECT_EQ (back().getText (BackPanel::Text::integration), p.getMeterSettingText (integrationSetting));
    EXPECT_EQ (back().holdTimeKnob.getValue(), 12.0);
    EXPECT_EQ (back().getText (BackPanel::Text::holdTime), "1.50s");
    EXPECT_EQ (back().overCountKnob.getValue(), 9.0);
    EXPECT_EQ (back().overReferenceKnob.getValue(), 0.0);
    EXPECT_TRUE (back().overSamplingSwitch.getToggleState());
    // The needle type from the settings has reached the processor's model by the time the editor
    // is open.
    EXPECT_EQ (p.appliedNeedleType, 1.0f);

    // The backlight knob moves with notification: the faces follow once the
    // message has gone round.
    EXPECT_EQ (back().backlightKnob.getValue(), 3.0);
    // The other controls were set quietly. The faces follow the backlight only when the knob's
    // posted message is delivered.
    deliverPostedMessages();
    EXPECT_EQ (front().backlightFrame, 3);
}

TEST_F (TarsenEditorTest, ControlsSetHostParametersAndSettings)
{
    // One user action on either page, with the host index it must reach and the normalised value
    // that must arrive there.
    struct Row
    {
        const char* what;
        std::function<void (FrontPanel&, BackPanel&)> act;
        int index;
        float expected;
    };

    // Trim maps as (dB + 20) / 40, so 3.2 dB sends 23.2 / 40 = 0.58. A delay of 5000 typed into
    // the spinner stops at 999 ms and is sent as 0.999. Hold position 2 (On) sends 1.0 and
    // position 1 (Infinity) sends 0.5. The reference knob sends steps × 0.041666, so 24 gives
    // 0.999984. That knob starts at 6 (−18 dBFS), so it is parked at 0 quietly before the notified
    // move to 6.
    const Row rows[] = {
        { "trim +3.2 dB", [] (FrontPanel& f, BackPanel&) { f.trimSlider.setValue (3.2, notify); }, P::trimParameter, 0.58f },
        { "trim -20 dB", [] (FrontPanel& f, BackPanel&) { f.trimSlider.setValue (-20.0, notify); }, P::trimParameter, 0.0f },
        { "hold On", [] (FrontPanel& f, BackPanel&) { f.holdSwitch.setValue (2.0, notify); }, P::holdParameter, 1.0f },
        { "hold Infinity", [] (FrontPanel& f, BackPanel&) { f.holdSwitch.setValue (1.0, notify); }, P::holdParameter, 0.5f },
        { "MS", [] (FrontPanel& f, BackPanel&) { f.lrmsSwitch.setToggleState (true, notify); }, P::lrmsParameter, 1.0f },
        { "Active", [] (FrontPanel& f, BackPanel&) { f.activeSwitch.setToggleState (true, notify); }, P::activeParameter, 1.0f },
        { "delay 250 ms", [] (FrontPanel& f, BackPanel&) { f.latencyControl.setValue (250.0f, 1); }, P::lagTimeParameter, 0.25f },
        { "delay 999 ms", [] (FrontPanel& f, BackPanel&) { f.latencyControl.setValue (5000.0f, 1); }, P::lagTimeParameter, 0.999f },
        { "needle type B", [] (FrontPanel&, BackPanel& b) { b.typeSwitch.setToggleState (true, notify); }, needleTypeSetting, 1.0f },
        { "M6", [] (FrontPanel&, BackPanel& b) { b.midAttenSwitch.setValue (2.0, notify); }, midAttenuationSetting, 1.0f },
        // 0.041666 rather than 1/24: -18.0001 dBFS.
        { "reference 6", [] (FrontPanel&, BackPanel& b) { b.referenceKnob.setValue (0.0, quiet); b.referenceKnob.setValue (6.0, notify); }, referenceSetting, 0.249996f },
        { "reference 24", [] (FrontPanel&, BackPanel& b) { b.referenceKnob.setValue (24.0, notify); }, referenceSetting, 0.999984f },
        { "integration 10", [] (FrontPanel&, BackPanel& b) { b.integrationKnob.setValue (10.0, notify); }, integrationSetting, 0.5f },
        { "backlight 3", [] (FrontPanel&, BackPanel& b) { b.backlightKnob.setValue (3.0, notify); }, backlightSetting, 0.75f },
        { "hold time 12", [] (FrontPanel&, BackPanel& b) { b.holdTimeKnob.setValue (12.0, notify); }, holdTimeSetting, 0.6f },
        { "over count 9", [] (FrontPanel&, BackPanel& b) { b.overCountKnob.setValue (9.0, notify); }, overCountSetting, 0.999f },
        { "over reference 3", [] (FrontPanel&, BackPanel& b) { b.overReferenceKnob.setValue (0.0, quiet); b.overReferenceKnob.setValue (3.0, notify); }, overReferenceSetting, 0.999f },
        { "oversampling", [] (FrontPanel&, BackPanel& b) { b.overSamplingSwitch.setToggleState (true, notify); }, oversamplingSetting, 1.0f },
    };

    // Rows run in order on one editor and one processor. A fresh HostEar for each row records only
    // that row's change.
    for (const auto& row : rows)
    {
        HostEar host (*processor);
        row.act (front(), back());
        // Messages the editor posted are delivered before the check, so a change that goes through
        // the queue still counts.
        deliverPostedMessages();

        // row.what names the failing row in the test output.
        expectReached (host, row.index, row.expected, row.what);
    }

    // The settings that change the processor's model took effect on it.
    EXPECT_EQ (processor->getOversamplingFactor(), 4);
    // Oversampling on gives a factor of 4, so at 48 kHz the processor counts 48000 × 4 / 1000 =
    // 192 samples a millisecond.
    EXPECT_EQ (processor->getSamplesPerMs(), 192);
    // Reference knob 24, the top of the scale, reads −0.0 dBFS.
    EXPECT_EQ (processor->getMeterSettingText (referenceSetting), "-0.0dBFS");
}

TEST_F (TarsenEditorTest, ParameterEchoesGiveTheControlsTheSteppedValue)
{
    // Trim is made active first, so the label shows the stepped value instead of a dash.
    front().activeSwitch.setToggleState (true, notify);
    front().trimSlider.setValue (3.2, notify);
    deliverPostedMessages();
    // 3.2 dB is the parameter's own text for the stored 0.58, written to the label by the echo.
    EXPECT_EQ (front().trimLabel.getText(), "3.2 dB");
    EXPECT_TRUE (front().trimLook.active);

    // With Active off, the readout shows a dash and the slider's look goes inactive.
    front().activeSwitch.setToggleState (false, notify);
    deliverPostedMessages();
    EXPECT_EQ (front().trimLabel.getText(), "-");
    EXPECT_FALSE (front().trimLook.active);

    // A delay typed past the end of the spinner is 999 ms.
    front().latencyControl.setValue (999.0f, 1);
    deliverPostedMessages();
    // 999 ms is the largest lag the processor takes from the spinner.
    EXPECT_EQ (processor->getLagMs(), 999);
}

TEST_F (TarsenEditorTest, TypedTrimTextSetsTheTrimAndShowsTheParameterText)
{
    // Trim active, so the label shows numbers and not the dash.
    front().activeSwitch.setToggleState (true, notify);
    deliverPostedMessages();

    // Each row gives the typed text, the trim it must store and the label text afterwards. For
    // example, "7.25" stores (7.25 + 20) / 40 = 0.68125 and shows 7.3 dB at one decimal. Text past
    // ±20 dB clamps to 0 or 1. Text that reads as no number gives 0 dB (0.5). A leading space, a
    // plus sign and a dB suffix are all accepted.
    const struct
    {
        const char* typed;
        float parameter;
        const char* shown;
    } rows[] = {
        { "7.25", 0.68125f, "7.3 dB" },
        { "40", 1.0f, "20.0 dB" },
        { "letters", 0.5f, "0.0 dB" },
        { "-55 dB", 0.0f, "-20.0 dB" },
        { " +3 dB", 0.575f, "3.0 dB" },
        { "-0.3", 0.4925f, "-0.3 dB" },
        // Numbers no double holds, and a text that reads as not a number.
        { "1e3999988079", 1.0f, "20.0 dB" },
        { "-1e3999988079 dB", 0.0f, "-20.0 dB" },
        { "nan", 0.5f, "0.0 dB" },
    };

    for (const auto& row : rows)
    {
        // Each row starts at 0.3 (0.3 × 40 − 20 = −8 dB), a value no row expects, so every row
        // must move the trim.
        processor->setParameter (P::trimParameter, 0.3f);
        // Setting the label's text with notification hands the typed string to its listeners.
        front().trimLabel.setText (row.typed, notify);
        deliverPostedMessages();
        // EXPECT_FLOAT_EQ allows for last-bit rounding in the parsed value.
        EXPECT_FLOAT_EQ (processor->getParameter (P::trimParameter), row.parameter) << row.typed;
        // The label ends up with the parameter's own text, not with what was typed.
        EXPECT_EQ (front().trimLabel.getText(), row.shown) << row.typed;
    }
}

TEST_F (TarsenEditorTest, HostChangesMoveTheControlsWithoutNotifyingBack)
{
    HostEar host (*processor);
    // Read before any change, so the end of the test can show that no echo wrote a setting back.
    const float settingsBefore = setting (backlightSetting);

    // Hold moves from Infinity (1) to On (2) at 0.75. Lag rounds to whole milliseconds, so 0.3335
    // is 333.5, shown as 334, and 1.0 stops the spinner at 999. LR/MS turns MS at 0.5, while
    // Active needs more than 0.5. Mid attenuation 0.3 shows position 1, over count 0.222 position
    // 2 and over reference 0.5 position 2.
    const struct
    {
        int index;
        float value;
        std::function<double (FrontPanel&, BackPanel&)> shown;
        double expected;
    } rows[] = {
        { P::holdParameter, 0.74f, [] (FrontPanel& f, BackPanel&) { return f.holdSwitch.getValue(); }, 1.0 },
        { P::holdParameter, 0.75f, [] (FrontPanel& f, BackPanel&) { return f.holdSwitch.getValue(); }, 2.0 },
        { P::holdParameter, 0.5f, [] (FrontPanel& f, BackPanel&) { return f.holdSwitch.getValue(); }, 1.0 },
        { P::lagTimeParameter, 0.0004f, [] (FrontPanel& f, BackPanel&) { return (double) f.latencyControl.getValue(); }, 0.0 },
        { P::lagTimeParameter, 0.3335f, [] (FrontPanel& f, BackPanel&) { return (double) f.latencyControl.getValue(); }, 334.0 },
        { P::lagTimeParameter, 1.0f, [] (FrontPanel& f, BackPanel&) { return (double) f.latencyControl.getValue(); }, 999.0 },
        { P::trimParameter, 0.0f, [] (FrontPanel& f, BackPanel&) { return f.trimSlider.getValue(); }, -20.0 },
        { P::trimParameter, 0.5f, [] (FrontPanel& f, BackPanel&) { return f.trimSlider.getValue(); }, 0.0 },
        { P::lrmsParameter, 0.5f, [] (FrontPanel& f, BackPanel&) { return (double) f.lrmsSwitch.getToggleState(); }, 1.0 },
        { P::lrmsParameter, 0.49f, [] (FrontPanel& f, BackPanel&) { return (double) f.lrmsSwitch.getToggleState(); }, 0.0 },
        { P::activeParameter, 0.5f, [] (FrontPanel& f, BackPanel&) { return (double) f.activeSwitch.getToggleState(); }, 0.0 },
        { P::activeParameter, 0.51f, [] (FrontPanel& f, BackPanel&) { return (double) f.activeSwitch.getToggleState(); }, 1.0 },
        { midAttenuationSetting, 0.3f, [] (FrontPanel&, BackPanel& b) { return b.midAttenSwitch.getValue(); }, 1.0 },
        { overCountSetting, 0.222f, [] (FrontPanel&, BackPanel& b) { return b.overCountKnob.getValue(); }, 2.0 },
        { overReferenceSetting, 0.5f, [] (FrontPanel&, BackPanel& b) { return b.overReferenceKnob.getValue(); }, 2.0 },
        { integrationSetting, 0.5f, [] (FrontPanel&, BackPanel& b) { return b.integrationKnob.getValue(); }, 10.0 },
    };

    for (const auto& row : rows)
    {
        // Indices below numHostParameters belong to the host. The rest are meter settings, which
        // are handed straight to the editor's parameterChanged instead of going through the
        // processor.
        if (row.index < P::numHostParameters)
            processor->setParameter (row.index, row.value);
        else
            editor->parameterChanged (row.index, row.value);

        // Delivered before the check, so any echo posted back would show up in host.heard() below.
        deliverPostedMessages();
        EXPECT_EQ (row.shown (front(), back()), row.expected) << row.index << " = " << row.value;
    }

    // Nothing went back to the host, and no setting moved.
    EXPECT_EQ (host.heard(), 0);
    EXPECT_EQ (setting (backlightSetting), settingsBefore);
}

TEST_F (TarsenEditorTest, BacklightFromAnywhereRedrawsTheFaces)
{
    // The one control set with notification: its echo recomposes the front.
    editor->parameterChanged (backlightSetting, 1.0f);
    // Until the knob's message goes round, the front still shows its earlier frame, 2.
    EXPECT_EQ (front().backlightFrame, 2);
    deliverPostedMessages();
    // Setting 1.0 × 4 steps puts the knob at 4 and the faces at frame 4, and the stored setting is
    // 1.0.
    EXPECT_EQ (back().backlightKnob.getValue(), 4.0);
    EXPECT_EQ (front().backlightFrame, 4);
    EXPECT_EQ (setting (backlightSetting), 1.0f);

    // Switching LR/MS keeps the faces at the current frame.
    front().lrmsSwitch.setToggleState (true, notify);
    // The LR/MS switch goes through the posted messages as well, and the frame must survive them.
    deliverPostedMessages();
    EXPECT_EQ (front().backlightFrame, 4);
}

TEST_F (TarsenEditorTest, ChangesFromOtherThreadsArriveWithTheNextTick)
{
    auto& p = *processor;
    // The host side runs on its own thread and is joined before any check. All of its changes are
    // therefore pending together when the next tick runs.
    std::thread host ([&p]
    {
        // As a wrapper applies automation: through the parameter objects.
        p.getHostParameter (P::trimParameter)->setValue (0.75f);
        p.getHostParameter (P::activeParameter)->setValue (1.0f);
        p.getHostParameter (P::holdParameter)->setValue (1.0f);
        p.setMeterSetting (overCountSetting, 1.0f);

        // A state holding a new signature and the tall size, loaded from the host thread.
        juce::XmlElement xml ("ZYPTARSENsettings");
        xml.setAttribute ("signature", "Keys");
        xml.setAttribute ("size", 1);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (xml, state);
        p.setStateInformation (state.getData(), (int) state.getSize());
    });
    host.join();

    // Nothing touched the controls on the host's thread.
    EXPECT_EQ (front().trimSlider.getValue(), 0.0);
    // Hold is still Off, the over count is at its default knob position 2, and the window is still
    // the short one.
    EXPECT_EQ (front().holdSwitch.getValue(), 0.0);
    EXPECT_EQ (back().overCountKnob.getValue(), 2.0);
    EXPECT_EQ (editor->getHeight(), 167);

    // One tick applies everything: trim 0.75 × 40 − 20 = 10 dB, hold 1.0 as On (position 2), over
    // count 1.0 as knob 9, plus the restored signature and the tall size.
    tick();
    EXPECT_EQ (front().trimSlider.getValue(), 10.0);
    EXPECT_EQ (front().trimLabel.getText(), "10.0 dB");
    EXPECT_TRUE (front().activeSwitch.getToggleState());
    EXPECT_EQ (front().holdSwitch.getValue(), 2.0);
    EXPECT_EQ (back().overCountKnob.getValue(), 9.0);
    EXPECT_EQ (front().signatureBox.getText(), "Keys");
    EXPECT_EQ (editor->getHeight(), 205);
    EXPECT_EQ (back().getHeight(), 205);
    EXPECT_FALSE (front().sizeLook.showPlus);
}

TEST_F (TarsenEditorTest, StateRestoreWithTheEditorOpenSetsSignatureAndSize)
{
    // Restores a state from the test's own thread. With the editor open, the signature and size
    // show at once, with no tick.
    const auto restore = [this] (const char* signature, int size)
    {
        juce::XmlElement xml ("ZYPTARSENsettings");
        xml.setAttribute ("signature", signature);
        xml.setAttribute ("size", size);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (xml, state);
        processor->setStateInformation (state.getData(), (int) state.getSize());
    };

    restore ("Lead vocal", 1);
    EXPECT_EQ (front().signatureBox.getText(), "Lead vocal");
    // The editor, the front page and the back page all end at (586, 205), the tall window's
    // corner.
    for (auto* c : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&front()), static_cast<juce::Component*> (&back()) })
        EXPECT_EQ (c->getBounds().getBottomRight(), juce::Point<int> (586, 205));
    EXPECT_FALSE (front().sizeLook.showPlus);

    // Size 0 shrinks all three to 167 pixels and brings back the plus.
    restore ("Drums", 0);
    EXPECT_EQ (front().signatureBox.getText(), "Drums");
    EXPECT_EQ (editor->getHeight(), 167);
    EXPECT_EQ (back().getHeight(), 167);
    EXPECT_TRUE (front().sizeLook.showPlus);

    // A damaged size: the tall window, with the controls on a plain black page.
    restore ("Drums", 7);
    // A size of 7 takes the tall window's height.
    EXPECT_EQ (editor->getHeight(), 205);
    const auto shot = render (*editor);
    EXPECT_EQ (shot.getPixelAt (300, 150), juce::Colour (juce::Colours::black)) << "the name plate is not drawn";
    EXPECT_NE (shot.getPixelAt (10, 150), juce::Colour (juce::Colours::black)) << "the LR/MS switch is drawn";
}

TEST_F (TarsenEditorTest, TickWithTheCallbackLockHeldElsewhereOnlyFollowsTheSettings)
{
    // Half a second of sine at the reference peak gives the needles something to show once the
    // lock is free.
    runSine (0.5, referencePeak);
    // A second processor moves the reference to 0.5 (knob 12). The settings are process-wide, so
    // this editor must follow the change even while its own processor is busy.
    ZypTarsenAudioProcessor other;
    other.setMeterSetting (referenceSetting, 0.5f);

    auto block = std::make_unique<BlockInProgress> (*processor); // the audio thread amid a block

    // With the lock held, the tick leaves both needles at 0 but still takes in the new reference.
    editor->timerCallback();
    EXPECT_EQ (front().leftMeter.getLevel(), 0.0f);
    EXPECT_EQ (front().rightMeter.getLevel(), 0.0f);
    EXPECT_EQ (back().getText (BackPanel::Text::reference), "-12.0dBFS");
    EXPECT_EQ (back().referenceKnob.getValue(), 12.0);

    // Ending the block frees the lock, so the next tick reads the levels.
    block.reset();

    editor->timerCallback();
    EXPECT_GT (front().leftMeter.getLevel(), 0.5f);
    EXPECT_GT (front().rightMeter.getLevel(), 0.5f);
}

TEST_F (TarsenEditorTest, OverLedLatchesUntilAClickOnEitherMeter)
{
    // The over count that lights an LED, taken from the current over count setting.
    const int limit = derive::overCountLimit (setting (overCountSetting));
    auto& left = front().leftMeter;
    auto& right = front().rightMeter;

    tick(); // the first tick clears whatever was latched

    // One step: the overs fed before the tick, an optional click, and the LED states after it (1
    // lit, 0 latched, −1 dark).
    struct Step
    {
        const char* what;
        bool overLeft, overRight;
        zyp::NeedleMeter* click;
        float ledLeft, ledRight;
    };

    // A new over lights the LED, and the next tick without one latches it. The right over of limit
    // + 5 lights the right LED while the left stays latched. A click on either meter darkens both.
    // An over that arrives in the same tick as a click stays lit.
    const Step steps[] = {
        { "over on the left", true, false, nullptr, 1.0f, -1.0f },
        { "latched", false, false, nullptr, 0.0f, -1.0f },
        { "still latched", false, false, nullptr, 0.0f, -1.0f },
        { "over on the right", false, true, nullptr, 0.0f, 1.0f },
        { "click: both dark", false, false, &right, -1.0f, -1.0f },
        { "latches cleared", false, false, nullptr, -1.0f, -1.0f },
        { "over in the tick of a click stays lit", true, false, &right, 1.0f, -1.0f },
        { "and latches", false, false, nullptr, 0.0f, -1.0f },
        { "a click on the left meter clears too", false, false, &left, -1.0f, -1.0f },
    };

    for (const auto& step : steps)
    {
        if (step.overLeft)
            processor->setOverCountLeft (limit);
        if (step.overRight)
            processor->setOverCountRight (limit + 5);
        if (step.click != nullptr)
            step.click->mouseDown (clickAt (*step.click, 10.0f, 10.0f));

        tick();
        EXPECT_EQ (left.getLedState(), step.ledLeft) << step.what;
        EXPECT_EQ (right.getLedState(), step.ledRight) << step.what;
        // Each step's counts are either 0 or at least the limit, and the tick leaves both at 0.
        EXPECT_EQ (processor->getOverCountLeft(), 0.0) << step.what << ": the over is consumed";
        EXPECT_EQ (processor->getOverCountRight(), 0.0) << step.what;
    }

    // A count below the limit lights nothing and is left for the audio thread.
    processor->setOverCountLeft (limit - 1);
    tick();
    EXPECT_EQ (left.getLedState(), -1.0f);
    EXPECT_EQ (processor->getOverCountLeft(), limit - 1.0);

    // With a display delay the ring entry at the read index is consumed.
    processor->setParameter (P::lagTimeParameter, 0.01f);
    // The read index is recomputed from the new 10 ms lag before the over is set.
    processor->updateLatencyReadIndex();
    processor->setOverCountLeft (limit);
    tick();
    EXPECT_EQ (left.getLedState(), 1.0f);
    // The over entry in the ring at the read index is zeroed once it is shown.
    EXPECT_EQ (processor->getRings().over[0][(size_t) processor->getReadIndex()], 0.0f);
}

TEST_F (TarsenEditorTest, AClickRestartsOnlyTheInfinityHold)
{
    processor->setMeterSetting (holdTimeSetting, 1.0f); // ten seconds: On holds through the test

    const struct
    {
        const char* what;
        float holdParameter, lagParameter;
        bool restarts;
    } rows[] = {
        { "Infinity", 0.5f, 0.0f, true },
        { "Infinity with a display delay", 0.5f, 0.1f, true },
        { "On", 1.0f, 0.0f, false },
    };

    for (const auto& row : rows)
    {
        processor->releaseResources();
        processor->setParameter (P::lagTimeParameter, row.lagParameter);
        processor->setParameter (P::holdParameter, row.holdParameter);

        // One second at twice the reference peak drives the hold above 1.5 on the needle scale.
        runSine (1.0, 2.0 * referencePeak);
        tick();
        const float peak = front().leftMeter.getHold();
        ASSERT_GT (peak, 1.5f) << row.what;

        // Half a second at a quarter of the reference lets the needle fall below 0.6 of the peak,
        // while the hold stays within 0.05 of it.
        runSine (0.5, 0.25 * referencePeak);
        tick();
        ASSERT_LT (front().leftMeter.getLevel(), 0.6f * peak) << row.what;
        EXPECT_NEAR (front().leftMeter.getHold(), peak, 0.05f) << row.what << ": held";

        // Both meters clicked before one tick: one reset, on both needles.
        front().leftMeter.mouseDown (clickAt (front().leftMeter, 100.0f, 50.0f));
        front().rightMeter.mouseDown (clickAt (front().rightMeter, 100.0f, 50.0f));
        tick();
        // The tick takes both requests and clears both flags.
        EXPECT_FALSE (front().leftMeter.holdResetRequested || front().rightMeter.holdResetRequested);

        for (auto* meter : { &front().leftMeter, &front().rightMeter })
        {
            // Infinity moves each hold down to its needle, while On keeps the held peak.
            if (row.restarts)
                EXPECT_NEAR (meter->getHold(), meter->getLevel(), 1.0e-5f) << row.what << ": restarted at the needle";
            else
                EXPECT_NEAR (meter->getHold(), peak, 0.05f) << row.what << ": a click changes nothing";
        }

        // And the old maximum does not come back as the display moves on.
        const float restart = front().leftMeter.getHold();
        // After 0.2 s more of the low sine, an Infinity hold must not climb back past where it
        // restarted.
        runSine (0.2, 0.25 * referencePeak);
        tick();
        if (row.restarts)
        {
            EXPECT_LT (front().leftMeter.getHold(), restart + 0.05f) << row.what;
        }
    }
}

TEST_F (TarsenEditorTest, DisplayDelayReadsTheLiveValuesOrTheRing)
{
    // The lag turns into entries at one per millisecond: 0.001 is 1 entry back, 0.15 is 150, and
    // 1.0 clamps to 999 just like 0.999.
    const struct
    {
        float parameter;
        int behind; // entries behind the write index; -1 for the live values
    } rows[] = { { 0.0f, -1 }, { 0.001f, 1 }, { 0.01f, 10 }, { 0.15f, 150 }, { 0.999f, 999 }, { 1.0f, 999 } };

    for (const auto& row : rows)
    {
        processor->prepareToPlay (48000.0, 512); // rings at rest, write index 0
        processor->releaseResources();
        processor->setParameter (P::lagTimeParameter, row.parameter);

        // A needle still rising shows its newest value at once.
        runSine (0.2, referencePeak);
        tick();

        const int write = processor->getWriteIndex();
        if (row.behind < 0)
        {
            // With no lag, the meter shows the processor's newest needle level itself.
            EXPECT_EQ (front().leftMeter.getLevel(), processor->getNeedleLevel (0));
            EXPECT_GT (front().leftMeter.getLevel(), 0.3f);
            continue;
        }

        // 0.2 s at 48 kHz writes 200 entries, one per millisecond.
        EXPECT_EQ (write, 200) << row.behind;
        // The ring holds 1001 entries, and adding 1001 keeps the index positive before the modulo.
        // For 150 behind, (200 − 150 + 1001) % 1001 = 50; for 999 behind, 202.
        const int read = (write - row.behind + 1001) % 1001;
        EXPECT_EQ (processor->getReadIndex(), read) << row.behind;

        const auto& ring = processor->getRings().needle[0];
        // The meter shows the larger of the entry at the read index and the one before it; the
        // entry before index 0 is 1000.
        const float shown = ring[(size_t) read] > ring[(size_t) (read == 0 ? 1000 : read - 1)]
                                ? ring[(size_t) read]
                                : ring[(size_t) (read == 0 ? 1000 : read - 1)]; // at rest: both entries equal
        // The shown level is never below −0.05.
        EXPECT_NEAR (front().leftMeter.getLevel(), juce::jmax (shown, -0.05f), 1.0e-6f) << row.behind;
    }
}

TEST_F (TarsenEditorTest, PagesFlipAndLeavingTheBackSavesTheSettings)
{
    const struct
    {
        float x, y;
        // Only (216, 142) lies in the flip area. The four other presses, near it and away from it,
        // leave the front showing.
        bool flips;
    } presses[] = { { 215.0f, 150.0f, false }, { 330.0f, 150.0f, false }, { 250.0f, 141.0f, false },
                    { 100.0f, 160.0f, false }, { 216.0f, 142.0f, true } };

    for (const auto& press : presses)
    {
        front().mouseDown (clickAt (front(), press.x, press.y));
        deliverPostedMessages();
        EXPECT_EQ (back().isVisible(), press.flips) << press.x << ", " << press.y;
        EXPECT_NE (front().isVisible(), press.flips) << press.x << ", " << press.y;
    }
    // The back page, opened in the short window, takes that window's 167-pixel height.
    EXPECT_EQ (back().getBounds(), juce::Rectangle<int> (0, 0, 586, 167));

    // The settings of this page go to the store when the user leaves it.
    back().referenceKnob.setValue (12.0, notify);
    // Knob 12 stores 12 × 0.041666 = 0.499992, but the store does not get it while the back page
    // stays open.
    deliverPostedMessages();
    // Reads the stored reference under the settings key, giving "none" when nothing is there.
    const auto stored = [] { return zyp::platform::SettingsStore::getValue (settingsKey.getPath() + "\\vuReference", "none"); };
    EXPECT_NE (stored(), "0.499992");

    // A press at (300, 150) on the back page returns to the front and writes the page's settings
    // to the store.
    back().mouseDown (clickAt (back(), 300.0f, 150.0f));
    deliverPostedMessages();
    EXPECT_EQ (stored(), "0.499992");
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());

    // In the tall window the signature strip lies over the lower flip area.
    press (front().sizeButton, 5.0f, 5.0f);
    // (250, 180) hits the signature box, while (250, 160) above it is still the front page itself.
    EXPECT_EQ (front().getComponentAt (250, 180), &front().signatureBox);
    EXPECT_EQ (front().getComponentAt (250, 160), &front());
}

TEST_F (TarsenEditorTest, SizeButtonTogglesTheWindowOnMouseDown)
{
    auto& size = front().sizeButton;

    // The size changes on mouse-down, without waiting for a release.
    press (size, 5.0f, 5.0f);
    EXPECT_EQ (processor->getSize(), 1);
    EXPECT_EQ (editor->getHeight(), 205);
    EXPECT_EQ (front().getHeight(), 205);
    EXPECT_FALSE (front().sizeLook.showPlus);
    EXPECT_EQ (back().getHeight(), 167) << "the hidden back page keeps its size until it is opened";

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // The saved state carries the new size.
    EXPECT_EQ (P::getXmlFromBinary (state.getData(), (int) state.getSize())->getIntAttribute ("size"), 1);

    // Opening the back page brings it to the window's current height. saveAndReturn closes it
    // again before the next press.
    editor->handleCommandMessage (command::openBackPage);
    EXPECT_EQ (back().getHeight(), 205);
    editor->handleCommandMessage (command::saveAndReturn);

    press (size, 5.0f, 5.0f);
    // A second press returns to size 0.
    EXPECT_EQ (processor->getSize(), 0);
    EXPECT_EQ (editor->getHeight(), 167);
    EXPECT_TRUE (front().sizeLook.showPlus);
}

TEST_F (TarsenEditorTest, OversamplingRecalculatesOnlyWhenTheSwitchChanges)
{
    back().overSamplingSwitch.setToggleState (true, notify);
    deliverPostedMessages();
    ASSERT_EQ (processor->getOversamplingFactor(), 4);

    // A click that finds the stored value unchanged leaves the rates (and the
    // rings they clear) alone.
    processor->setParameter (P::lagTimeParameter, 0.1f);
    runSine (0.1, referencePeak);
    const int write = processor->getWriteIndex();
    ASSERT_GT (write, 0);
    // The command finds the switch already on and leaves the rates, and so the write index, as
    // they were.
    editor->handleCommandMessage (command::oversampling);
    EXPECT_EQ (processor->getWriteIndex(), write);

    // Turning oversampling off recomputes the rates: factor 0 and a write index back at 0.
    back().overSamplingSwitch.setToggleState (false, notify);
    deliverPostedMessages();
    EXPECT_EQ (processor->getOversamplingFactor(), 0);
    EXPECT_EQ (processor->getWriteIndex(), 0);
}

TEST_F (TarsenEditorTest, TwoInstancesFollowEachOthersSettings)
{
    ZypTarsenAudioProcessor otherProcessor;
    std::unique_ptr<ZypTarsenAudioProcessorEditor> other (
        dynamic_cast<ZypTarsenAudioProcessorEditor*> (otherProcessor.createEditorIfNeeded()));
    // The second editor's timer is stopped, so only the test ticks it.
    other->stopTimer();
    tick();
    other->timerCallback();

    other->getBackPanel().holdTimeKnob.setValue (4.0, notify);
    other->getBackPanel().backlightKnob.setValue (0.0, notify);
    other->getBackPanel().typeSwitch.setToggleState (true, notify);
    deliverPostedMessages();
    // Knob 4 stores 4 / 20 = 0.2 in the shared settings.
    ASSERT_EQ (setting (holdTimeSetting), 0.2f);

    // One tick and one message round-trip later this window shows it all.
    tick();
    EXPECT_EQ (back().holdTimeKnob.getValue(), 4.0);
    EXPECT_EQ (back().getText (BackPanel::Text::holdTime), otherProcessor.getMeterSettingText (holdTimeSetting));
    EXPECT_TRUE (back().typeSwitch.getToggleState());
    EXPECT_EQ (processor->appliedNeedleType, 1.0f);
    EXPECT_EQ (back().backlightKnob.getValue(), 0.0);
    // Backlight 0 gives face frame 0.
    EXPECT_EQ (front().backlightFrame, 0);

    // Once every echo has gone round, this window has seen every change.
    tick();
    // This editor's count of seen settings changes has caught up with the processor's count of
    // changes.
    EXPECT_EQ (processor->getSeenSettingsChangeCount(), processor->getSettingsChangeCount());

    // Closes the other editor explicitly, before its processor goes out of scope.
    other.reset();
}

TEST_F (TarsenEditorTest, FrontShowsTheFacesAtTheBacklightFrameOverTheModePicture)
{
    // Decodes the bundled PNG resources that the test compares against.
    const auto decode = [] (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); };
    const auto faces = decode (zyp::res::png01003_png, zyp::res::png01003_pngSize);
    const auto lr = decode (zyp::res::zypTARSEN_LR_png, zyp::res::zypTARSEN_LR_pngSize);
    const auto ms = decode (zyp::res::zypTARSEN_MS_png, zyp::res::zypTARSEN_MS_pngSize);

    // The top right of each face, away from the needles at rest and the LED.
    const juce::Rectangle<int> faceArea (140, 2, 100, 60);
    // The captions above the meters: LEFT and RIGHT, or MID and SIDE.
    const juce::Rectangle<int> captions (123, 4, 295, 8);

    for (const bool msMode : { false, true })
    {
        // Backlight 0.75 is frame 3. Each frame in the faces picture is 122 pixels tall, so the
        // expected face rows start 3 × 122 = 366 down.
        editor->parameterChanged (backlightSetting, 0.75f);
        processor->setParameter (P::lrmsParameter, msMode ? 1.0f : 0.0f);
        deliverPostedMessages();

        const auto shot = render (*editor);
        for (const auto& face : { layout::leftFace, layout::rightFace })
            EXPECT_TRUE (sameRows (shot, faceArea.translated (face.x, face.y), faces, faceArea.translated (0, 3 * 122)))
                << (msMode ? "MS" : "LR");
        // The captions are compared with the LR or MS picture at the same place.
        EXPECT_TRUE (sameRows (shot, captions, msMode ? ms : lr, captions));
    }
}

TEST_F (TarsenEditorTest, HelpButtonKeepsTheManualStoredWhenTheWindowOpened)
{
    const juce::String manualPath ("HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPSUITE21\\manualpath");
    const auto first = configFolder().getChildFile ("ZYP Suite manual.pdf");
    const auto second = configFolder().getChildFile ("other.pdf");

    // The manual path is read when the editor opens, so the editor is reopened after each new
    // value.
    ASSERT_TRUE (zyp::platform::SettingsStore::setValue (manualPath, first.getFullPathName()));
    editor.reset();
    openEditor();
    EXPECT_EQ (front().manualFile, first);

    // A new value reaches the next window, not this one.
    ASSERT_TRUE (zyp::platform::SettingsStore::setValue (manualPath, second.getFullPathName()));
    EXPECT_EQ (front().manualFile, first);
    editor.reset();
    openEditor();
    EXPECT_EQ (front().manualFile, second);

    // No manual: the help button has nothing to open.
    ASSERT_TRUE (zyp::platform::SettingsStore::setValue (manualPath, ""));
    editor.reset();
    openEditor();
    // An empty path leaves a default File, so the help button has nothing to open.
    EXPECT_EQ (front().manualFile, juce::File());
}
