#pragma once

// Where everything stands on the full PPM meter's two pages (586 wide, 167 or
// 205 high). The front and back pictures are drawn to these positions, and the
// pages place their controls with them.

#include "PageGeometry.h"

namespace zyp::dravik::layout
{
using zyp::layout::Box;

// Front page: the controls both full meters share (lrmsSwitch, holdSwitch,
// helpButton, sizeButton, trimSlider, trimLabel, activeSwitch, latencyControl,
// signatureBox, flipArea, pageWidth), and the two PPM needle meters. Their
// faces are part of the front pictures, in the same 250 x 122 windows as the
// VU faces.
using namespace zyp::layout::fullFront;

constexpr Box leftMeter { 12, 16, 250, 115 };
constexpr Box rightMeter { 277, 16, 250, 115 };
constexpr Box leftFace { 12, 16, zyp::layout::faceWidth, zyp::layout::faceHeight };
constexpr Box rightFace { 277, 16, zyp::layout::faceWidth, zyp::layout::faceHeight };
constexpr zyp::layout::NeedleGeometry leftNeedle { 126.0f, 149.8f, 3.0f, 121.0f, 108.0f, 121.0f };
constexpr zyp::layout::NeedleGeometry rightNeedle { 127.0f, 149.8f, 3.0f, 121.0f, 108.0f, 121.0f };

// Back page.
constexpr Box referenceKnob { 24, 34, 43, 41 };
constexpr Box integrationKnob { 136, 33, 43, 41 };
constexpr Box holdTimeKnob { 80, 109, 43, 41 };
constexpr Box returnKnob { 192, 109, 43, 41 };
constexpr Box overReferenceKnob { 418, 33, 43, 41 };
constexpr Box overCountKnob { 475, 109, 43, 41 };
constexpr Box overSamplingSwitch { 532, 10, 54, 97 };
constexpr Box midAttenSwitch { 200, 34, 70, 67 };

// Texts the back page writes (centred at the bottom of each box).
constexpr Box versionText { 280, 84, 110, 14 };
constexpr Box referenceText { 14, 73, 62, 14 };
constexpr Box integrationText { 132, 72, 52, 14 };
constexpr Box returnText { 187, 147, 52, 14 };
constexpr Box holdTimeText { 75, 147, 52, 14 };
} // namespace zyp::dravik::layout
