#pragma once

// The settings page on the back of the full VU meter: knobs and switches for
// the meter settings (needle type, mid attenuation, reference level,
// integration time, backlight, hold time, over count, over reference,
// oversampling), the reference, integration and hold times as text, and the
// version. The page only posts commands to its parent, the editor; a click on
// the page between the controls saves the settings and turns the meter round.
// Message thread only.

#include "TarsenPages.h"

#include "BackPage.h"
#include "ButtonLooks.h"
#include "SliderLooks.h"
#include "ZYPSlider.h"

namespace zyp::tarsen
{
class BackPanel : public BackPage,
                  private juce::Slider::Listener,
                  private juce::Button::Listener
{
public:
    // sizeFlag must outlive the page.
    explicit BackPanel (WindowSizeFlag& sizeFlag);
    ~BackPanel() override;

    // The three setting texts the page writes under their knobs (BackPage's
    // getText and setText).
    enum class Text
    {
        reference,
        integration,
        holdTime
    };

    // The looks, declared before the controls so that they outlive them. One
    // look serves both the integration and the hold-time knob.
    SliderBackLitLook backlightLook;
    SliderUniLook uniLook;
    SliderRefLook referenceLook;
    ButtonTypeTagLook typeLook;
    ButtonOverLook overSamplingLook;
    SliderMidAttenLook midAttenLook;
    SliderRefLedLook overReferenceLook;
    SliderOverLedLook overCountLook;

    // The controls, in the order they are added.
    juce::Slider backlightKnob;
    ZYPSlider integrationKnob, referenceKnob;
    juce::ToggleButton typeSwitch, overSamplingSwitch;
    juce::Slider midAttenSwitch;
    ZYPSlider holdTimeKnob;
    juce::Slider overReferenceKnob, overCountKnob;

private:
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace zyp::tarsen
