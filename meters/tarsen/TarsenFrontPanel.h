#pragma once

// The front of the full VU meter: two VU needle meters over the backlit meter
// faces, on the picture of the meter's front (LR or MS captions), with the
// LR/MS switch, the three-position hold switch, the trim fader and its
// editable value label, the Active switch, the help and size buttons, the
// display-delay spinner and the signature strip.
//
// The page turns what the user does into command ids for its parent, the
// editor, which sets the controls in turn. The page itself handles only the
// help button, the window-size toggle and its own painting. Message thread
// only.

#include "TarsenPages.h"

#include "ButtonLooks.h"
#include "COldVuMeter2.h"
#include "LatencyControl.h"
#include "SliderLooks.h"
#include "ZYPBox.h"
#include "ZYPSlider.h"

namespace zyp::tarsen
{
class FrontPanel : public juce::Component,
                   private juce::Slider::Listener,
                   private juce::Button::Listener,
                   private juce::Label::Listener
{
public:
    // sizeFlag must outlive the page.
    FrontPanel (const juce::String& signature, WindowSizeFlag& sizeFlag);
    ~FrontPanel() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override; // the flip area

    // Rebuilds what paint draws: the LR or MS picture with the face of the
    // current backlightFrame on both meters, and repaints the page.
    void recomposeBackground (bool ms);

    // The backlight frame (0 warm .. 4 cold) that recomposeBackground draws.
    int backlightFrame = 2;

    // The looks, one for each control that has one. They are declared before
    // the controls so that they outlive them.
    ButtonLRMSLook lrmsLook;
    SliderHoldLook holdLook;
    ButtonHelpLook helpLook;
    ButtonPlusLook sizeLook;
    SliderTrimLook trimLook;
    ButtonActiveLook activeLook;

private:
    WindowSizeFlag& sizeFlag;
    const juce::Image lrBackground, msBackground;
    const FrameStrip faceStrip; // five 250 x 122 faces, one per backlight step
    juce::Image background;     // what paint draws

public:
    // The controls, in the order they are added (later ones lie above).
    COldVuMeter2 leftMeter, rightMeter;
    juce::ToggleButton lrmsSwitch;
    juce::Slider holdSwitch;
    juce::ToggleButton helpButton, sizeButton;
    ZYPSlider trimSlider;
    myLabel trimLabel;
    juce::ToggleButton activeSwitch;
    LatencyControl latencyControl;
    ZYPBox signatureBox;

    // The manual, as stored when the page was built.
    juce::File manualFile;

private:
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;
    void toggleWindowSize();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace zyp::tarsen
