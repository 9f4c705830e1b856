#pragma once

// The plug-in window of the compact PPM meter (the shape every compact
// meter's editor has is CompactMeterEditor's). It owns the front page (one
// PPM needle meter and the everyday controls) and the back page that shows
// the settings the full PPM meter stores; only one of them is visible at a
// time. Every 30 ms its display tick hands the processor's display values to
// the needle meter (limited to the PPM scale, the hold needle shown while
// the hold is on), and the one Ludra window of the process that holds the
// refresher role re-reads the settings every 501st tick, about every 15 s.
//
// Ludra has nothing of its own beyond its tables: no setting shows on its
// front, and a new hold mode shows with the next tick.

#include "LudraBackPanel.h"
#include "LudraFrontPanel.h"
#include "LudraProcessor.h"

#include "CompactMeterEditor.h"

class ZypLudraAudioProcessorEditor
    : public zyp::CompactMeterEditor<ZypLudraAudioProcessor, zyp::ludra::FrontPanel, zyp::ludra::BackPanel>
{
public:
    static constexpr int tickMilliseconds = 30;

    explicit ZypLudraAudioProcessorEditor (ZypLudraAudioProcessor&);
    ~ZypLudraAudioProcessorEditor() override;

private:
    void handleMeterCommand (int) override {}    // every control of Ludra's pages is a shared one
    void showMeterValue (int, float) override {} // no setting shows on the front

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypLudraAudioProcessorEditor)
};
