// The full PPM meter's editor without a display: what opens, the back page's
// controls to the settings and the settings back to the controls, the front
// picture for LR/MS, the needles on the PPM scale, the over LEDs with and
// without a display delay, the tick while the audio thread holds the lock,
// a state restore with the window open, and the way back from the settings.
// What every editor shares is tested with the shape (tests/editor).

#include "DravikEditorFixture.h"

#include "SettingsStore.h"
#include "ZypResources.h"

#include <functional>
#include <limits>
#include <optional>

using namespace zyp::test;
using namespace zyp::dravik;
using P = ZypDravikAudioProcessor;

namespace
{
// Makes a control run its listeners inside the setValue or setToggleState call instead of later
// from the message loop.
constexpr auto notify = juce::sendNotificationSync;
const float referencePeak = 0.25118864f; // -12 dBFS, the default reference level

// A double click on a control, as JUCE delivers it.
void doubleClick (juce::Component& c)
{
    // Calls mouseDoubleClick directly, so the control sees no single clicks before it.
    c.mouseDoubleClick (mouseEvent (c, { { 5.0f, 5.0f }, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 2 }));
}

// A vertical drag of a knob from its middle, upwards by the given pixels.
void dragUp (juce::Slider& knob, float pixels, juce::ModifierKeys mods = {})
{
    // Adds the left button to the given modifiers, so a Shift drag still counts as a left-button
    // drag.
    const auto m = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> start (20.0f, 20.0f);
    knob.mouseDown (mouseEvent (knob, { start, start, m }));
    float moved = 0.0f;
    // Moves in 10-pixel steps so the knob sees intermediate positions; 25 pixels sends drags at
    // 10, 20 and 25. The do-while sends one drag even for 0 pixels, which is the plain press at
    // the start of each knob row.
    do
    {
        moved = juce::jmin (moved + 10.0f, pixels);
        knob.mouseDrag (mouseEvent (knob, { start.translated (0.0f, -moved), start, m }));
    } while (moved < pixels);
    // Releases at the final position so the knob ends on the dragged value.
    knob.mouseUp (mouseEvent (knob, { start.translated (0.0f, -pixels), start, m }));
}
} // namespace

// The editor is dropped first so the settings are stored before it exists. Opening it afterwards
// then proves it reads them when it is built.
TEST_F (DravikEditorTest, OpensShowingTheSettingsAndTheWindowTheProcessorHolds)
{
    // (The shared front-page controls show their parameters as on every
    // meter: tests/editor.)
    editor.reset();

    // Each row gives a setting, the value stored, how the back page shows it, what that should
    // read, and optionally a text to compare with the processor's own. The knob values are the
    // stored value times the range: 0.25 × 24 = 6, 0.6 × 20 = 12, 1.0 on the 0..9 over count gives
    // 9.
    const struct
    {
        int index;
        float value;
        std::function<double (BackPanel&)> shown;
        double expected;
        std::optional<BackPanel::Text> text;
    } rows[] = {
        { referenceSetting, 0.25f, [] (BackPanel& b) { return b.referenceKnob.getValue(); }, 6.0, BackPanel::Text::reference },
        { integrationSetting, 0.25f, [] (BackPanel& b) { return b.integrationKnob.getValue(); }, 5.0, BackPanel::Text::integration },
        { holdTimeSetting, 0.6f, [] (BackPanel& b) { return b.holdTimeKnob.getValue(); }, 12.0, BackPanel::Text::holdTime },
        { returnTimeSetting, 0.8f, [] (BackPanel& b) { return b.returnKnob.getValue(); }, 16.0, BackPanel::Text::returnTime },
        { overCountSetting, 1.0f, [] (BackPanel& b) { return b.overCountKnob.getValue(); }, 9.0, {} },
        { overReferenceSetting, 0.0f, [] (BackPanel& b) { return b.overReferenceKnob.getValue(); }, 0.0, {} },
        { midAttenuationSetting, 1.0f, [] (BackPanel& b) { return b.midAttenSwitch.getValue(); }, 2.0, {} },
        { oversamplingSetting, 1.0f, [] (BackPanel& b) { return (double) b.overSamplingSwitch.getToggleState(); }, 1.0, {} },
    };

    for (const auto& row : rows)
        processor->setMeterSetting (row.index, row.value);
    // Size 1 is the size whose bounds the check below expects; the state-restore test shows size 0
    // gives a 167-pixel height.
    processor->setSize (1);

    ASSERT_TRUE (processor->hasEditor());
    openEditor();

    // Everything shows before the first tick.
    for (const auto& row : rows)
    {
        EXPECT_EQ (row.shown (back()), row.expected) << row.index;
        if (row.text)
        {
            EXPECT_EQ (back().getText (*row.text), processor->getMeterSettingText (row.index)) << row.index;
        }
    }
    // Pins the reference text itself, because the loop only compared it with the processor's own
    // text.
    EXPECT_EQ (back().getText (BackPanel::Text::reference), "-18.0dBFS");

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 586, 205));
    EXPECT_EQ (back().getHeight(), 205);
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    EXPECT_TRUE (editor->isOpaque());

    // The needles wait near rest for the first tick, the hold needle hidden.
    for (auto* meter : { &front().leftMeter, &front().rightMeter })
    {
        // 0.19 is the value before any tick; the first tick moves the needles to 0.16, as the
        // needle test shows.
        EXPECT_EQ (meter->getLevel(), 0.19f);
        EXPECT_FALSE (meter->isHoldVisible());
    }
}

