#pragma once

// The font of every meter's signature box: the embedded "Zavu Vud" typeface
// at height 44, stretched horizontally by 1.2. Each call builds its own
// typeface from the embedded bytes; the font keeps it alive.

#include <juce_graphics/juce_graphics.h>

namespace zyp
{
juce::Font signatureFont();
} // namespace zyp
