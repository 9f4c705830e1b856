#include "TarsenFrontPanel.h"

#include "ManualLookup.h"
#include "SignatureFont.h"
#include "ZypResources.h"

namespace zyp::tarsen
{
namespace
{
juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

// Both needle meters turn their needles around the same pivot.
COldVuMeter2 makeNeedleMeter()
{
    const auto& n = layout::needle;
    return COldVuMeter2 (n.pivotX, n.pivotY, n.needleInnerRadius, n.needleOuterRadius, n.holdInnerRadius, n.holdOuterRadius);
}

const juce::Colour labelGrey (170, 170, 170);
} // namespace

FrontPanel::FrontPanel (const juce::String& signature, WindowSizeFlag& flag)
    : sizeFlag (flag),
      lrBackground (decode (res::zypTARSEN_LR_png, res::zypTARSEN_LR_pngSize)),
      msBackground (decode (res::zypTARSEN_MS_png, res::zypTARSEN_MS_pngSize)),
      faceStrip (res::png01003_png, res::png01003_pngSize, zyp::layout::faceWidth, zyp::layout::faceHeight),
      leftMeter (makeNeedleMeter()),
      rightMeter (makeNeedleMeter()),
      trimSlider (0.5),
      trimLabel ("Trim", "0 dB"),
      latencyControl (command::lagTime),
      signatureBox (command::signature)
{
    setOpaque (true);
    setSize (pageWidth, pageHeightFor (sizeFlag.get()));
    sizeLook.showPlus = sizeFlag.get() == 0;

    // Until the editor composes it, the page shows the LR picture without faces.
    background = lrBackground.createCopy();

    leftMeter.setBounds (boundsOf (layout::leftMeter));
    addAndMakeVisible (leftMeter);
    rightMeter.setBounds (boundsOf (layout::rightMeter));
    addAndMakeVisible (rightMeter);

    setUpButton (lrmsSwitch, lrmsLook, layout::lrmsSwitch);
    addAndMakeVisible (lrmsSwitch);

    setUpPositionSwitch (holdSwitch, holdLook, layout::holdSwitch, 2.0, 0.0);
    addAndMakeVisible (holdSwitch);

    setUpButton (helpButton, helpLook, layout::helpButton);
    addAndMakeVisible (helpButton);

    sizeButton.setTriggeredOnMouseDown (true);
    setUpButton (sizeButton, sizeLook, layout::sizeButton);
    addAndMakeVisible (sizeButton);

    trimSlider.setSliderStyle (juce::Slider::LinearVertical);
    trimSlider.setSliderSnapsToMousePosition (false);
    trimSlider.setBoundsAndDragExtents (layout::trimSlider.x, layout::trimSlider.y, layout::trimSlider.w, layout::trimSlider.h);
    trimSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    trimSlider.setRange (-20.0, 20.0, 0.1);
    trimSlider.setDoubleClickReturnValue (true, 0.0);
    trimSlider.setLookAndFeel (&trimLook);
    addAndMakeVisible (trimSlider);

    trimLabel.setEditable (true, false, false);
    trimLabel.setColour (juce::Label::textColourId, labelGrey);
    trimLabel.setColour (juce::TextEditor::textColourId, labelGrey);
    trimLabel.setColour (juce::TextEditor::highlightColourId, labelGrey.withAlpha (static_cast<juce::uint8> (150)));
    trimLabel.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    trimLabel.setFont (juce::Font (10.0f));
    trimLabel.setJustificationType (juce::Justification::centred);
    trimLabel.setBounds (boundsOf (layout::trimLabel));
    addAndMakeVisible (trimLabel);

    setUpButton (activeSwitch, activeLook, layout::activeSwitch);
    addAndMakeVisible (activeSwitch);

    latencyControl.setTopLeftPosition (layout::latencyControl.x, layout::latencyControl.y);
    addAndMakeVisible (latencyControl);

    signatureBox.setBounds (boundsOf (layout::signatureBox));
    signatureBox.setNormalWidth (layout::signatureBox.w);
    signatureBox.setTextWidthLimit (layout::signatureTextWidthLimit);
    signatureBox.setTextColour (juce::Colour (4, 45, 85).withAlpha (static_cast<juce::uint8> (205)));
    addAndMakeVisible (signatureBox);

    holdSwitch.addListener (this);
    trimSlider.addListener (this);
    lrmsSwitch.addListener (this);
    helpButton.addListener (this);
    sizeButton.addListener (this);
    activeSwitch.addListener (this);
    trimLabel.addListener (this);

    manualFile = platform::getManualFile();

    signatureBox.setFont (signatureFont());
    signatureBox.setImage (decode (res::marker_png, res::marker_pngSize));
    signatureBox.setText (signature);
}

FrontPanel::~FrontPanel() = default;

void FrontPanel::recomposeBackground (bool ms)
{
    {
        juce::Graphics g (background);
        g.drawImageAt (ms ? msBackground : lrBackground, 0, 0);

        // The faces are opaque: each recomposition replaces what the last drew.
        faceStrip.draw (g, backlightFrame, boundsOf (layout::leftFace));
        faceStrip.draw (g, backlightFrame, boundsOf (layout::rightFace));
    }

    repaint();
}

void FrontPanel::paint (juce::Graphics& g)
{
    paintPagePicture (g, background, sizeFlag.get());
}

void FrontPanel::mouseDown (const juce::MouseEvent& e)
{
    if (layout::flipArea.contains (e.x, e.y))
        postToParent (*this, command::openBackPage);
}

void FrontPanel::toggleWindowSize()
{
    const int newFlag = sizeFlag.get() == 0 ? 1 : 0;
    sizeFlag.set (newFlag);

    const int height = pageHeightFor (newFlag);
    if (auto* editor = getParentComponent())
        editor->setSize (pageWidth, height);
    setSize (pageWidth, height);

    sizeLook.showPlus = newFlag == 0;
    repaint();
}

void FrontPanel::buttonClicked (juce::Button* button)
{
    if (button == &helpButton)
        platform::openWithDefaultApplication (manualFile);
    else if (button == &sizeButton)
        toggleWindowSize();
    else if (button == &lrmsSwitch)
        postToParent (*this, command::lrms);
    else if (button == &activeSwitch)
        postToParent (*this, command::active);
}

void FrontPanel::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &trimSlider)
        postToParent (*this, command::trim);
    if (slider == &holdSwitch)
        postToParent (*this, command::hold);
}

void FrontPanel::labelTextChanged (juce::Label* label)
{
    if (label == &trimLabel)
        postToParent (*this, command::trimText);
}
} // namespace zyp::tarsen