TEST_F (DravikEditorTest, PagesPlaceTheMetersAndTheBackControlsInTheirOrder)
{
    namespace dl = zyp::dravik::layout;
    const std::pair<juce::Component*, zyp::layout::Box> placed[] = {
        { &back().referenceKnob, dl::referenceKnob },         { &back().integrationKnob, dl::integrationKnob },
        { &back().holdTimeKnob, dl::holdTimeKnob },           { &back().returnKnob, dl::returnKnob },
        { &back().overReferenceKnob, dl::overReferenceKnob }, { &back().overCountKnob, dl::overCountKnob },
        { &back().overSamplingSwitch, dl::overSamplingSwitch }, { &back().midAttenSwitch, dl::midAttenSwitch },
    };

    // Later controls lie above earlier ones.
    ASSERT_EQ (back().getNumChildComponents(), (int) std::size (placed));
    // Child order is stacking order, so adding or reordering a back-page control changes which one
    // lies on top and fails here.
    for (int i = 0; i < (int) std::size (placed); ++i)
    {
        EXPECT_EQ (back().getChildComponent (i), placed[i].first) << i;
        EXPECT_EQ (placed[i].first->getBounds(), zyp::boundsOf (placed[i].second)) << i;
    }

    EXPECT_EQ (front().getIndexOfChildComponent (&front().leftMeter), 0);
    EXPECT_EQ (front().getIndexOfChildComponent (&front().rightMeter), 1);
    // The meters' bounds are fixed numbers, not layout boxes, so a change to the front layout must
    // be made here too.
    EXPECT_EQ (front().leftMeter.getBounds(), juce::Rectangle<int> (12, 16, 250, 115));
    EXPECT_EQ (front().rightMeter.getBounds(), juce::Rectangle<int> (277, 16, 250, 115));
}

