#pragma once

// The front page that every meter's FrontPanel is: its picture for the window
// size, and the controls that all four meters have (the hold switch, the trim
// fader and its editable label, the Active switch, the help button with the
// manual, the size button, the display-delay spinner and the signature box;
// the full meters add the LR/MS switch). The page sets them up at the places
// of its layout and posts its meter's command ids for them to its parent,
// the editor, which sets the controls in turn. Besides that the page itself
// handles only the help button, the window-size toggle, the click in its flip
// area and its painting.
//
// A meter's FrontPanel adds its needle meters (addNeedleMeter) and fills
// `background`, the picture that paint draws. Message thread only.

#include "PageParts.h"

#include "ButtonLooks.h"
#include "LatencyControl.h"
#include "NeedleMeter.h"
#include "SliderLooks.h"
#include "ZYPBox.h"
#include "ZYPSlider.h"

#include <array>
#include <memory>

namespace zyp
{
// The command ids that a meter's front page posts to its editor for the
// controls every meter has.
struct FrontCommands
{
    int lrms; // -1: the page has no LR/MS switch (the compact meters)
    int hold, lagTime, trim, active, signature, trimText, openBackPage;
};

// What differs between the meters' front pages in the controls they share.
struct FrontPageSpec
{
    layout::FrontControls places;
    FrontCommands commands;
    // The order of adding: the help button before the hold switch (Kelvo),
    // or after it (the others).
    bool helpBeforeHold;

    bool hasLrmsSwitch() const noexcept { return commands.lrms >= 0; }
};

class FrontPage : public juce::Component,
                  private juce::Slider::Listener,
                  private juce::Button::Listener,
                  private juce::Label::Listener
{
public:
    ~FrontPage() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override; // the flip area

    // The needle meters, in the order the page added them (the left first).
    int getNumNeedleMeters() const noexcept { return numNeedleMeters; }
    NeedleMeter& getNeedleMeter (int index) const noexcept { return *needleMeters[(size_t) index]; }

private:
    const FrontPageSpec spec;

public:
    // The looks, one for each control that has one. They are declared before
    // the controls so that they outlive them. Only a page with an LR/MS
    // switch decodes that switch's picture.
    std::unique_ptr<ButtonLRMSLook> lrmsLook;
    SliderHoldLook holdLook;
    ButtonHelpLook helpLook;
    ButtonPlusLook sizeLook;
    SliderTrimLook trimLook;
    ButtonActiveLook activeLook;

    // The controls. A page without an LR/MS switch does not show lrmsSwitch.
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

protected:
    // sizeFlag must outlive the page.
    FrontPage (const FrontPageSpec&, const juce::String& signature, WindowSizeFlag& sizeFlag);

    // Places a needle meter and puts it under the controls, above the meters
    // added before it. Its clicks are requests the editor's tick reads.
    void addNeedleMeter (NeedleMeter&, const layout::Box& place);

    WindowSizeFlag& sizeFlag;
    juce::Image background; // what paint draws: the meter's front picture

private:
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;
    void toggleWindowSize();

    std::array<NeedleMeter*, 2> needleMeters {};
    int numNeedleMeters = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPage)
};
} // namespace zyp
