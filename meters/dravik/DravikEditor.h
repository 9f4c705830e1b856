#pragma once

// The plug-in window of the full PPM meter (the shape every meter's editor
// has is MeterEditor's). It owns the front page (the two PPM needle meters
// and the everyday controls) and the settings page on the back; only one of
// them is visible at a time. Every 30 ms its display tick hands the
// processor's display values to the two needle meters, and follows setting
// changes made through other instances of the meter.
//
// What is Dravik's own: the settings of the back page (commands 6 to 13 and
// the controls that show settings 6 to 13), the LR or MS picture of the
// front, the save of the settings when the user leaves the back page, and
// the pink under the pages.

#include "DravikBackPanel.h"
#include "DravikFrontPanel.h"
#include "DravikProcessor.h"

#include "MeterEditor.h"

class ZypDravikAudioProcessorEditor
    : public zyp::MeterEditor<ZypDravikAudioProcessor, zyp::dravik::FrontPanel, zyp::dravik::BackPanel>
{
public:
    static constexpr int tickMilliseconds = 30;

    explicit ZypDravikAudioProcessorEditor (ZypDravikAudioProcessor&);
    ~ZypDravikAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    void handleMeterCommand (int commandId) override;
    void showMeterValue (int index, float value) override;
    void showMode (bool midSide) override;
    void followSettings() override { followChangedSettings(); }
    void leaveBackPage() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypDravikAudioProcessorEditor)
};
