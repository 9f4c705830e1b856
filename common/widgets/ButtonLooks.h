#pragma once

// The looks of the toggle buttons on the meters' pages. Each draws one of the
// two frames of its picture: the switches by their toggle state, the two small
// glyph buttons (help and window size) by the mouse being over them. None of
// them reacts to the button being held down, and none draws the button's text.
//
// Each constructor sits in this header so that a picture is linked only into
// the meters that build the look using it.

#include "FrameStrip.h"
#include "ZypResources.h"

namespace zyp
{
class ButtonLook : public PictureLook<juce::LookAndFeel_V1>
{
public:
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

protected:
    enum class FrameBy
    {
        toggleState, // off frame 0, on frame 1
        mouseOver    // plain frame 0, highlighted frame 1
    };

    enum class Destination
    {
        wholeButton, // the frame scaled to the button's bounds
        frameSize    // the frame at its own size at the button's top left
    };

    ButtonLook (const char* data, int size, int frameWidth, int frameHeight, FrameBy, Destination);

    virtual const FrameStrip& stripToDraw() const noexcept { return strip; }

private:
    const FrameBy frameBy;
    const Destination destination;
};

// Needle type A/B switch.
class ButtonTypeTagLook final : public ButtonLook
{
public:
    ButtonTypeTagLook()
        : ButtonLook (res::tarsenAB_png, res::tarsenAB_pngSize, 65, 41, FrameBy::toggleState, Destination::wholeButton)
    {
    }
};

// LR/MS switch: always 87 x 24 at the button's top left.
class ButtonLRMSLook final : public ButtonLook
{
public:
    ButtonLRMSLook()
        : ButtonLook (res::zypTARSEN_LRMS_png, res::zypTARSEN_LRMS_pngSize, 87, 24, FrameBy::toggleState, Destination::frameSize)
    {
    }
};

// Oversampling (measure) switch.
class ButtonOverLook final : public ButtonLook
{
public:
    ButtonOverLook()
        : ButtonLook (res::tarsenOVER_png, res::tarsenOVER_pngSize, 54, 97, FrameBy::toggleState, Destination::wholeButton)
    {
    }
};

// Trim "ACTIVE" switch.
class ButtonActiveLook final : public ButtonLook
{
public:
    ButtonActiveLook()
        : ButtonLook (res::trim_active_png, res::trim_active_pngSize, 43, 14, FrameBy::toggleState, Destination::wholeButton)
    {
    }
};

// Help button: the question mark, highlighted under the mouse.
class ButtonHelpLook final : public ButtonLook
{
public:
    ButtonHelpLook()
        : ButtonLook (res::znak_png, res::znak_pngSize, 11, 11, FrameBy::mouseOver, Destination::frameSize)
    {
    }
};

// Window-size button: a plus sign while the window is small (it offers to
// enlarge it), a minus sign while it is large; highlighted under the mouse.
class ButtonPlusLook final : public ButtonLook
{
public:
    ButtonPlusLook()
        : ButtonLook (res::plus_png, res::plus_pngSize, 11, 11, FrameBy::mouseOver, Destination::frameSize),
          minusStrip (res::minus_png, res::minus_pngSize, 11, 11)
    {
    }

    // Set by the page and the editor whenever the window size is set; the
    // page repaints itself afterwards.
    bool showPlus = true;

private:
    const FrameStrip& stripToDraw() const noexcept override { return showPlus ? strip : minusStrip; }

    FrameStrip minusStrip;
};
} // namespace zyp
