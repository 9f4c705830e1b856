#pragma once

// The moving parts of one needle dial: the needle, an optional peak-hold
// needle and the over LED, drawn over the meter face that the page paints
// underneath (the component itself is transparent). The VU and PPM needle
// meters share this structure and differ in their face: the needle law, the
// colours, the LED sprite and place, and the bands of the scale they repaint.
//
// On every display tick the editor hands the meter its values and calls
// repaintChanged, which asks only for the bands of the scale that the needles
// crossed and the LED square. A click anywhere leaves two requests that the
// editor's timer reads and clears.

#include "FrameStrip.h"

namespace zyp
{
class NeedleMeter : public juce::Component
{
public:
    // Set by any click; read and cleared by the editor's timer.
    bool holdResetRequested = false;
    bool overResetRequested = false;

    // What the editor's display tick hands a needle meter, stored as this
    // kind of meter takes it, without a repaint: the needle and hold values,
    // the hold mode (0 Off, 1 Infinity, 2 On) and the LED state.
    virtual void setDisplayValues (float level, float hold, float holdMode, float ledState) = 0;

    void repaintChanged();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    float getLevel() const noexcept { return level; }
    float getHold() const noexcept { return hold; }
    float getLedState() const noexcept { return ledState; }

    // Repaint regions for a needle moving from one value to another: both
    // values below 0.5, both at or above 1.1, both in between, or anything else.
    struct Bands
    {
        juce::Rectangle<int> low, high, middle, wide;
    };

    struct Face
    {
        double (*angleOf) (float value) noexcept; // the needle law, radians
        juce::Colour needleColour, holdColour;
        juce::Rectangle<int> ledArea;
        bool ledOnTop; // LED drawn over the needles rather than under them
        Bands needleBands, holdBands;
    };

    struct Geometry
    {
        float pivotX, pivotY; // may lie outside the component
        float needleInnerRadius, needleOuterRadius;
        float holdInnerRadius, holdOuterRadius;
    };

protected:
    NeedleMeter (const Face&, const Geometry&, const char* ledData, int ledDataSize, float restValue);

    float level, hold, previousLevel, previousHold;
    float ledState = -1.0f; // 1 over now, 0 over not cleared yet, -1 no over; anything else no LED
    bool holdVisible = false;

private:
    void buildNeedle (juce::Path&, float value, float innerRadius, float outerRadius) const;
    void drawLed (juce::Graphics&) const;
    static juce::Rectangle<int> bandFor (float now, float before, const Bands&) noexcept;

    bool holdWasVisible = false; // at the last repaintChanged
    const Face face;
    const Geometry geometry;
    const FrameStrip ledImage; // 20 x 20 frames: dark, dim, bright
    juce::Path needlePath, holdPath; // emptied and refilled by every paint, their storage reused

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeedleMeter)
};
} // namespace zyp
