/*
 * Sets up the front page's shared controls at the places and with the looks its spec gives, and
 * turns their clicks, drags and edits into command ids posted to the parent editor, which reads
 * the controls back and answers through host parameters. The page itself opens the manual, toggles
 * the window size through the shared size flag, resizing the editor and itself, flips to the back
 * on a click in its flip area, and paints the picture part for the current size. Needle meters are
 * added later by the derived page, at most two.
 */
#include "FrontPage.h"

#include "ManualLookup.h"
#include "SignatureFont.h"
#include "ZypResources.h"

namespace zyp
{
namespace
{
const juce::Colour labelGrey (170, 170, 170);
} // namespace

FrontPage::FrontPage (const FrontPageSpec& specToUse, const juce::String& signature, WindowSizeFlag& flag)
    : spec (specToUse),
      trimSlider (0.5),
      trimLabel ("Trim", "0 dB"),
      latencyControl (specToUse.commands.lagTime),
      signatureBox (specToUse.commands.signature),
      sizeFlag (flag)
{
    const auto& places = spec.places;

    setOpaque (true);
    setSize (places.pageWidth, pageHeightFor (sizeFlag.get()));
    // The size button shows its plus only while the flag is 0; toggleWindowSize and the editor's
    // setSignatureAndSize keep it in step.
    sizeLook.showPlus = sizeFlag.get() == 0;

    // Without an LR/MS command the switch gets no look, is never shown and has no listener, so
    // buttonClicked never sees it.
    if (spec.hasLrmsSwitch())
    {
        lrmsLook = std::make_unique<ButtonLRMSLook>();
        setUpButton (lrmsSwitch, *lrmsLook, places.lrmsSwitch);
        addAndMakeVisible (lrmsSwitch);
        lrmsSwitch.addListener (this);
    }

    setUpPositionSwitch (holdSwitch, holdLook, places.holdSwitch, 2.0, 0.0);
    setUpButton (helpButton, helpLook, places.helpButton);

    // The order of adding decides which child is drawn on top and takes the click where two places
    // overlap.
    if (spec.helpBeforeHold)
    {
        addAndMakeVisible (helpButton);
        addAndMakeVisible (holdSwitch);
    }
    else
    {
        addAndMakeVisible (holdSwitch);
        addAndMakeVisible (helpButton);
    }

    sizeButton.setTriggeredOnMouseDown (true);
    setUpButton (sizeButton, sizeLook, places.sizeButton);
    addAndMakeVisible (sizeButton);

    const auto& trim = places.trimSlider;
    trimSlider.setSliderStyle (juce::Slider::LinearVertical);
    trimSlider.setSliderSnapsToMousePosition (false);
    trimSlider.setBoundsAndDragExtents (trim.x, trim.y, trim.w, trim.h);
    trimSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The editor sends (dB + 20) × 0.025 to the host, so this range maps onto 0..1: +10 dB gives
    // 0.75.
    trimSlider.setRange (-20.0, 20.0, 0.1);
    trimSlider.setDoubleClickReturnValue (true, 0.0);
    trimSlider.setLookAndFeel (&trimLook);
    addAndMakeVisible (trimSlider);

    // A single click starts editing, and leaving the label keeps what was typed instead of
    // discarding it.
    trimLabel.setEditable (true, false, false);
    trimLabel.setColour (juce::Label::textColourId, labelGrey);
    trimLabel.setColour (juce::TextEditor::textColourId, labelGrey);
    // The label hands its own colour for text being typed to the editor over
    // the one above; unset, the look's white would be typed.
    trimLabel.setColour (juce::Label::textWhenEditingColourId, labelGrey);
    trimLabel.setColour (juce::TextEditor::highlightColourId, labelGrey.withAlpha (static_cast<juce::uint8> (150)));
    // Hides the focus outline of the editor that opens in the label.
    trimLabel.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    trimLabel.setFont (juce::Font (10.0f));
    trimLabel.setJustificationType (juce::Justification::centred);
    trimLabel.setBounds (boundsOf (places.trimLabel));
    addAndMakeVisible (trimLabel);

    setUpButton (activeSwitch, activeLook, places.activeSwitch);
    addAndMakeVisible (activeSwitch);

    // Only moved, not sized: the latency control keeps its own size.
    latencyControl.setTopLeftPosition (places.latencyControl.x, places.latencyControl.y);
    addAndMakeVisible (latencyControl);

    signatureBox.setBounds (boundsOf (places.signatureBox));
    signatureBox.setNormalWidth (places.signatureBox.w);
    signatureBox.setTextWidthLimit (places.signatureTextWidthLimit);
    signatureBox.setTextColour (juce::Colour (4, 45, 85).withAlpha (static_cast<juce::uint8> (205)));
    addAndMakeVisible (signatureBox);

    // Listeners come only after every control has its range and value, so the set-up itself posts
    // no commands.
    holdSwitch.addListener (this);
    trimSlider.addListener (this);
    helpButton.addListener (this);
    sizeButton.addListener (this);
    activeSwitch.addListener (this);
    trimLabel.addListener (this);

    // The help button opens this stored file, not a fresh lookup.
    manualFile = platform::getManualFile();

    signatureBox.setFont (signatureFont());
    signatureBox.setImage (decodePicture (res::marker_png, res::marker_pngSize));
    signatureBox.setText (signature);
}

FrontPage::~FrontPage() = default;

void FrontPage::addNeedleMeter (NeedleMeter& meter, const layout::Box& place)
{
    jassert (numNeedleMeters < (int) needleMeters.size());

    meter.setBounds (boundsOf (place));
    // Inserting at index numNeedleMeters puts each meter below every control the constructor
    // added, yet above the meters added earlier.
    addAndMakeVisible (meter, numNeedleMeters);
    needleMeters[(size_t) numNeedleMeters++] = &meter;
}

void FrontPage::paint (juce::Graphics& g)
{
    paintPagePicture (g, background, spec.places.pageWidth, sizeFlag.get());
}

void FrontPage::mouseDown (const juce::MouseEvent& e)
{
    // Clicks reach the page only where no child takes them; outside the flip area they do nothing.
    if (spec.places.flipArea.contains (e.x, e.y))
        postToParent (*this, spec.commands.openBackPage);
}

void FrontPage::toggleWindowSize()
{
    const int newFlag = sizeFlag.get() == 0 ? 1 : 0;
    sizeFlag.set (newFlag);

    const int width = spec.places.pageWidth;
    const int height = pageHeightFor (newFlag);
    // The editor is resized along with the page; the back page takes the new height when it next
    // opens.
    if (auto* editor = getParentComponent())
        editor->setSize (width, height);
    setSize (width, height);

    sizeLook.showPlus = newFlag == 0;
    repaint();
}

void FrontPage::buttonClicked (juce::Button* button)
{
    // The hold switch is a slider, so its changes arrive in sliderValueChanged, not here.
    if (button == &helpButton)
        platform::openWithDefaultApplication (manualFile);
    else if (button == &sizeButton)
        toggleWindowSize();
    else if (button == &lrmsSwitch)
        postToParent (*this, spec.commands.lrms);
    else if (button == &activeSwitch)
        postToParent (*this, spec.commands.active);
}

void FrontPage::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &trimSlider)
        postToParent (*this, spec.commands.trim);
    if (slider == &holdSwitch)
        postToParent (*this, spec.commands.hold);
}

void FrontPage::labelTextChanged (juce::Label* label)
{
    // The editor parses the text's leading number, clamps it to −20..20 dB and takes 0 when none
    // is found.
    if (label == &trimLabel)
        postToParent (*this, spec.commands.trimText);
}
} // namespace zyp
