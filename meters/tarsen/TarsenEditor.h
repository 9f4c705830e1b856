#pragma once

// The plug-in window of the full VU meter. It owns the front page (needle
// meters and the everyday controls) and the settings page on the back; only
// one of them is visible at a time. Every 20 ms its display tick hands the
// processor's display values to the two needle meters, and follows setting
// changes made through other instances of the meter.
//
// Controls post command ids, which handleCommandMessage turns into host
// parameter changes, meter settings, page flips and the signature. In the
// other direction parameterChanged moves the controls without notification.
// The processor calls it directly for changes made on the message thread;
// changes from other threads (host automation, a state restored off the
// message thread) are marked in the processor and applied by the next tick.

#include "TarsenBackPanel.h"
#include "TarsenFrontPanel.h"
#include "TarsenProcessor.h"

#include <array>

class ZypTarsenAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::Timer,
                                      public zyp::MeterEditorLink
{
public:
    static constexpr int tickMilliseconds = 20;

    explicit ZypTarsenAudioProcessorEditor (ZypTarsenAudioProcessor&);
    ~ZypTarsenAudioProcessorEditor() override;

    void paint (juce::Graphics&) override {} // the opaque pages cover the window
    void handleCommandMessage (int commandId) override;

    // The display tick.
    void timerCallback() override;

    // A host parameter (0..4) or a meter setting (6..14) has a new normalised
    // value: the matching control follows, without notification. Other
    // indices are ignored. Message thread only.
    void parameterChanged (int index, float value) override;

    // After a state restore: the signature box and the window size.
    void setSignatureAndSize (const juce::String& signature, int size) override;

    zyp::tarsen::FrontPanel& getFrontPanel() noexcept { return *frontPanel; }
    zyp::tarsen::BackPanel& getBackPanel() noexcept { return *backPanel; }

private:
    float storedSetting (int index) const noexcept;
    void notifyHost (int parameterIndex, float value);
    void showFrontBackground();
    void showTrimText();
    void refreshNeedleModel();
    void openBackPage();
    void saveSettingsAndReturn();
    void applyChangesFromOtherThreads();
    void showDisplayValues();
    float overLed (int channel, double overLimit);
    void followSettings();

    ZypTarsenAudioProcessor& processor;
    zyp::tarsen::WindowSizeFlag sizeFlag;
    std::unique_ptr<zyp::tarsen::FrontPanel> frontPanel;
    std::unique_ptr<zyp::tarsen::BackPanel> backPanel;
    std::array<bool, 2> overLatch { false, false }; // an over LED lit and not yet cleared by a click

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZypTarsenAudioProcessorEditor)
};