TEST_F (DravikEditorTest, ControlsSetHostParametersAndSettings)
{
    struct Row
    {
        const char* what;
        std::function<void (FrontPanel&, BackPanel&)> act;
        int index;
        float expected;
        // The control as it shows the stored value afterwards (where it matters).
        std::function<double (BackPanel&)> shown = nullptr;
        double expectedShown = 0.0;
    };

    // Trim rows trace a -20..+20 dB range: +3.2 gives 23.2/40 = 0.58, a typed 5 gives 0.625, text
    // that is not a number gives 0 dB (0.5), and 35 clamps to 1. The reference rows store 24 ×
    // 0.041666 = 0.999984 and 12 × 0.041666 = 0.499992.
    const Row rows[] = {
        { "hold On", [] (FrontPanel& f, BackPanel&) { f.holdSwitch.setValue (2.0, notify); }, P::holdParameter, 1.0f },
        { "hold Infinity", [] (FrontPanel& f, BackPanel&) { f.holdSwitch.setValue (1.0, notify); }, P::holdParameter, 0.5f },
        { "hold double click", [] (FrontPanel& f, BackPanel&) { doubleClick (f.holdSwitch); }, P::holdParameter, 0.0f },
        { "MS", [] (FrontPanel& f, BackPanel&) { f.lrmsSwitch.setToggleState (true, notify); }, P::lrmsParameter, 1.0f },
        { "delay 250 ms", [] (FrontPanel& f, BackPanel&) { f.latencyControl.setValue (250.0f, 1); }, P::latencyParameter, 0.25f },
        { "trim +3.2 dB", [] (FrontPanel& f, BackPanel&) { f.trimSlider.setValue (3.2, notify); }, P::trimParameter, 0.58f },
        { "trim double click", [] (FrontPanel& f, BackPanel&) { doubleClick (f.trimSlider); }, P::trimParameter, 0.5f },
        { "trim typed 5", [] (FrontPanel& f, BackPanel&) { f.trimLabel.setText ("5", notify); }, P::trimParameter, 0.625f },
        { "trim typed letters", [] (FrontPanel& f, BackPanel&) { f.trimLabel.setText ("loud", notify); }, P::trimParameter, 0.5f },
        { "trim typed 35", [] (FrontPanel& f, BackPanel&) { f.trimLabel.setText ("35", notify); }, P::trimParameter, 1.0f },
        { "Active", [] (FrontPanel& f, BackPanel&) { f.activeSwitch.setToggleState (true, notify); }, P::activeParameter, 1.0f },
        // 0.041666 rather than 1/24; the knob stays on its step.
        { "reference 24", [] (FrontPanel&, BackPanel& b) { b.referenceKnob.setValue (24.0, notify); }, referenceSetting, 0.999984f,
          [] (BackPanel& b) { return b.referenceKnob.getValue(); }, 24.0 },
        { "reference double click", [] (FrontPanel&, BackPanel& b) { doubleClick (b.referenceKnob); }, referenceSetting, 0.499992f,
          [] (BackPanel& b) { return b.referenceKnob.getValue(); }, 12.0 },
        { "integration 10", [] (FrontPanel&, BackPanel& b) { b.integrationKnob.setValue (10.0, notify); }, integrationSetting, 0.5f },
        { "hold time 12", [] (FrontPanel&, BackPanel& b) { b.holdTimeKnob.setValue (12.0, notify); }, holdTimeSetting, 0.6f },
        { "return double click", [] (FrontPanel&, BackPanel& b) { b.returnKnob.setValue (0.0, notify); doubleClick (b.returnKnob); },
          returnTimeSetting, 0.65f, [] (BackPanel& b) { return b.returnKnob.getValue(); }, 13.0 },
        { "over count double click", [] (FrontPanel&, BackPanel& b) { b.overCountKnob.setValue (5.0, juce::dontSendNotification); doubleClick (b.overCountKnob); },
          overCountSetting, 2.0f / 9.0f,
          [] (BackPanel& b) { return b.overCountKnob.getValue(); }, 2.0 },
        { "over count 9", [] (FrontPanel&, BackPanel& b) { b.overCountKnob.setValue (9.0, notify); }, overCountSetting, 1.0f },
        { "over reference 1", [] (FrontPanel&, BackPanel& b) { b.overReferenceKnob.setValue (1.0, notify); }, overReferenceSetting, 0.333f,
          [] (BackPanel& b) { return b.overReferenceKnob.getValue(); }, 1.0 },
        { "over reference double click", [] (FrontPanel&, BackPanel& b) { doubleClick (b.overReferenceKnob); }, overReferenceSetting, 0.999f },
        { "M6", [] (FrontPanel&, BackPanel& b) { b.midAttenSwitch.setValue (2.0, notify); }, midAttenuationSetting, 1.0f },
        { "M3", [] (FrontPanel&, BackPanel& b) { b.midAttenSwitch.setValue (1.0, notify); }, midAttenuationSetting, 0.5f },
        { "mid attenuation double click", [] (FrontPanel&, BackPanel& b) { doubleClick (b.midAttenSwitch); }, midAttenuationSetting, 0.0f },
        { "oversampling", [] (FrontPanel&, BackPanel& b) { b.overSamplingSwitch.setToggleState (true, notify); }, oversamplingSetting, 1.0f },
    };

    for (const auto& row : rows)
    {
        // A fresh listener for each row, so each row counts only what its own action sent.
        HostEar host (*processor);
        row.act (front(), back());
        // Lets any change a control posts to the message loop reach the processor before the
        // check.
        deliverPostedMessages();

        expectReached (host, row.index, row.expected, row.what);

        if (row.shown != nullptr)
        {
            EXPECT_NEAR (row.shown (back()), row.expectedShown, 1.0e-9) << row.what;
        }
    }

    // What the settings change in the processor took effect on it.
    EXPECT_EQ (processor->getOversamplingFactor(), 4);
    EXPECT_EQ (processor->getMeterSettingText (returnTimeSetting), "2.00s");
}

