/*
 * Declares the compiled-in asset bytes as extern arrays whose definitions are linked in from
 * another translation unit. Each array is followed by an int holding its length. Code that
 * includes this header reads each array only together with its matching size.
 */
#pragma once

// The compiled-in pictures of the meters: the complete bytes of each PNG file
// and their number. Every owner decodes its own copy with
// juce::ImageFileFormat::loadFrom (data, size).
//
// ZavuVud_typeface is the signature typeface "Zavu Vud": a zlib-compressed
// juce::CustomTypeface stream, read through a juce::MemoryInputStream.

namespace zyp::res
{
// The arrays are declared without bounds, so sizeof cannot give their length. Every use must pair
// an array with the Size constant of the same prefix, as backKnob_png goes with backKnob_pngSize.
extern const char backKnob_png[];
extern const int backKnob_pngSize;
extern const char kontrolka_latencji_png[];
extern const int kontrolka_latencji_pngSize;
extern const char marker_png[];
extern const int marker_pngSize;
extern const char minus_png[];
extern const int minus_pngSize;
extern const char plus_png[];
extern const int plus_pngSize;
extern const char znak_png[];
extern const int znak_pngSize;
extern const char zypTARSEN_Hold_png[];
extern const int zypTARSEN_Hold_pngSize;
extern const char SliderHandle_png[];
extern const int SliderHandle_pngSize;
extern const char trim_active_png[];
extern const int trim_active_pngSize;
extern const char tarsenOVER_png[];
extern const int tarsenOVER_pngSize;
extern const char zypTARSEN_LRMS_png[];
extern const int zypTARSEN_LRMS_pngSize;
extern const char png01003_png[];
extern const int png01003_pngSize;
extern const char vuLED_png[];
extern const int vuLED_pngSize;
extern const char ppmLED_png[];
extern const int ppmLED_pngSize;
extern const char zypTARSEN_LR_png[];
extern const int zypTARSEN_LR_pngSize;
extern const char zypTARSEN_MS_png[];
extern const int zypTARSEN_MS_pngSize;
extern const char bmp01002_png[];
extern const int bmp01002_pngSize;
extern const char tarsenAB_png[];
extern const int tarsenAB_pngSize;
extern const char tarsenmidatten_png[];
extern const int tarsenmidatten_pngSize;
extern const char zypDRAVIK_LR_png[];
extern const int zypDRAVIK_LR_pngSize;
extern const char zypDRAVIK_MS_png[];
extern const int zypDRAVIK_MS_pngSize;
extern const char ZYPdravikRear_png[];
extern const int ZYPdravikRear_pngSize;
extern const char midatten_png[];
extern const int midatten_pngSize;
extern const char tarsenmono2_png[];
extern const int tarsenmono2_pngSize;
extern const char tarsenmonoback_png[];
extern const int tarsenmonoback_pngSize;
extern const char dravikmono2_png[];
extern const int dravikmono2_pngSize;
extern const char dravikmonoback_png[];
extern const int dravikmonoback_pngSize;

// These bytes are compressed, so ZavuVud_typefaceSize counts the stored stream, not the size of
// the typeface once it is read.
extern const char ZavuVud_typeface[];
extern const int ZavuVud_typefaceSize;
} // namespace zyp::res
