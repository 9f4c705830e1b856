#pragma once

// The plug-in window of the compact VU meter (the shape every compact meter's
// editor has is CompactMeterEditor's). It owns the front page (one needle
// meter over the backlit face, and the everyday controls) and the back page
// that shows the settings the full VU meter stores; only one of them is
// visible at a time. Every 20 ms its display tick hands the processor's
// display values to the needle meter, and the one Kelvo window of the
// process that holds the refresher role re-reads the settings every 501st
// tick.
//
// What is Kelvo's own: the needle meter at rest when the window opens, and
// the face of the backlight setting drawn into the front page's picture.

#include "KelvoBackPanel.h"
#include "KelvoFrontPanel.h"
#include "KelvoProcessor.h"

#include "CompactMeterEditor.h"

class ZypKelvoAudioProcessorEditor
    : public zyp::CompactMeterEditor<ZypKelvoAudioProcessor, zyp::kelvo::FrontPanel, zyp::kelvo::BackPanel>
{
public:
    static constexpr int tickMilliseconds = 20;

    explicit ZypKelvoAudioProcessorEditor (ZypKelvoAudioProcessor&);
    ~ZypKelvoAudioProcessorEditor() override;

private:
    void handleMeterCommand (int) override {} // every control of Kelvo's pages is a shared one
    void showMeterValue (int index, float value) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypKelvoAudioProcessorEditor)
};