// Walks every step from the top down: 241 reference positions and 81 for each of the other three
// knobs.
TEST_F (DravikEditorTest, EveryKnobPositionComesBackAsItself)
{
    // The settings keep what a knob sets in their own steps; the knob, set
    // back from the stored setting, must not jump off the position the user
    // turned it to.
    const struct
    {
        const char* what;
        zyp::ZYPSlider& knob;
        double maximum, step;
    } knobs[] = {
        { "reference", back().referenceKnob, 24.0, 0.1 },
        { "integration", back().integrationKnob, 20.0, 0.25 },
        { "hold time", back().holdTimeKnob, 20.0, 0.25 },
        { "return", back().returnKnob, 20.0, 0.25 },
    };

    for (const auto& k : knobs)
        for (int i = (int) std::round (k.maximum / k.step); i >= 0; --i)
        {
            const double position = k.knob.snapValue (i * k.step, juce::Slider::notDragging);
            k.knob.setValue (position, notify);
            // Delivers the posted change so the knob is set back from the stored setting before
            // its value is compared.
            deliverPostedMessages();
            EXPECT_EQ (k.knob.getValue(), position) << k.what;
        }
}

TEST_F (DravikEditorTest, OversamplingCommandActsOnlyOnARealChange)
{
    // A display delay makes the blocks write the rings, so a write index above 0 shows that they
    // hold entries.
    processor->setParameter (P::latencyParameter, 0.1f);
    runSine (0.1, referencePeak);
    const int write = processor->getWriteIndex();
    const int changes = processor->getSettingsChangeCount();
    ASSERT_GT (write, 0);

    // Two clicks handled after both have happened: the switch is back where
    // the setting is, and nothing changes (the rings keep their entries).
    back().overSamplingSwitch.setToggleState (true, juce::dontSendNotification);
    back().overSamplingSwitch.setToggleState (false, juce::dontSendNotification);
    // Each command compares the switch with the stored setting. After the on-off pair they agree,
    // so neither command changes the count, the rate or the rings.
    editor->handleCommandMessage (oversamplingSetting);
    editor->handleCommandMessage (oversamplingSetting);
    EXPECT_EQ (processor->getSettingsChangeCount(), changes);
    EXPECT_EQ (processor->getWriteIndex(), write);
    EXPECT_EQ (processor->getOversamplingFactor(), 0);

    back().overSamplingSwitch.setToggleState (true, notify);
    deliverPostedMessages();
    EXPECT_EQ (processor->getSettingsChangeCount(), changes + 1);
    EXPECT_EQ (processor->getOversamplingFactor(), 4);
    // A real change moves the factor to 4 and restarts the rings at index 0.
    EXPECT_EQ (processor->getWriteIndex(), 0) << "the new rate starts the rings afresh";
}

TEST_F (DravikEditorTest, BackPageKnobsTurnAsTheUserDragsThem)
{
    const struct
    {
        const char* what;
        juce::Slider& knob;
        float pixels;
        juce::ModifierKeys mods;
        // The rows imply linear drags. Integration spans 0..20 over 250 pixels, so 125 gives 10.
        // With Shift it spans 0..20 over 1250 pixels, so 30 pixels gives 0.48, which the 0.25 step
        // brings to 0.5.
        double expected;
    } rows[] = {
        { "over reference, 120 pixels", back().overReferenceKnob, 120.0f, {}, 3.0 },
        { "over reference, 60 pixels", back().overReferenceKnob, 60.0f, {}, 2.0 }, // 1.5, rounded
        { "over count, 250 pixels", back().overCountKnob, 250.0f, {}, 9.0 },
        { "over count, 120 pixels", back().overCountKnob, 120.0f, {}, 4.0 },
        { "integration, 250 pixels", back().integrationKnob, 250.0f, {}, 20.0 },
        { "integration, 125 pixels", back().integrationKnob, 125.0f, {}, 10.0 },
        { "integration, Shift, 1250 pixels", back().integrationKnob, 1250.0f, juce::ModifierKeys::shiftModifier, 20.0 },
        { "integration, Shift, 30 pixels", back().integrationKnob, 30.0f, juce::ModifierKeys::shiftModifier, 0.5 },
        { "reference, Shift, 30 pixels", back().referenceKnob, 30.0f, juce::ModifierKeys::shiftModifier, 0.6 },
    };

    for (const auto& row : rows)
    {
        // From 0, after a plain press (which leaves a two-speed knob's fine
        // drag in place for Shift).
        row.knob.setValue (0.0, juce::dontSendNotification);
        dragUp (row.knob, 0.0f);
        dragUp (row.knob, row.pixels, row.mods);
        deliverPostedMessages();
        EXPECT_NEAR (row.knob.getValue(), row.expected, 1.0e-9) << row.what;
    }
}

