#pragma once

// The signature typeface "Zavu Vud": a handwriting TrueType font turned into
// JUCE's custom-typeface stream (zlib-compressed), with the glyph set the
// signature box needs.

#include <juce_graphics/juce_graphics.h>

namespace zyp::art
{
// Which of the codes 0x01..0xFF carry an outline, an advance only, or nothing.
enum class Coverage
{
    outline,
    advanceOnly,
    none
};

Coverage coverageOf (int code) noexcept;

// Builds the compressed stream from a TrueType font's bytes. On failure the
// result is empty and error says why.
juce::MemoryBlock buildSignatureTypeface (const void* fontData, size_t fontSize, juce::String& error);

// Builds the stream from the Debian package's font and writes it, with the
// font's licence, into the directory.
bool writeSignatureTypeface (const juce::File& dir);
} // namespace zyp::art
