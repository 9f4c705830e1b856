/*
 * Reads the embedded typeface bytes through a stream that keeps no copy of them, then sizes and
 * stretches the font.
 */
#include "SignatureFont.h"
#include "ZypResources.h"

namespace zyp
{
juce::Font signatureFont()
{
    juce::MemoryInputStream stream (res::ZavuVud_typeface, static_cast<size_t> (res::ZavuVud_typefaceSize), false);
    juce::Font font (juce::Typeface::Ptr (new juce::CustomTypeface (stream)));
    font.setHeight (44.0f);
    font.setHorizontalScale (1.2f);
    return font;
}
} // namespace zyp