TEST_F (DravikEditorTest, BackPageDrawsEachKnobAndSwitchFrameOfItsValue)
{
    // Each knob frame is 43 × 41 pixels in a vertical strip and each mid-attenuation frame is 70 ×
    // 67. Each row names the frame by its offset in the strip.
    const auto knobs = decode (zyp::res::backKnob_png, zyp::res::backKnob_pngSize);
    const auto midAtten = decode (zyp::res::midatten_png, zyp::res::midatten_pngSize);

    const struct
    {
        juce::Slider& control;
        double value;
        const juce::Image& picture;
        juce::Rectangle<int> source;
    } rows[] = {
        { back().overReferenceKnob, 0, knobs, { 0, 6 * 41, 43, 41 } },
        { back().overReferenceKnob, 1, knobs, { 0, 19 * 41, 43, 41 } },
        { back().overReferenceKnob, 2, knobs, { 0, 32 * 41, 43, 41 } },
        { back().overReferenceKnob, 3, knobs, { 0, 44 * 41, 43, 41 } },
        { back().overCountKnob, 0, knobs, { 0, 2 * 41, 43, 41 } },
        { back().overCountKnob, 1, knobs, { 0, 8 * 41, 43, 41 } },
        { back().overCountKnob, 2, knobs, { 0, 12 * 41, 43, 41 } },
        { back().overCountKnob, 3, knobs, { 0, 18 * 41, 43, 41 } },
        { back().overCountKnob, 4, knobs, { 0, 23 * 41, 43, 41 } },
        { back().overCountKnob, 5, knobs, { 0, 28 * 41, 43, 41 } },
        { back().overCountKnob, 6, knobs, { 0, 33 * 41, 43, 41 } },
        { back().overCountKnob, 7, knobs, { 0, 37 * 41, 43, 41 } },
        { back().overCountKnob, 8, knobs, { 0, 42 * 41, 43, 41 } },
        { back().overCountKnob, 9, knobs, { 0, 48 * 41, 43, 41 } },
        { back().midAttenSwitch, 0, midAtten, { 0, 0, 70, 67 } },   // M0
        { back().midAttenSwitch, 1, midAtten, { 0, 67, 70, 67 } },  // M3
        { back().midAttenSwitch, 2, midAtten, { 0, 134, 70, 67 } }, // M6
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.control.getBounds().toString() + " at " + juce::String (row.value));
        row.control.setValue (row.value, juce::dontSendNotification);
        const auto drawn = render (row.control);
        // The control must be exactly one frame in size, so its render can be compared row by row
        // with that frame.
        EXPECT_EQ (drawn.getBounds(), row.source.withZeroOrigin()) << "the control is exactly one frame";
        EXPECT_TRUE (sameRows (drawn, drawn.getBounds(), row.picture, row.source));
    }
}

