#pragma once

// The pictures of the four meters, each drawn from named constants and the
// page layouts. Every function returns the finished picture at its stored
// pixel size; ArtworkMain writes them out.

#include "PageGeometry.h"

#include <juce_graphics/juce_graphics.h>

namespace zyp::art
{
// Colours shared by the pictures.
namespace palette
{
    const juce::Colour vuPanel { 0xff2e2f31 };       // dark anodised, brushed
    const juce::Colour ppmPanel { 0xff222326 };      // graphite paint
    const juce::Colour plate { 0xff1a1b1d };         // switch and control plates
    const juce::Colour vuLegend { 0xffeee4cc };      // warm cream lettering
    const juce::Colour ppmLegend { 0xfff2f2ef };     // white lettering
    const juce::Colour plateLegend { 0xffe6e3da };
    const juce::Colour amber { 0xffffb040 };
    const juce::Colour faceInk { 0xff231e19 };
    const juce::Colour faceRed { 0xffc42a20 };
    const juce::Colour ppmFace { 0xff141416 };
    const juce::Colour ppmInk { 0xfff4f3ee };
} // namespace palette

// A needle dial: the pivot in the coordinates being drawn, the needle law, and
// where the needle meter component's origin lies in those coordinates.
struct Dial
{
    float pivotX = 0.0f, pivotY = 0.0f;
    bool ppm = false;
    juce::Point<float> meterOrigin;
    float meterHeight = 0.0f; // the needles are clipped below this

    double angle (float value) const;
    juce::Point<float> at (float value, double radius) const;
    juce::Point<float> pivot() const;
    juce::Point<float> direction (float value) const;
    juce::Point<float> atAngle (double angle, double radius) const;
};

// Where a needle meter's dial lies in the coordinates of a picture whose
// origin is at the given page position.
Dial dialFor (const zyp::layout::NeedleGeometry& needle, const zyp::layout::Box& meter, bool ppm,
              juce::Point<int> pictureOrigin);

// Meter faces (Faces.cpp).
constexpr int backlightSteps = 5;
juce::Image vuFace (int backlightFrame, const Dial& dial); // 250 x 122, opaque
juce::Image ppmFace (const Dial& dial);                     // 250 x 122, opaque
juce::Image vuFaceStrip();
juce::Image vuLed();
juce::Image ppmLed();

// Controls (Controls.cpp).
juce::Image knobStrip();
juce::Image latencyControl();
juce::Image markerPen();
juce::Image smallButton (const juce::String& symbol); // "+", "-" or "?"
juce::Image holdSwitch();
juce::Image trimHandle();
juce::Image activeCaption();
juce::Image overSamplingSwitch();
juce::Image lrmsSwitch();
juce::Image typeSwitch();
juce::Image tarsenMidAttenSwitch();
juce::Image dravikMidAttenSwitch();

// Draws frame k (of the given height) of a picture strip at a page position.
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frame, int frameHeight, const zyp::layout::Box& at);

// Pages (Pages.cpp).
juce::Image tarsenFront (bool midSide);
juce::Image tarsenBack();
juce::Image dravikFront (bool midSide);
juce::Image dravikBack();
juce::Image kelvoFront();
juce::Image kelvoBack();
juce::Image ludraFront();
juce::Image ludraBack();
} // namespace zyp::art
