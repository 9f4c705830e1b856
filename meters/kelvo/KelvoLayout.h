#pragma once

// Where everything stands on the compact VU meter's two pages (320 wide, 167
// or 205 high). The front and back pictures are drawn to these positions, and
// the pages place their controls with them.

#include "PageGeometry.h"

namespace zyp::kelvo::layout
{
using zyp::layout::Box;

// Front page: the controls both compact meters share (helpButton, holdSwitch,
// sizeButton, trimSlider, trimLabel, activeSwitch, latencyControl,
// signatureBox, flipArea, pageWidth), and the VU needle meter with the face
// the editor draws under it.
using namespace zyp::layout::compactFront;

constexpr Box meter { 12, 16, 250, 116 };
constexpr Box face { 12, 16, zyp::layout::faceWidth, zyp::layout::faceHeight };
constexpr zyp::layout::NeedleGeometry needle { 128.0f, 155.0f, 3.0f, 134.0f, 121.0f, 134.0f };

// Back page: the version, and the cells in which the page writes the settings
// that the full VU meter stores (each text centred in its cell).
constexpr Box versionText { 212, 32, 30, 14 };
constexpr Box referenceText { 3, 145, 51, 15 };
constexpr Box integrationText { 59, 145, 59, 15 };
constexpr Box holdTimeText { 124, 145, 30, 15 };
constexpr Box typeText { 154, 145, 48, 15 };
constexpr Box overReferenceText { 202, 145, 32, 15 };
constexpr Box overCountText { 241, 145, 29, 15 };
constexpr Box overSamplingText { 275, 145, 40, 15 };
} // namespace zyp::kelvo::layout
