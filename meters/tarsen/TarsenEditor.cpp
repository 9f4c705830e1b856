#include "TarsenEditor.h"

using namespace zyp::tarsen;
using P = ZypTarsenAudioProcessor;

namespace
{
constexpr auto quietly = juce::dontSendNotification;

constexpr zyp::EditorSpec editorSpec {
    ZypTarsenAudioProcessorEditor::tickMilliseconds,
    frontPageSpec,
    { P::lrmsParameter, P::holdParameter, P::lagTimeParameter, P::trimParameter, P::activeParameter },
    zyp::HoldRounding::doublePrecision,
    command::saveAndReturn,
    firstSetting,
    lastSetting,
    true,  // a new hold mode repaints the page and both meters
    false  // the left meter repaints first
};

// The mid-attenuation switch has three positions: int (v x 2 + 0.5), with
// the product in single precision as the processor forms it.
int threeStepOf (float v) noexcept { return (int) ((double) (v * 2.0f) + 0.5); }
int backlightFrameOf (float v) noexcept { return (int) (v * 4.0f + 0.5f); }

// A control value times a factor that the meter holds as a single-precision
// constant (0.041666 rather than 1/24, 0.111 rather than 1/9, ...).
float scaled (double controlValue, float factor) noexcept { return (float) (controlValue * (double) factor); }
} // namespace

ZypTarsenAudioProcessorEditor::ZypTarsenAudioProcessorEditor (ZypTarsenAudioProcessor& p)
    : MeterEditor (p, editorSpec)
{
    for (auto* meter : { &frontPanel->leftMeter, &frontPanel->rightMeter })
        meter->setValues (0.0f, 0.0f, 0.0f, 0.0f);

    start();
}

ZypTarsenAudioProcessorEditor::~ZypTarsenAudioProcessorEditor() = default;

float ZypTarsenAudioProcessorEditor::storedSetting (int index) const noexcept
{
    return processor.getMeterSetting (index - firstSetting);
}

void ZypTarsenAudioProcessorEditor::showFrontBackground()
{
    auto& front = *frontPanel;
    front.backlightFrame = backlightFrameOf (storedSetting (backlightSetting));
    front.recomposeBackground (front.lrmsSwitch.getToggleState());
    front.repaint();
}

void ZypTarsenAudioProcessorEditor::showMode (bool)
{
    showFrontBackground();
}

void ZypTarsenAudioProcessorEditor::leaveBackPage()
{
    saveAllSettingsToRegistry();
}

//==============================================================================
// The back page's controls to the settings.

void ZypTarsenAudioProcessorEditor::handleMeterCommand (int commandId)
{
    auto& back = *backPanel;

    switch (commandId)
    {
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
            // The processor recalculates its rates itself when the switch
            // really changes, once per change.
            switchSetting (oversamplingSetting, back.overSamplingSwitch);
            break;

        default:
            break;
    }
}

//==============================================================================
// The settings to the back page's controls.

void ZypTarsenAudioProcessorEditor::refreshNeedleModel()
{
    // A model designed here, off the audio thread, and handed to the
    // processor, which takes it at its next block (at once when no block
    // can run meanwhile); this never waits for a block.
    processor.tryUpdateNeedleModel();
}

void ZypTarsenAudioProcessorEditor::showMeterValue (int index, float value)
{
    auto& back = *backPanel;

    switch (index)
    {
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
