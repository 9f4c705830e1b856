#include "DravikEditor.h"

#include <optional>

using namespace zyp::dravik;
using P = ZypDravikAudioProcessor;

namespace
{
constexpr auto quietly = juce::dontSendNotification;

constexpr zyp::EditorSpec editorSpec {
    ZypDravikAudioProcessorEditor::tickMilliseconds,
    frontPageSpec,
    { P::lrmsParameter, P::holdParameter, P::latencyParameter, P::trimParameter, P::activeParameter },
    zyp::HoldRounding::doublePrecision,
    command::saveAndReturn,
    firstSetting,
    lastSetting,
    false, // a new hold mode shows with the next tick
    true   // the right meter repaints first
};

// The setting that a back-page knob or multi-position switch gives for its
// value, in double precision, stored as a float. The factors are the
// meter's own: 0.041666 rather than 1/24, 0.333 rather than 1/3.
float settingOf (int index, double controlValue) noexcept
{
    switch (index)
    {
        case referenceSetting: return (float) (controlValue * 0.041666);
        case overCountSetting: return (float) (controlValue / 9.0);
        case overReferenceSetting: return (float) (controlValue * 0.333);
        case midAttenuationSetting: return (float) (controlValue * 0.5);
        default: return (float) (controlValue * 0.05); // the integration, hold and return times
    }
}

float storedSetting (int index) noexcept { return P::getMeterSetting (index - firstSetting); }

// Where a back-page knob or multi-position switch stands for a setting. The
// reference and the three times show the stored setting (quantised by the
// processor), whatever value came with the change.
double controlValueOf (int index, float value) noexcept
{
    switch (index)
    {
        case referenceSetting: return storedSetting (index) * 24.0;
        case integrationSetting:
        case holdTimeSetting:
        case returnTimeSetting: return storedSetting (index) * 20.0;
        case overCountSetting: return value * 9.0;
        case overReferenceSetting: return value * 3.0;
        default: return (int) (value * 2.0 + 0.5); // the mid attenuation's three positions
    }
}

// The text the back page writes under a setting's knob, if it has one.
std::optional<BackPanel::Text> textOf (int index) noexcept
{
    switch (index)
    {
        case referenceSetting: return BackPanel::Text::reference;
        case integrationSetting: return BackPanel::Text::integration;
        case holdTimeSetting: return BackPanel::Text::holdTime;
        case returnTimeSetting: return BackPanel::Text::returnTime;
        default: return std::nullopt;
    }
}
} // namespace

ZypDravikAudioProcessorEditor::ZypDravikAudioProcessorEditor (ZypDravikAudioProcessor& p)
    : MeterEditor (p, editorSpec)
{
    setOpaque (true);
    start();
}

ZypDravikAudioProcessorEditor::~ZypDravikAudioProcessorEditor() = default;

void ZypDravikAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (255, 192, 203));
}

void ZypDravikAudioProcessorEditor::showMode (bool midSide)
{
    frontPanel->showMode (midSide);
}

void ZypDravikAudioProcessorEditor::leaveBackPage()
{
    saveAllSettingsToRegistry();
}

//==============================================================================
// The back page's controls to the settings.

void ZypDravikAudioProcessorEditor::handleMeterCommand (int commandId)
{
    // The back page's controls post the index of their setting.
    if (commandId == oversamplingSetting)
        switchSetting (oversamplingSetting, backPanel->overSamplingSwitch);
    else if (const auto* control = backPanel->sliderFor (commandId))
        processor.setMeterSetting (commandId, settingOf (commandId, control->getValue()));
}

//==============================================================================
// The settings to the back page's controls.

void ZypDravikAudioProcessorEditor::showMeterValue (int index, float value)
{
    auto& back = *backPanel;

    if (index == oversamplingSetting)
    {
        back.overSamplingSwitch.setToggleState (value > 0.5f, quietly);
        return;
    }

    auto* control = back.sliderFor (index);
    if (control == nullptr)
        return;

    // A knob snaps the value onto its interval.
    control->setValue (controlValueOf (index, value), quietly);

    if (const auto text = textOf (index))
        back.setText (*text, processor.getMeterSettingText (index));
}
