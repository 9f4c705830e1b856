#pragma once

// Where everything stands on the full VU meter's two pages (586 wide, 167 or
// 205 high). The front and back pictures are drawn to these positions, and the
// pages place their controls with them.

#include "PageGeometry.h"

namespace zyp::tarsen::layout
{
using zyp::layout::Box;

// Front page: the controls both full meters share (lrmsSwitch, holdSwitch,
// helpButton, sizeButton, trimSlider, trimLabel, activeSwitch, latencyControl,
// signatureBox, flipArea, pageWidth), and the two VU needle meters with the
// faces the page draws under them.
using namespace zyp::layout::fullFront;

constexpr Box leftMeter { 12, 16, 250, 116 };
constexpr Box rightMeter { 277, 16, 250, 116 };
constexpr Box leftFace { 12, 16, zyp::layout::faceWidth, zyp::layout::faceHeight };
constexpr Box rightFace { 277, 16, zyp::layout::faceWidth, zyp::layout::faceHeight };
constexpr zyp::layout::NeedleGeometry needle { 128.0f, 155.0f, 3.0f, 134.0f, 121.0f, 134.0f };

// Back page.
constexpr Box backlightKnob { 195, 33, 43, 41 };
constexpr Box integrationKnob { 105, 33, 43, 41 };
constexpr Box referenceKnob { 24, 34, 43, 41 };
constexpr Box typeSwitch { 140, 125, 65, 41 };
constexpr Box overSamplingSwitch { 532, 10, 54, 97 };
constexpr Box midAttenSwitch { 215, 125, 70, 41 };
constexpr Box holdTimeKnob { 64, 108, 43, 41 };
constexpr Box overReferenceKnob { 434, 33, 43, 41 };
constexpr Box overCountKnob { 475, 109, 43, 41 };

// Texts the back page writes (centred at the bottom of each box).
constexpr Box versionText { 290, 84, 110, 14 };
constexpr Box referenceText { 14, 73, 62, 14 };
constexpr Box integrationText { 100, 72, 52, 14 };
constexpr Box holdTimeText { 59, 147, 52, 14 };
} // namespace zyp::tarsen::layout