TEST_F (DravikEditorTest, HostChangesMoveTheControlsWithoutNotifyingBack)
{
    HostEar host (*processor);
    // Gives the return knob a known stored value (13) that the 0.9 change below must not move it
    // from.
    processor->setMeterSetting (returnTimeSetting, 0.65f);
    const int changes = processor->getSettingsChangeCount();

    const struct
    {
        int index;
        float value;
        std::function<double (FrontPanel&, BackPanel&)> shown;
        double expected;
    } rows[] = {
        { P::holdParameter, 0.5f, [] (FrontPanel& f, BackPanel&) { return f.holdSwitch.getValue(); }, 1.0 },
        { P::holdParameter, 0.75f, [] (FrontPanel& f, BackPanel&) { return f.holdSwitch.getValue(); }, 2.0 },
        { P::lrmsParameter, 0.5f, [] (FrontPanel& f, BackPanel&) { return (double) f.lrmsSwitch.getToggleState(); }, 1.0 },
        { P::latencyParameter, 0.3335f, [] (FrontPanel& f, BackPanel&) { return (double) f.latencyControl.getValue(); }, 334.0 },
        { P::trimParameter, 0.0f, [] (FrontPanel& f, BackPanel&) { return f.trimSlider.getValue(); }, -20.0 },
        { P::activeParameter, 0.51f, [] (FrontPanel& f, BackPanel&) { return (double) f.activeSwitch.getToggleState(); }, 1.0 },
        // The reference and the times show the stored setting, whatever
        // value comes with the change.
        { referenceSetting, 0.1f, [] (FrontPanel&, BackPanel& b) { return b.referenceKnob.getValue(); }, 12.0 },
        { returnTimeSetting, 0.9f, [] (FrontPanel&, BackPanel& b) { return b.returnKnob.getValue(); }, 13.0 },
        { overCountSetting, 0.222f, [] (FrontPanel&, BackPanel& b) { return b.overCountKnob.getValue(); }, 2.0 },
        { overReferenceSetting, 0.666f, [] (FrontPanel&, BackPanel& b) { return b.overReferenceKnob.getValue(); }, 2.0 },
        { midAttenuationSetting, 0.74f, [] (FrontPanel&, BackPanel& b) { return b.midAttenSwitch.getValue(); }, 1.0 },
        { midAttenuationSetting, 0.75f, [] (FrontPanel&, BackPanel& b) { return b.midAttenSwitch.getValue(); }, 2.0 },
        { oversamplingSetting, 0.6f, [] (FrontPanel&, BackPanel& b) { return (double) b.overSamplingSwitch.getToggleState(); }, 1.0 },
        // Indices that show nothing.
        { 5, 1.0f, [] (FrontPanel&, BackPanel& b) { return b.midAttenSwitch.getValue(); }, 2.0 },
        { 14, 0.0f, [] (FrontPanel&, BackPanel& b) { return (double) b.overSamplingSwitch.getToggleState(); }, 1.0 },
        { -1, 0.0f, [] (FrontPanel& f, BackPanel&) { return f.holdSwitch.getValue(); }, 2.0 },
    };

    // Rows after the unknown indices expect the state the earlier rows left: mid attenuation at 2,
    // oversampling on, hold at 2.
    for (const auto& row : rows)
    {
        // Host parameters go through the processor as a host would set them; other indices go
        // straight to the editor's parameterChanged.
        if (row.index >= 0 && row.index < P::numHostParameters)
            processor->setParameter (row.index, row.value);
        else
            editor->parameterChanged (row.index, row.value);

        deliverPostedMessages();
        EXPECT_EQ (row.shown (front(), back()), row.expected) << row.index << " = " << row.value;
    }

    // Nothing went back to the host, and no setting moved.
    EXPECT_EQ (host.heard(), 0);
    // The settings change count is unchanged, so showing a change did not store one.
    EXPECT_EQ (processor->getSettingsChangeCount(), changes);
}

TEST_F (DravikEditorTest, FrontShowsTheLrOrMsPicture)
{
    const auto lr = decode (zyp::res::zypDRAVIK_LR_png, zyp::res::zypDRAVIK_LR_pngSize);
    const auto ms = decode (zyp::res::zypDRAVIK_MS_png, zyp::res::zypDRAVIK_MS_pngSize);
    // The captions above the meters: LEFT and RIGHT, or MID and SIDE.
    const juce::Rectangle<int> captions (100, 2, 330, 10);

    // Switching back to MS after LR checks that the picture follows every change, not only the
    // first.
    for (const bool midSide : { true, false, true })
    {
        processor->setParameter (P::lrmsParameter, midSide ? 1.0f : 0.0f);
        const auto shot = render (*editor);
        EXPECT_TRUE (sameRows (shot, captions, midSide ? ms : lr, captions)) << (midSide ? "MS" : "LR");
    }
}

TEST_F (DravikEditorTest, NeedlesShowTheLevelsOnTheScaleAndTheHoldWhileHoldIsOn)
{
    const struct
    {
        float peak;
        float hold;
        float level; // both needles
        bool holdShown;
    } rows[] = {
        { 0.0f, 0.0f, 0.16f, false },                 // silence rests on the lowest value
        { referencePeak, 0.0f, 1.0f, false },         // the reference level: the TEST mark
        { referencePeak, 0.5f, 1.0f, true },          // Infinity
        { 0.5f * referencePeak, 1.0f, 0.5f, true },   // On
        { 40.0f * referencePeak, 1.0f, 32.0f, true }, // beyond the scale: the highest value
    };

    // Before the first block there is no block time to interpolate over:
    // no fraction of it, and the needles stand on the lowest value.
    ASSERT_EQ (processor->getBlockDuration(), 0.0);
    // No block duration yet, so the display fraction is 0 rather than a division by zero.
    EXPECT_EQ (processor->getDisplayFraction (P::nowSeconds()), 0.0);
    tick();
    for (auto* meter : { &front().leftMeter, &front().rightMeter })
    {
        EXPECT_EQ (meter->getLevel(), 0.16f);
        EXPECT_EQ (meter->getHold(), 0.16f);
    }

    // Each row releases resources first so it starts fresh. The hold values 0, 0.5 and 1 select
    // Off, Infinity and On.
    for (const auto& row : rows)
    {
        processor->releaseResources();
        processor->setParameter (P::holdParameter, row.hold);
        runSine (0.6, row.peak);
        tick();

        for (auto* meter : { &front().leftMeter, &front().rightMeter })
        {
            // A 2% tolerance, scaled by the level, allows for the sine's ripple on the envelope.
            EXPECT_NEAR (meter->getLevel(), row.level, 0.02f * row.level) << row.peak;
            EXPECT_EQ (meter->isHoldVisible(), row.holdShown) << row.hold;
            // Even a hidden hold never falls clearly below the level.
            EXPECT_GE (meter->getHold(), meter->getLevel() * 0.98f) << row.peak;
        }
    }
}

