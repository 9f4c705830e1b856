#include "TarsenBackPanel.h"

#include "ZypResources.h"

namespace zyp::tarsen
{
namespace
{
using zyp::layout::Box;

// Where each text is written, and the area repainted when it changes: the
// text's box together with the strip under the knob that its text may reach.
struct TextPlace
{
    Box box;
    juce::Rectangle<int> strip;
};

TextPlace placeOf (BackPanel::Text text) noexcept
{
    switch (text)
    {
        case BackPanel::Text::reference: return { layout::referenceText, { 21, 70, 50, 20 } };
        case BackPanel::Text::integration: return { layout::integrationText, { 109, 67, 40, 20 } };
        case BackPanel::Text::holdTime:
        default: return { layout::holdTimeText, { 66, 146, 40, 20 } };
    }
}

void setUpRotary (juce::Slider& knob, juce::LookAndFeel& look)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&look);
}

// A knob that turns through whole steps of its range.
void setUpSteppedKnob (juce::Slider& knob, juce::LookAndFeel& look, const Box& bounds, double maximum,
                       double doubleClickValue, int dragPixels)
{
    setUpRotary (knob, look);
    knob.setBounds (boundsOf (bounds));
    knob.setRange (0.0, maximum, 1.0);
    knob.setDoubleClickReturnValue (true, doubleClickValue);
    knob.setMouseDragSensitivity (dragPixels);
}

// A two-speed knob: whole steps over 250 pixels, quarter steps with Shift
// over 1250.
void setUpFineKnob (ZYPSlider& knob, juce::LookAndFeel& look, const Box& bounds, double maximum, double doubleClickValue)
{
    setUpRotary (knob, look);
    knob.setBoundsAndDragExtents (bounds.x, bounds.y, bounds.w, bounds.h);
    knob.setRange (0.0, maximum, 0.25);
    knob.setDoubleClickReturnValue (true, doubleClickValue);
}

constexpr int defaultDragPixels = 250;
} // namespace

BackPanel::BackPanel (WindowSizeFlag& flag)
    : BackPage (pageWidth, res::bmp01002_png, res::bmp01002_pngSize, command::saveAndReturn, flag),
      integrationKnob (1.0),
      referenceKnob (1.0),
      holdTimeKnob (1.0)
{
    // 0.45 and 0.48 of the default drag of 250 pixels.
    setUpSteppedKnob (backlightKnob, backlightLook, layout::backlightKnob, 4.0, 2.0, 112);
    addAndMakeVisible (backlightKnob);

    setUpFineKnob (integrationKnob, uniLook, layout::integrationKnob, 20.0, 10.0);
    addAndMakeVisible (integrationKnob);

    setUpFineKnob (referenceKnob, referenceLook, layout::referenceKnob, 24.0, 6.0);
    addAndMakeVisible (referenceKnob);

    setUpButton (typeSwitch, typeLook, layout::typeSwitch);
    addAndMakeVisible (typeSwitch);

    setUpButton (overSamplingSwitch, overSamplingLook, layout::overSamplingSwitch);
    addAndMakeVisible (overSamplingSwitch);

    setUpPositionSwitch (midAttenSwitch, midAttenLook, layout::midAttenSwitch, 2.0, 0.0);
    addAndMakeVisible (midAttenSwitch);

    setUpFineKnob (holdTimeKnob, uniLook, layout::holdTimeKnob, 20.0, 10.0);
    addAndMakeVisible (holdTimeKnob);

    setUpSteppedKnob (overReferenceKnob, overReferenceLook, layout::overReferenceKnob, 3.0, 3.0, 120);
    addAndMakeVisible (overReferenceKnob);

    setUpSteppedKnob (overCountKnob, overCountLook, layout::overCountKnob, 9.0, 2.0, defaultDragPixels);
    addAndMakeVisible (overCountKnob);

    for (auto* slider : { &backlightKnob, static_cast<juce::Slider*> (&integrationKnob), static_cast<juce::Slider*> (&referenceKnob),
                          &midAttenSwitch, static_cast<juce::Slider*> (&holdTimeKnob), &overReferenceKnob, &overCountKnob })
        slider->addListener (this);

    typeSwitch.addListener (this);
    overSamplingSwitch.addListener (this);
}

BackPanel::~BackPanel() = default;

juce::String& BackPanel::textFor (Text text) noexcept
{
    switch (text)
    {
        case Text::reference: return referenceText;
        case Text::integration: return integrationText;
        case Text::holdTime:
        default: return holdTimeText;
    }
}

const juce::String& BackPanel::getText (Text text) const noexcept
{
    return const_cast<BackPanel*> (this)->textFor (text);
}

void BackPanel::setText (Text text, const juce::String& newText)
{
    textFor (text) = newText;

    const auto place = placeOf (text);
    repaint (boundsOf (place.box).getUnion (place.strip));
}

void BackPanel::paint (juce::Graphics& g)
{
    BackPage::paint (g);

    g.setColour (juce::Colour (178, 177, 177).withBrightness (0.8f));
    g.setFont (10.0f);

    const auto write = [&g] (const juce::String& text, const Box& box)
    {
        g.drawFittedText (text, box.x, box.y, box.w, box.h, juce::Justification::centredBottom, 1, 0.7f);
    };

    write (versionText, layout::versionText);
    write (referenceText, layout::referenceText);
    write (integrationText, layout::integrationText);
    write (holdTimeText, layout::holdTimeText);
}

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

void BackPanel::buttonClicked (juce::Button* button)
{
    if (button == &overSamplingSwitch)
        postToParent (*this, command::oversampling);
    if (button == &typeSwitch)
        postToParent (*this, command::needleType);
}
} // namespace zyp::tarsen
