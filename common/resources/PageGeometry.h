#pragma once

// Plain geometry types for the page layouts that the pages and the pictures
// share (meters/<name>/<Name>Layout.h). Header-only and constexpr, without
// JUCE, so that the artwork generator, the editors and the tests read the
// same numbers.

namespace zyp::layout
{
// An integer rectangle in page coordinates: x, y, width, height.
struct Box
{
    int x = 0, y = 0, w = 0, h = 0;

    constexpr int right() const noexcept { return x + w; }
    constexpr int bottom() const noexcept { return y + h; }
    constexpr float centreX() const noexcept { return static_cast<float> (x) + static_cast<float> (w) * 0.5f; }
    constexpr float centreY() const noexcept { return static_cast<float> (y) + static_cast<float> (h) * 0.5f; }

    constexpr bool contains (int px, int py) const noexcept
    {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

// Where a needle meter turns its needles: the pivot in the meter component's
// own coordinates (it may lie outside the component) and the radii at which
// the needle and the hold needle start and end.
struct NeedleGeometry
{
    float pivotX = 0.0f, pivotY = 0.0f;
    float needleInnerRadius = 0.0f, needleOuterRadius = 0.0f;
    float holdInnerRadius = 0.0f, holdOuterRadius = 0.0f;
};

// The area of a front page whose click turns the meter round: a press counts
// when minX < x < maxX and y >= minY (page coordinates, exclusive x bounds).
struct FlipArea
{
    int minXExclusive = 0, maxXExclusive = 0, minY = 0;

    constexpr bool contains (int px, int py) const noexcept
    {
        return px > minXExclusive && px < maxXExclusive && py >= minY;
    }
};

// The over LEDs of the needle meters, in the meter component's coordinates.
constexpr Box vuMeterLed { 181, 90, 20, 20 };
constexpr Box ppmMeterLed { 210, 14, 20, 20 };

// A meter face is drawn 250 x 122 at the meter component's origin.
constexpr int faceWidth = 250;
constexpr int faceHeight = 122;

// The tape strip of the signature box on every front page.
constexpr int signatureStripTop = 167;
constexpr int signatureStripBottom = 204; // last row

// Window sizes: every page is as wide as its picture; the small window shows
// the top 167 rows, the tall one all 205.
constexpr int smallHeight = 167;
constexpr int tallHeight = 205;

// The controls that both full meters (VU and PPM) place identically on their
// 586-wide front pages.
namespace fullFront
{
    constexpr int pageWidth = 586;
    constexpr Box lrmsSwitch { 8, 142, 87, 24 };
    constexpr Box holdSwitch { 442, 142, 86, 24 };
    constexpr Box helpButton { 574, 0, 16, 14 };
    constexpr Box sizeButton { 574, 152, 16, 14 };
    constexpr Box trimSlider { 538, 15, 32, 126 };
    constexpr Box trimLabel { 533, 140, 42, 15 };
    constexpr Box activeSwitch { 531, 0, 43, 14 };
    constexpr Box latencyControl { 529, 167, 54, 40 };
    constexpr Box signatureBox { 17, 167, 506, 39 };
    constexpr int signatureTextWidthLimit = 496;
    // A press at y >= 142 with 215 < x < 330 turns to the back page.
    constexpr FlipArea flipArea { 215, 330, 142 };
} // namespace fullFront

// The controls that both compact meters place identically on their 320-wide
// front pages: the full front's right-hand controls, 266 pixels further left.
namespace compactFront
{
    constexpr int pageWidth = 320;
    constexpr Box helpButton { 308, 0, 16, 14 };
    constexpr Box holdSwitch { 176, 142, 86, 24 };
    constexpr Box sizeButton { 308, 152, 16, 14 };
    constexpr Box trimSlider { 272, 15, 32, 126 };
    constexpr Box trimLabel { 267, 140, 42, 15 };
    constexpr Box activeSwitch { 265, 0, 43, 14 };
    constexpr Box latencyControl { 263, 167, 54, 40 };
    constexpr Box signatureBox { 17, 167, 240, 39 };
    constexpr int signatureTextWidthLimit = 230;
    // A press at y > 141 with 4 < x < 124 turns to the back page.
    constexpr FlipArea flipArea { 4, 124, 142 };
} // namespace compactFront

// The places of the controls that every front page has, as one value, for the
// code that sets up those controls alike on every meter's page.
struct FrontControls
{
    int pageWidth = 0;
    Box lrmsSwitch; // empty on the compact pages, which have none
    Box holdSwitch, helpButton, sizeButton, trimSlider, trimLabel, activeSwitch, latencyControl, signatureBox;
    int signatureTextWidthLimit = 0;
    FlipArea flipArea;
};

constexpr FrontControls fullFrontControls { fullFront::pageWidth,    fullFront::lrmsSwitch,   fullFront::holdSwitch,
                                            fullFront::helpButton,   fullFront::sizeButton,   fullFront::trimSlider,
                                            fullFront::trimLabel,    fullFront::activeSwitch, fullFront::latencyControl,
                                            fullFront::signatureBox, fullFront::signatureTextWidthLimit,
                                            fullFront::flipArea };

constexpr FrontControls compactFrontControls { compactFront::pageWidth,    {},
                                               compactFront::holdSwitch,   compactFront::helpButton,
                                               compactFront::sizeButton,   compactFront::trimSlider,
                                               compactFront::trimLabel,    compactFront::activeSwitch,
                                               compactFront::latencyControl, compactFront::signatureBox,
                                               compactFront::signatureTextWidthLimit, compactFront::flipArea };
} // namespace zyp::layout