TEST_F (DravikEditorTest, AnOverInTheAudioLightsTheLedWithOrWithoutADisplayDelay)
{
    // The default over reference is full scale: a sine of 1.5 goes over it
    // for many samples in a row.
    const float overPeak = 1.5f;
    auto& left = front().leftMeter;
    auto& right = front().rightMeter;

    // No delay: the live counters.
    runSine (0.05, overPeak);
    // The live counter must reach the limit before the first tick, or the LED check below proves
    // nothing.
    ASSERT_GE (processor->getOverCountLeft(), P::getOverCountLimit());
    tick();
    EXPECT_EQ (left.getLedState(), 1.0f);
    EXPECT_EQ (right.getLedState(), 1.0f);
    EXPECT_EQ (processor->getOverCountLeft(), 0.0) << "the over is consumed";

    // Quiet: held until a click on a meter, then dark.
    runSine (0.05, 0.1f);
    tick();
    EXPECT_EQ (left.getLedState(), 0.0f);
    // One click on the right meter clears both LEDs.
    right.mouseDown (mouseAt (right, 5.0f, 5.0f));
    tick();
    EXPECT_EQ (left.getLedState(), -1.0f);
    EXPECT_EQ (right.getLedState(), -1.0f);

    // A display delay of 100 ms: the ring entry at the read index decides,
    // and is cleared once it has lit the LED.
    processor->setParameter (P::latencyParameter, 0.1f);
    runSine (0.1, overPeak);
    runSine (0.05, 0.1f);
    // The 0.05 s of quiet after the over keeps the live counter below the limit, so only the
    // delayed ring entries can light the LEDs.
    ASSERT_LT (processor->getOverCountLeft(), P::getOverCountLimit()) << "the live counter is quiet";
    tick();
    const auto read = (size_t) processor->getReadIndex();
    EXPECT_EQ (left.getLedState(), 1.0f) << "the delayed over";
    EXPECT_EQ (right.getLedState(), 1.0f) << "the delayed over";
    // The entries at the read index are cleared once they have lit the LEDs, so the same over
    // cannot light them twice.
    EXPECT_EQ (processor->getRings().over[0][read], 0.0f);
    EXPECT_EQ (processor->getRings().over[1][read], 0.0f);

    // 100 ms later the rest of the delayed over has come due: every entry
    // since the last tick is shown, so it lights them at this tick.
    runSine (0.1, 0.1f);
    tick();
    EXPECT_EQ (left.getLedState(), 1.0f) << "the rest of the delayed over";
    EXPECT_EQ (right.getLedState(), 1.0f) << "the rest of the delayed over";

    // Then the delayed quiet shows: the LEDs hold (no click yet).
    runSine (0.1, 0.1f);
    tick();
    EXPECT_EQ (left.getLedState(), 0.0f);
    EXPECT_EQ (right.getLedState(), 0.0f);
}

TEST_F (DravikEditorTest, TickWithTheLockHeldElsewhereFreezesTheNeedlesButFollowsTheSettings)
{
    runSine (0.5, referencePeak);
    tick(); // shows the reference level
    ASSERT_NEAR (front().leftMeter.getLevel(), 1.0f, 0.02f);
    runSine (0.5, 0.0f);

    // Another Dravik editor changes a setting while this processor's audio
    // thread holds the lock.
    ZypDravikAudioProcessor otherProcessor;
    std::unique_ptr<ZypDravikAudioProcessorEditor> other (
        dynamic_cast<ZypDravikAudioProcessorEditor*> (otherProcessor.createEditorIfNeeded()));
    // With its timer stopped, the other editor does nothing on its own that could change what this
    // test sees.
    other->stopTimer();

    auto block = std::make_unique<BlockInProgress> (*processor); // the audio thread amid a block

    // The return time is a process-wide setting, so this processor's editor must show the other
    // editor's change.
    other->getBackPanel().returnKnob.setValue (4.0, notify);
    deliverPostedMessages();

    for (int i = 0; i < 3; ++i)
        editor->timerCallback();
    // The audio went silent, yet the needles stay near 1.0 because the tick cannot take the lock.
    EXPECT_NEAR (front().leftMeter.getLevel(), 1.0f, 0.02f) << "frozen";
    EXPECT_NEAR (front().rightMeter.getLevel(), 1.0f, 0.02f) << "frozen";
    EXPECT_EQ (back().returnKnob.getValue(), 4.0);
    EXPECT_EQ (back().getText (BackPanel::Text::returnTime), otherProcessor.getMeterSettingText (returnTimeSetting));

    block.reset();

    // One tick after the lock is released is enough for the needles to drop below 0.5.
    editor->timerCallback();
    EXPECT_LT (front().leftMeter.getLevel(), 0.5f) << "moving again";
    // The editor goes before its processor, as JUCE requires.
    other.reset();
}

