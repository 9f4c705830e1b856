/*
 * Builds the full VU meter's back page and turns each control change into a command posted to the
 * parent editor. The page itself does not read the controls' values; the editor reads the control
 * named by the command and stores the setting. Sliders and buttons are told apart by comparing
 * pointers with the page's own members.
 */
#include "TarsenBackPanel.h"

#include "ZypResources.h"

namespace zyp::tarsen
{
BackPanel::BackPanel (WindowSizeFlag& flag)
    : BackPage (pageWidth, res::bmp01002_png, res::bmp01002_pngSize, command::saveAndReturn, flag),
      integrationKnob (1.0),
      referenceKnob (1.0),
      holdTimeKnob (1.0)
{
    // 0.45 and 0.48 of the default drag of 250 pixels.
    setUpSteppedKnob (backlightKnob, backlightLook, layout::backlightKnob, 4.0, 2.0, 112);
    addAndMakeVisible (backlightKnob);

    // Whole steps over 250 pixels, quarter steps with Shift over 1250.
    setUpFineKnob (integrationKnob, uniLook, layout::integrationKnob, 20.0, 0.25, 10.0);
    addAndMakeVisible (integrationKnob);

    // A range of 24 matches the editor, which scales the knob value by 0.041666 into the stored
    // setting and shows a stored setting times 24.
    setUpFineKnob (referenceKnob, referenceLook, layout::referenceKnob, 24.0, 0.25, 6.0);
    addAndMakeVisible (referenceKnob);

    setUpButton (typeSwitch, typeLook, layout::typeSwitch);
    addAndMakeVisible (typeSwitch);

    setUpButton (overSamplingSwitch, overSamplingLook, layout::overSamplingSwitch);
    addAndMakeVisible (overSamplingSwitch);

    // A range of 2 gives three positions, 0, 1 and 2; the editor halves the value, so the setting
    // becomes 0, 0.5 or 1.
    setUpPositionSwitch (midAttenSwitch, midAttenLook, layout::midAttenSwitch, 2.0, 0.0);
    addAndMakeVisible (midAttenSwitch);

    setUpFineKnob (holdTimeKnob, uniLook, layout::holdTimeKnob, 20.0, 0.25, 10.0);
    addAndMakeVisible (holdTimeKnob);

    // A range of 3 matches the editor's 0.333 factor; for example, position 2 stores 0.666.
    setUpSteppedKnob (overReferenceKnob, overReferenceLook, layout::overReferenceKnob, 3.0, 3.0, 120);
    addAndMakeVisible (overReferenceKnob);

    // A range of 9 matches the editor's 0.111 factor into the stored setting.
    setUpSteppedKnob (overCountKnob, overCountLook, layout::overCountKnob, 9.0, 2.0, defaultKnobDragPixels);
    addAndMakeVisible (overCountKnob);

    // The casts give the initializer list one element type, juce::Slider*, since the ZYPSlider
    // knobs are listed among plain sliders.
    for (auto* slider : { &backlightKnob, static_cast<juce::Slider*> (&integrationKnob), static_cast<juce::Slider*> (&referenceKnob),
                          &midAttenSwitch, static_cast<juce::Slider*> (&holdTimeKnob), &overReferenceKnob, &overCountKnob })
        slider->addListener (this);

    typeSwitch.addListener (this);
    overSamplingSwitch.addListener (this);

    // Each text's box together with the strip under its knob that the text
    // may reach.
    showTexts (layout::versionText, { { layout::referenceText, { 21, 70, 50, 20 } },
                                      { layout::integrationText, { 109, 67, 40, 20 } },
                                      { layout::holdTimeText, { 66, 146, 40, 20 } } });
}

BackPanel::~BackPanel() = default;

// Each slider is a separate member, so at most one test matches. The editor reads the knob value
// when it handles the command.
void BackPanel::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &integrationKnob)
        postToParent (*this, command::integration);
    if (slider == &referenceKnob)
        postToParent (*this, command::reference);
    if (slider == &holdTimeKnob)
        postToParent (*this, command::holdTime);
    if (slider == &backlightKnob)
        postToParent (*this, command::backlight);
    if (slider == &overReferenceKnob)
        postToParent (*this, command::overReference);
    if (slider == &overCountKnob)
        postToParent (*this, command::overCount);
    if (slider == &midAttenSwitch)
        postToParent (*this, command::midAttenuation);
}

// Both switches are toggle buttons; the editor reads their toggle state when it handles the
// command.
void BackPanel::buttonClicked (juce::Button* button)
{
    if (button == &overSamplingSwitch)
        postToParent (*this, command::oversampling);
    if (button == &typeSwitch)
        postToParent (*this, command::needleType);
}
} // namespace zyp::tarsen
