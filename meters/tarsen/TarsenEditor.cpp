#include "TarsenEditor.h"

#include <cmath>

using namespace zyp::tarsen;
using P = ZypTarsenAudioProcessor;

namespace
{
constexpr auto quietly = juce::dontSendNotification;

// Stepped values (the hold and mid-attenuation switches have three
// positions) round as int (v x N + 0.5), with the product in single
// precision as the processor forms it.
int threeStepOf (float v) noexcept { return (int) ((double) (v * 2.0f) + 0.5); }
float trimDbOf (float v) noexcept { return (float) (int) ((double) (v * 400.0f) + 0.5) * 0.1f - 20.0f; }
int backlightFrameOf (float v) noexcept { return (int) (v * 4.0f + 0.5f); }

// A control value times a factor that the meter holds as a single-precision
// constant (0.041666 rather than 1/24, 0.111 rather than 1/9, ...).
float scaled (double controlValue, float factor) noexcept { return (float) (controlValue * (double) factor); }
} // namespace

ZypTarsenAudioProcessorEditor::ZypTarsenAudioProcessorEditor (ZypTarsenAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      sizeFlag { [&p] { return p.getSize(); }, [&p] (int s) { p.setSize (s); } }
{
    setSize (pageWidth, pageHeightFor (processor.getSize()));

    // The back page first, hidden; the front page over it.
    backPanel = std::make_unique<BackPanel> (sizeFlag);
    addAndMakeVisible (*backPanel);
    backPanel->setTopLeftPosition (0, 0);
    backPanel->setVisible (false);

    frontPanel = std::make_unique<FrontPanel> (processor.getSignature(), sizeFlag);
    addAndMakeVisible (*frontPanel);
    frontPanel->setTopLeftPosition (0, 0);

    // From here on every change reaches this editor: at once on the message
    // thread, through the next tick from any other.
    processor.setEditorLink (this);

    for (auto* meter : { &frontPanel->leftMeter, &frontPanel->rightMeter })
        meter->setValues (0.0f, 0.0f, 0.0f, 0.0f);

    for (int i = P::lrmsParameter; i < P::numHostParameters; ++i)
        parameterChanged (i, processor.getParameter (i));

    for (int i = firstSetting; i <= lastSetting; ++i)
        parameterChanged (i, storedSetting (i));

    frontPanel->repaint();
    startTimer (tickMilliseconds);
}

ZypTarsenAudioProcessorEditor::~ZypTarsenAudioProcessorEditor()
{
    stopTimer();
    processor.clearEditorLink (this);
    frontPanel.reset();
    backPanel.reset();
}

float ZypTarsenAudioProcessorEditor::storedSetting (int index) const noexcept
{
    return processor.getMeterSetting (index - firstSetting);
}

//==============================================================================
// Controls to processor.

// Every host change is a gesture of its own, so that hosts record it.
void ZypTarsenAudioProcessorEditor::notifyHost (int parameterIndex, float value)
{
    auto* parameter = processor.getHostParameter (parameterIndex);
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    processor.setParameterNotifyingHost (parameterIndex, value);
    parameter->endChangeGesture();
}

void ZypTarsenAudioProcessorEditor::showFrontBackground()
{
    auto& front = *frontPanel;
    front.backlightFrame = backlightFrameOf (storedSetting (backlightSetting));
    front.recomposeBackground (front.lrmsSwitch.getToggleState());
    front.repaint();
}

void ZypTarsenAudioProcessorEditor::handleCommandMessage (int commandId)
{
    auto& front = *frontPanel;
    auto& back = *backPanel;

    switch (commandId)
    {
        case command::lrms:
            notifyHost (P::lrmsParameter, front.lrmsSwitch.getToggleState() ? 1.0f : 0.0f);
            showFrontBackground();
            break;

        case command::hold:
            notifyHost (P::holdParameter, (float) (front.holdSwitch.getValue() * 0.5));
            break;

        case command::lagTime:
        {
            const int ms = front.latencyControl.getValue();
            notifyHost (P::lagTimeParameter, ms > 999 ? 1.0f : (float) ms / 1000.0f);
            break;
        }

        case command::trim:
            notifyHost (P::trimParameter, scaled (front.trimSlider.getValue() + 20.0, 0.025f));
            break;

        case command::active:
            notifyHost (P::activeParameter, front.activeSwitch.getToggleState() ? 1.0f : 0.0f);
            break;

        case command::needleType:
            processor.setMeterSetting (needleTypeSetting, back.typeSwitch.getToggleState() ? 1.0f : 0.0f);
            break;

        case command::midAttenuation:
            processor.setMeterSetting (midAttenuationSetting, (float) (back.midAttenSwitch.getValue() * 0.5));
            break;

        case command::reference:
            processor.setMeterSetting (referenceSetting, scaled (back.referenceKnob.getValue(), 0.041666f));
            break;

        case command::integration:
            processor.setMeterSetting (integrationSetting, scaled (back.integrationKnob.getValue(), 0.05f));
            break;

        case command::backlight:
            processor.setMeterSetting (backlightSetting, (float) (back.backlightKnob.getValue() * 0.25));
            showFrontBackground();
            break;

        case command::holdTime:
            processor.setMeterSetting (holdTimeSetting, scaled (back.holdTimeKnob.getValue(), 0.05f));
            break;

        case command::overCount:
            processor.setMeterSetting (overCountSetting, scaled (back.overCountKnob.getValue(), 0.111f));
            break;

        case command::overReference:
            processor.setMeterSetting (overReferenceSetting, scaled (back.overReferenceKnob.getValue(), 0.333f));
            break;

        case command::oversampling:
        {
            // The processor recalculates its rates itself when the switch
            // really changes, once per change.
            const float on = back.overSamplingSwitch.getToggleState() ? 1.0f : 0.0f;
            if (on != storedSetting (oversamplingSetting))
                processor.setMeterSetting (oversamplingSetting, on);
            break;
        }

        case command::signature:
            processor.setSignature (front.signatureBox.getText());
            break;

        case command::trimText:
        {
            // The leading number of the text (0 when there is none), within
            // the trim's range; the echo then shows the parameter's own text.
            float db = (float) front.trimLabel.getText().getDoubleValue();
            db = std::isnan (db) ? 0.0f : juce::jlimit (-20.0f, 20.0f, db);
            notifyHost (P::trimParameter, (float) ((double) (db + 20.0f) * 0.025));
            break;
        }

        case command::openBackPage:
            openBackPage();
            break;

        case command::saveAndReturn:
            saveSettingsAndReturn();
            break;

        default:
            break;
    }
}

void ZypTarsenAudioProcessorEditor::openBackPage()
{
    backPanel->setSize (pageWidth, pageHeightFor (processor.getSize()));
    frontPanel->toBack();
    frontPanel->setVisible (false);
    backPanel->setVisible (true);
    backPanel->toFront (true); // shown first, so that it can take the keyboard focus
}

void ZypTarsenAudioProcessorEditor::saveSettingsAndReturn()
{
    saveAllSettingsToRegistry();

    frontPanel->setVisible (true);
    frontPanel->repaint();
    backPanel->setVisible (false);
    frontPanel->toFront (true);
    backPanel->toBack();
    repaint();
}

//==============================================================================
// Processor to controls.

void ZypTarsenAudioProcessorEditor::showTrimText()
{
    // The parameter's own text: it depends on Active as well.
    frontPanel->trimLabel.setText (processor.getParameterText (P::trimParameter), quietly);
}

void ZypTarsenAudioProcessorEditor::refreshNeedleModel()
{
    // The processor also brings its needle model up to the process-wide
    // settings by itself at its next block, so this never waits for a block
    // in progress: it rebuilds the model now only when no block is running.
    const juce::ScopedTryLock lock (processor.getCallbackLock());
    if (lock.isLocked())
        processor.updateNeedleModel();
}

void ZypTarsenAudioProcessorEditor::parameterChanged (int index, float value)
{
    auto& front = *frontPanel;
    auto& back = *backPanel;

    switch (index)
    {
        case P::lrmsParameter:
        {
            const bool ms = (int) (value + 0.5f) != 0;
            front.lrmsSwitch.setToggleState (ms, quietly);
            showFrontBackground();
            break;
        }

        case P::holdParameter:
            front.holdSwitch.setValue (threeStepOf (value), quietly);
            front.repaint();
            front.leftMeter.repaint();
            front.rightMeter.repaint();
            break;

        case P::lagTimeParameter:
            front.latencyControl.setValue ((float) (int) (value * 1000.0f + 0.5f), 0);
            break;

        case P::trimParameter:
            front.trimSlider.setValue (trimDbOf (value), quietly);
            showTrimText();
            break;

        case P::activeParameter:
        {
            const bool on = value > 0.5f;
            front.activeSwitch.setToggleState (on, quietly);
            front.trimLook.active = on;
            front.trimSlider.repaint();
            showTrimText();
            break;
        }

        case needleTypeSetting:
        {
            // The needle model is rebuilt only when the type crosses over.
            const bool typeB = value > 0.5f;
            if (typeB != (processor.appliedNeedleType > 0.5f))
            {
                processor.appliedNeedleType = typeB ? 1.0f : 0.0f;
                refreshNeedleModel();
            }

            back.typeSwitch.setToggleState (typeB, quietly);
            break;
        }

        case midAttenuationSetting:
            back.midAttenSwitch.setValue (threeStepOf (value), quietly);
            break;

        case referenceSetting:
        {
            const auto text = processor.getMeterSettingText (referenceSetting);
            if (back.getText (BackPanel::Text::reference) != text)
            {
                back.referenceKnob.setValue (storedSetting (referenceSetting) * 24.0, quietly);
                back.setText (BackPanel::Text::reference, text);
            }
            break;
        }

        case integrationSetting:
            back.integrationKnob.setValue (value * 20.0, quietly);
            back.setText (BackPanel::Text::integration, processor.getMeterSettingText (integrationSetting));
            refreshNeedleModel();
            break;

        case backlightSetting:
            // The one control set with notification: when the knob moves, the
            // back page posts the backlight command, which redraws the faces.
            back.backlightKnob.setValue (backlightFrameOf (value), juce::sendNotificationAsync);
            break;

        case holdTimeSetting:
            back.holdTimeKnob.setValue (storedSetting (holdTimeSetting) * 20.0, quietly);
            back.setText (BackPanel::Text::holdTime, processor.getMeterSettingText (holdTimeSetting));
            break;

        case overCountSetting:
            back.overCountKnob.setValue (value * 9.0, quietly);
            break;

        case overReferenceSetting:
            back.overReferenceKnob.setValue (value * 3.0, quietly);
            break;

        case oversamplingSetting:
            back.overSamplingSwitch.setToggleState (value > 0.5f, quietly);
            break;

        default:
            break;
    }
}

void ZypTarsenAudioProcessorEditor::setSignatureAndSize (const juce::String& signature, int size)
{
    auto& front = *frontPanel;
    front.signatureBox.setText (signature);
    front.signatureBox.repaint();

    // The processor has stored the size flag already.
    const int height = pageHeightFor (size);
    setSize (pageWidth, height);
    front.setSize (pageWidth, height);
    backPanel->setSize (pageWidth, height);
    front.sizeLook.showPlus = size == 0;
    front.sizeButton.repaint();
}

//==============================================================================
// The display tick.

void ZypTarsenAudioProcessorEditor::timerCallback()
{
    applyChangesFromOtherThreads();

    // Only a tick that finds the audio thread outside its block shows new
    // values; the settings are followed in every tick.
    const juce::ScopedTryLock lock (processor.getCallbackLock());

    if (lock.isLocked())
        showDisplayValues();

    followSettings();
}

void ZypTarsenAudioProcessorEditor::applyChangesFromOtherThreads()
{
    const auto pending = processor.takePendingEditorUpdates();

    for (int i = 0; i <= lastSetting; ++i)
        if ((pending & (1u << i)) != 0)
            parameterChanged (i, processor.getEditorValue (i));

    if ((pending & zyp::EditorNotifier::signatureAndSizeBit) != 0)
        setSignatureAndSize (processor.getSignature(), processor.getSize());
}

void ZypTarsenAudioProcessorEditor::showDisplayValues()
{
    auto& left = frontPanel->leftMeter;
    auto& right = frontPanel->rightMeter;

    const auto fraction = (float) processor.getDisplayFraction (P::nowSeconds());
    processor.updateLatencyReadIndex();

    // A click on either meter restarts the Infinity hold, once.
    if (left.holdResetRequested || right.holdResetRequested)
    {
        left.holdResetRequested = right.holdResetRequested = false;
        processor.resetPeakHold (fraction);
    }

    const float levelLeft = processor.getMeterLevelLeft (fraction);
    const float levelRight = processor.getMeterLevelRight (fraction);
    const float holdLeft = processor.getHoldLevelLeft (fraction);
    const float holdRight = processor.getHoldLevelRight (fraction);
    const auto holdMode = (float) threeStepOf (processor.getParameter (P::holdParameter));

    const double overLimit = derive::overCountLimit (storedSetting (overCountSetting));
    float ledLeft = overLed (0, overLimit);
    float ledRight = overLed (1, overLimit);

    // A click on either meter turns a latched LED dark; an over of this very
    // tick stays lit.
    if (left.overResetRequested || right.overResetRequested)
    {
        left.overResetRequested = right.overResetRequested = false;
        if (ledLeft == 0.0f)
            ledLeft = -1.0f;
        if (ledRight == 0.0f)
            ledRight = -1.0f;
    }

    left.setValues (levelLeft, holdLeft, holdMode, ledLeft);
    right.setValues (levelRight, holdRight, holdMode, ledRight);
    left.repaintChanged();
    right.repaintChanged();
}

// LED state of one channel: 1 an over consumed in this tick, 0 an earlier
// over not yet cleared, -1 dark. The latch clears once the meter shows dark.
float ZypTarsenAudioProcessorEditor::overLed (int channel, double overLimit)
{
    const bool isLeft = channel == 0;
    const double count = isLeft ? processor.getOverCountLeft() : processor.getOverCountRight();
    auto& latched = overLatch[(size_t) channel];

    if (count >= overLimit)
    {
        if (isLeft)
            processor.setOverCountLeft (0.0);
        else
            processor.setOverCountRight (0.0);

        latched = true;
        return 1.0f;
    }

    const auto& meter = isLeft ? frontPanel->leftMeter : frontPanel->rightMeter;
    if (meter.getLedState() == -1.0f)
        latched = false;

    return latched ? 0.0f : -1.0f;
}

void ZypTarsenAudioProcessorEditor::followSettings()
{
    const int count = processor.getSettingsChangeCount();
    if (count <= processor.getSeenSettingsChangeCount())
        return;

    for (int i = firstSetting; i <= lastSetting; ++i)
        parameterChanged (i, storedSetting (i));

    processor.setSeenSettingsChangeCount (count);
}
