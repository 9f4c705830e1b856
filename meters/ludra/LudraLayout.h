#pragma once

// Where everything stands on the compact PPM meter's two pages (320 wide, 167
// or 205 high). The front and back pictures are drawn to these positions, and
// the pages place their controls with them.

#include "PageGeometry.h"

namespace zyp::ludra::layout
{
using zyp::layout::Box;

// Front page: the controls both compact meters share (helpButton, holdSwitch,
// sizeButton, trimSlider, trimLabel, activeSwitch, latencyControl,
// signatureBox, flipArea, pageWidth), and the PPM needle meter. Its face is
// part of the front picture, in the same 250 x 122 window as the VU face.
using namespace zyp::layout::compactFront;

constexpr Box meter { 12, 16, 250, 115 };
constexpr Box face { 12, 16, zyp::layout::faceWidth, zyp::layout::faceHeight };
constexpr zyp::layout::NeedleGeometry needle { 126.0f, 149.8f, 3.0f, 121.0f, 108.0f, 121.0f };

// Back page: the version, and the cells in which the page writes the settings
// that the full PPM meter stores (each text centred in its cell).
constexpr Box versionText { 212, 32, 30, 14 };
constexpr Box referenceText { 3, 145, 51, 15 };
constexpr Box integrationText { 56, 145, 59, 15 };
constexpr Box holdTimeText { 116, 145, 30, 15 };
constexpr Box returnText { 148, 145, 48, 15 };
constexpr Box overReferenceText { 203, 145, 32, 15 };
constexpr Box overCountText { 241, 145, 29, 15 };
constexpr Box overSamplingText { 275, 145, 40, 15 };
} // namespace zyp::ludra::layout
