#pragma once

// A meter's front page as the window tests read it from the screen: each
// meter's pages as drawn without their moving parts, where its needles are,
// what its reference level is and where its reference mark is printed, and
// where a needle stands on a snapshot. The compile definitions name each
// meter's built bundles (ZYP_TARSEN_VST3, ZYP_TARSEN_LV2, ZYP_TARSEN_LV2_URI
// and so on).

#include "PageGeometry.h"
#include "PictureProbe.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

namespace zyp::test
{
// Comparing what the screen shows with the pictures.

// The mean luminance difference of an area of b and the same area of a,
// shifted by atA.
double meanDifference (const juce::Image& a, juce::Point<int> atA, const juce::Image& b, juce::Rectangle<int> area);

// Share of the page's pixels that look like the picture's.
double likeness (const juce::Image& page, const juce::Image& picture);

// Where a needle stands on the page: the angle (counter-clockwise from the x
// axis) of what it changes on the face (a dark needle darkens a light face, a
// light needle lightens a dark one), looked for within 20 degrees of an
// expected angle, between the radii 50 and 125 around the needle meter's
// pivot. Nothing when no needle is there.
std::optional<double> needleAngle (const juce::Image& page, const juce::Image& face, const layout::Box& meter,
                                   const layout::NeedleGeometry& needle, double around, Print needleOnFace = Print::darkOnLight);

// The angle of the 0 VU mark printed on a VU face, read from its ink.
double zeroVuMarkAngle (const juce::Image& page, const layout::Box& meter, const layout::NeedleGeometry& needle);

// The angle of the TEST mark (the 4, the reference level) printed on a PPM
// face, read from its ink.
double ppmTestMarkAngle (const juce::Image& page, const layout::Box& meter, const layout::NeedleGeometry& needle);

// One needle of a meter's front page: its needle meter's place on the page,
// the needle's geometry and how the needle shows on the face.
struct PageNeedle
{
    layout::Box meter;
    layout::NeedleGeometry geometry;
    Print print = Print::darkOnLight;
};

//==============================================================================
// A meter's window as the tests find it.
struct MeterWindow
{
    const char* name;  // the snapshots' prefix: "tarsen"
    const char* vst3;  // the built bundles (the test's compile definitions name them)
    const char* lv2;
    const char* lv2Uri;

    int pageWidth;
    // The front and back pages as drawn without their moving parts.
    juce::Image front, back;
    // An area of the front page that nothing covers (its name plate): where
    // the page is found on the screen.
    juce::Rectangle<int> plate;

    // The front page's needles; the peak of a sine at the meter's reference
    // level, and the angle of the mark on which its needles then stand (the
    // 0 VU mark of a VU face, the TEST mark of a PPM face), read from the
    // front page.
    std::vector<PageNeedle> needles;
    float referencePeak;
    double (*referenceMark) (const juce::Image& page, const layout::Box& meter, const layout::NeedleGeometry& needle);
};

// Each needle's tip on the page, in pixels from where it should stand (at
// the angle angleOf gives); nothing for a needle not found near there.
std::vector<std::optional<double>> needleTips (const juce::Image& page, const MeterWindow&, const std::vector<PageNeedle>&,
                                               const std::function<double (const PageNeedle&)>& angleOf);

// The angle of the reference mark of a needle of the window's front page.
double referenceMarkAngle (const MeterWindow&, const PageNeedle&);

// Each meter's window (MeterPages.cpp).
MeterWindow tarsenWindow();
MeterWindow dravikWindow();
MeterWindow kelvoWindow();
MeterWindow ludraWindow();
} // namespace zyp::test
