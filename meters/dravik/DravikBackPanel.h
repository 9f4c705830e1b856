#pragma once

// The settings page on the back of the full PPM meter: knobs and switches for
// the meter settings (reference level, integration time, hold time, return
// time, over reference, over count, mid attenuation, oversampling), the
// reference level and the three times as text, and the version. Each control
// posts the index of its setting to the parent, the editor; a click on the
// page between the controls saves the settings and turns the meter round.
// Message thread only.

#include "DravikLooks.h"
#include "DravikPages.h"

#include "BackPage.h"
#include "ButtonLooks.h"
#include "ZYPSlider.h"

namespace zyp::dravik
{
class BackPanel : public BackPage,
                  private juce::Slider::Listener,
                  private juce::Button::Listener
{
public:
    // sizeFlag must outlive the page.
    explicit BackPanel (WindowSizeFlag& sizeFlag);
    ~BackPanel() override;

    // The knob or multi-position switch of a setting (reference to mid
    // attenuation); nothing for any other index.
    juce::Slider* sliderFor (int setting) noexcept;

    // The four setting texts the page writes under their knobs (BackPage's
    // getText and setText).
    enum class Text
    {
        reference,
        integration,
        holdTime,
        returnTime
    };

    // The looks, declared before the controls so that they outlive them. One
    // look serves the integration, hold and return knobs.
    SliderUniLook uniLook;
    SliderRefLEDLook overReferenceLook;
    SliderOverLEDLook overCountLook;
    ButtonOverLook overSamplingLook;
    SliderRefLook referenceLook;
    SliderMidAttenLook midAttenLook;

    // The controls, in the order they are added.
    ZYPSlider referenceKnob, integrationKnob, holdTimeKnob, returnKnob;
    juce::Slider overReferenceKnob, overCountKnob;
    juce::ToggleButton overSamplingSwitch;
    juce::Slider midAttenSwitch;

private:
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace zyp::dravik