TEST_F (DravikEditorTest, StateRestoreWithTheEditorOpenSetsSignatureAndSize)
{
    // Builds the state as XML in the binary form setStateInformation reads, with MS switched on.
    const auto restore = [this] (const char* signature, int size)
    {
        juce::XmlElement xml ("ZYPDRAVIKsettings");
        xml.setAttribute ("signature", signature);
        xml.setAttribute ("size", size);
        xml.setAttribute ("LRMS", 1.0);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (xml, state);
        processor->setStateInformation (state.getData(), (int) state.getSize());
    };

    restore ("Lead vocal", 1);
    EXPECT_EQ (front().signatureBox.getText(), "Lead vocal");
    EXPECT_TRUE (front().lrmsSwitch.getToggleState());
    // The editor and both pages take the same size, so the page switch never shows a gap.
    for (auto* c : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&front()), static_cast<juce::Component*> (&back()) })
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (0, 0, 586, 205));
    EXPECT_FALSE (front().sizeLook.showPlus);

    restore ("Drums", 0);
    EXPECT_EQ (front().signatureBox.getText(), "Drums");
    for (auto* c : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&front()), static_cast<juce::Component*> (&back()) })
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (0, 0, 586, 167));
    // Size 0 is the smaller view and shows the plus on the size control.
    EXPECT_TRUE (front().sizeLook.showPlus);
}

TEST_F (DravikEditorTest, ChangesFromAHostThreadArriveWithTheNextTick)
{
    auto& p = *processor;
    onOtherThread ([&p]
    {
        p.getHostParameter (P::holdParameter)->setValue (1.0f);
        p.getHostParameter (P::lrmsParameter)->setValue (1.0f);
        p.setMeterSetting (overCountSetting, 1.0f);
    });

    // Nothing touched the controls on the host's thread.
    EXPECT_EQ (front().holdSwitch.getValue(), 0.0);
    EXPECT_FALSE (front().lrmsSwitch.getToggleState());
    EXPECT_EQ (back().overCountKnob.getValue(), 2.0);

    // Created after the other thread's changes, so it counts only what the tick sends back.
    HostEar host (p);
    tick();
    EXPECT_EQ (front().holdSwitch.getValue(), 2.0);
    EXPECT_TRUE (front().lrmsSwitch.getToggleState());
    EXPECT_EQ (back().overCountKnob.getValue(), 9.0);
    EXPECT_EQ (host.heard(), 0) << "shown without notifying anybody";
}

TEST_F (DravikEditorTest, LeavingTheBackPageSavesTheSettingsAsTheUsersDefaults)
{
    const auto stored = [] (const char* name)
    {
        return zyp::platform::SettingsStore::getValue (settingsKey.getPath() + "\\" + name, "none");
    };

    editor->handleCommandMessage (command::openBackPage);
    ASSERT_TRUE (back().isVisible());
    back().returnKnob.setValue (4.0, notify);
    back().midAttenSwitch.setValue (2.0, notify);
    deliverPostedMessages();
    // The changes have not been written yet: 4 on the 0..20 return knob would be stored as "0.2".
    EXPECT_NE (stored ("dravikReturn"), "0.2");

    // A click on a knob only turns it.
    back().returnKnob.mouseDown (mouseAt (back().returnKnob, 20.0f, 20.0f));
    back().returnKnob.mouseUp (mouseAt (back().returnKnob, 20.0f, 20.0f));
    deliverPostedMessages();
    EXPECT_TRUE (back().isVisible());

    // A click between the knobs stores them and turns the meter round.
    back().mouseDown (mouseAt (back(), 330.0f, 150.0f));
    deliverPostedMessages();
    EXPECT_EQ (stored ("dravikReturn"), "0.2");
    EXPECT_EQ (stored ("dravikMS"), "1");
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
}
