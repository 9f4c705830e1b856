#pragma once

// The plug-in window of the full VU meter (the shape every meter's editor has
// is MeterEditor's). It owns the front page (needle meters and the everyday
// controls) and the settings page on the back; only one of them is visible at
// a time. Every 20 ms its display tick hands the processor's display values
// to the two needle meters, and follows setting changes made through other
// instances of the meter.
//
// What is Tarsen's own: the settings of the back page (commands 6 to 14 and
// the controls that show settings 6 to 14), the faces composed for the LR/MS
// mode and the backlight, and the save of the settings when the user leaves
// the back page.

#include "TarsenBackPanel.h"
#include "TarsenFrontPanel.h"
#include "TarsenProcessor.h"

#include "MeterEditor.h"

class ZypTarsenAudioProcessorEditor
    : public zyp::MeterEditor<ZypTarsenAudioProcessor, zyp::tarsen::FrontPanel, zyp::tarsen::BackPanel>
{
public:
    static constexpr int tickMilliseconds = 20;

    explicit ZypTarsenAudioProcessorEditor (ZypTarsenAudioProcessor&);
    ~ZypTarsenAudioProcessorEditor() override;

private:
    void handleMeterCommand (int commandId) override;
    void showMeterValue (int index, float value) override;
    void showMode (bool midSide) override;
    void followSettings() override { followChangedSettings(); }
    void leaveBackPage() override;

    float storedSetting (int index) const noexcept;
    void showFrontBackground();
    void refreshNeedleModel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypTarsenAudioProcessorEditor)
};
