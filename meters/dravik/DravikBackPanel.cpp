#include "DravikBackPanel.h"

#include "ZypResources.h"

namespace zyp::dravik
{
namespace
{
// The over-reference knob turns through its four positions in 0.48 of the
// default drag: 120 pixels.
constexpr int overReferenceDragPixels = (int) (defaultKnobDragPixels * 0.48);

// The settings of the page's sliders, in the order the page tells of a move.
constexpr int sliderSettings[] = { referenceSetting, returnTimeSetting, holdTimeSetting, integrationSetting,
                                   overReferenceSetting, overCountSetting, midAttenuationSetting };
} // namespace

BackPanel::BackPanel (WindowSizeFlag& flag)
    : BackPage (pageWidth, res::ZYPdravikRear_png, res::ZYPdravikRear_pngSize, command::saveAndReturn, flag),
      referenceKnob (1.0),
      integrationKnob (1.0),
      holdTimeKnob (1.0),
      returnKnob (1.0)
{
    // Whole steps over 250 pixels; with Shift, tenths of a decibel or
    // quarter steps over 1250.
    setUpFineKnob (referenceKnob, referenceLook, layout::referenceKnob, 24.0, 0.1, 12.0);
    setUpFineKnob (integrationKnob, uniLook, layout::integrationKnob, 20.0, 0.25, 10.0);
    setUpFineKnob (holdTimeKnob, uniLook, layout::holdTimeKnob, 20.0, 0.25, 10.0);
    setUpFineKnob (returnKnob, uniLook, layout::returnKnob, 20.0, 0.25, 13.0);
    setUpSteppedKnob (overReferenceKnob, overReferenceLook, layout::overReferenceKnob, 3.0, 3.0, overReferenceDragPixels);
    setUpSteppedKnob (overCountKnob, overCountLook, layout::overCountKnob, 9.0, 2.0, defaultKnobDragPixels);
    setUpButton (overSamplingSwitch, overSamplingLook, layout::overSamplingSwitch);
    setUpPositionSwitch (midAttenSwitch, midAttenLook, layout::midAttenSwitch, 2.0, 0.0);

    for (auto* control : std::initializer_list<juce::Component*> { &referenceKnob, &integrationKnob, &holdTimeKnob, &returnKnob,
                                                                   &overReferenceKnob, &overCountKnob, &overSamplingSwitch,
                                                                   &midAttenSwitch })
        addAndMakeVisible (control);

    for (const int setting : sliderSettings)
        sliderFor (setting)->addListener (this);

    overSamplingSwitch.addListener (this);

    // Each text's box together with the strip under its knob that the text
    // may reach, in the order of Text.
    showTexts (layout::versionText, { { layout::referenceText, { 24, 67, 44, 20 } },
                                      { layout::integrationText, { 137, 70, 40, 20 } },
                                      { layout::holdTimeText, { 84, 145, 35, 20 } },
                                      { layout::returnText, { 196, 145, 35, 20 } } });
}

BackPanel::~BackPanel() = default;

juce::Slider* BackPanel::sliderFor (int setting) noexcept
{
    switch (setting)
    {
        case referenceSetting: return &referenceKnob;
        case integrationSetting: return &integrationKnob;
        case holdTimeSetting: return &holdTimeKnob;
        case returnTimeSetting: return &returnKnob;
        case overCountSetting: return &overCountKnob;
        case overReferenceSetting: return &overReferenceKnob;
        case midAttenuationSetting: return &midAttenSwitch;
        default: return nullptr;
    }
}

void BackPanel::sliderValueChanged (juce::Slider* slider)
{
    for (const int setting : sliderSettings)
        if (slider == sliderFor (setting))
            postToParent (*this, setting);
}

void BackPanel::buttonClicked (juce::Button* button)
{
    if (button == &overSamplingSwitch)
        postToParent (*this, oversamplingSetting);
}
} // namespace zyp::dravik
