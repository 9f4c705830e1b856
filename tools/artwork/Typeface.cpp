/*
 * Converts an outline font file into a JUCE CustomTypeface stream that covers codes 1 to 0xff.
 * buildSignatureTypeface wraps the font in SourceFont and finds a glyph for every code that
 * coverageOf marks as outline. A glyph is taken from the font directly, built from three dots for
 * the ellipsis code, or composed from a base letter and an accent. If any are missing, the build
 * fails and lists them. Otherwise all outlines are scaled by one factor, raised, checked for cubic
 * curves and serialised. writeSignatureTypeface reads the font from a fixed system path, runs the
 * build, and writes the stream and a licence text into the given directory.
 */
#include "Typeface.h"

#include <cstdio>

namespace zyp::art
{
namespace
{
constexpr const char* typefaceName = "Zavu Vud";
// The ascent passed to setCharacteristics. The default character, a space, is what the typeface
// substitutes for codes it lacks.
constexpr float ascent = 0.8f;
constexpr juce::juce_wchar defaultCharacter = 0x20;
constexpr float maximumAdvance = 0.86f; // every advance stays below 0.87 of the height

// Proportions of the hand in units of the font height: capitals half the
// height, the baseline raised so that capitals and descenders both stay
// inside a signature box a little lower than the font.
constexpr float capitalHeight = 0.5f;
// Subtracted from y after scaling. Since y grows downwards, every glyph moves up by 0.13 of the
// font height.
constexpr float baselineRaise = 0.13f;

constexpr const char* fontFile = "/usr/share/fonts/truetype/kristi/Kristi.ttf";
constexpr const char* licenceFile = "/usr/share/doc/fonts-kristi/copyright";

// The Windows code page puts the horizontal ellipsis at 0x85.
constexpr juce::juce_wchar ellipsisCode = 0x85;
constexpr juce::juce_wchar unicodeEllipsis = 0x2026;

struct Glyph
{
    juce::Path outline;
    // Stays 0 when the font gives no single glyph for a code.
    float advance = 0.0f;
};

class SourceFont
{
public:
    explicit SourceFont (juce::Typeface::Ptr f) : font (std::move (f))
    {
        // A code the font cannot have gives its fallback glyph; a glyph equal
        // to it is missing.
        notdef = load (0xfffe).outline;
    }

    // Lays out a one-character string and accepts the result only if it is one glyph with its
    // start and end offsets. The end offset is then the advance, because the line starts at 0. Any
    // other result returns an empty glyph.
    Glyph load (juce::juce_wchar c) const
    {
        Glyph glyph;
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);

        if (glyphs.size() == 1 && offsets.size() == 2)
        {
            glyph.advance = offsets[1];
            font->getOutlineForGlyph (glyphs[0], glyph.outline);
        }

        return glyph;
    }

    // A code counts as present only if its outline is non-empty and differs from the fallback
    // glyph. A blank glyph such as a space therefore counts as absent.
    bool has (juce::juce_wchar c) const
    {
        const auto outline = load (c).outline;
        return ! outline.isEmpty() && ! (outline == notdef);
    }

private:
    juce::Typeface::Ptr font;
    juce::Path notdef;
};

// Latin-1 letters with an accent, as base letter and spacing accent (a mark
// below the letter for the cedilla).
struct Composition
{
    juce::juce_wchar code, base, accent;
};

constexpr juce::juce_wchar grave = 0x60, acute = 0xb4, circumflex = 0x5e, tilde = 0x7e, diaeresis = 0xa8, ring = 0xb0, cedilla = 0xb8;

// Used only when the font has no glyph of its own for the code. Entries whose base is 0x131 fall
// back to 'i' if the font lacks that code.
constexpr Composition compositions[] = {
    { 0xc0, 'A', grave }, { 0xc1, 'A', acute }, { 0xc2, 'A', circumflex }, { 0xc3, 'A', tilde }, { 0xc4, 'A', diaeresis },
    { 0xc5, 'A', ring },  { 0xc7, 'C', cedilla }, { 0xc8, 'E', grave }, { 0xc9, 'E', acute }, { 0xca, 'E', circumflex },
    { 0xcb, 'E', diaeresis }, { 0xcc, 'I', grave }, { 0xcd, 'I', acute }, { 0xce, 'I', circumflex }, { 0xcf, 'I', diaeresis },
    { 0xd1, 'N', tilde }, { 0xd2, 'O', grave }, { 0xd3, 'O', acute }, { 0xd4, 'O', circumflex }, { 0xd5, 'O', tilde },
    { 0xd6, 'O', diaeresis }, { 0xd9, 'U', grave }, { 0xda, 'U', acute }, { 0xdb, 'U', circumflex }, { 0xdc, 'U', diaeresis },
    { 0xdd, 'Y', acute }, { 0xe0, 'a', grave }, { 0xe1, 'a', acute }, { 0xe2, 'a', circumflex }, { 0xe3, 'a', tilde },
    { 0xe4, 'a', diaeresis }, { 0xe5, 'a', ring }, { 0xe7, 'c', cedilla }, { 0xe8, 'e', grave }, { 0xe9, 'e', acute },
    { 0xea, 'e', circumflex }, { 0xeb, 'e', diaeresis }, { 0xec, 0x131, grave }, { 0xed, 0x131, acute }, { 0xee, 0x131, circumflex },
    { 0xef, 0x131, diaeresis }, { 0xf1, 'n', tilde }, { 0xf2, 'o', grave }, { 0xf3, 'o', acute }, { 0xf4, 'o', circumflex },
    { 0xf5, 'o', tilde }, { 0xf6, 'o', diaeresis }, { 0xf9, 'u', grave }, { 0xfa, 'u', acute }, { 0xfb, 'u', circumflex },
    { 0xfc, 'u', diaeresis }, { 0xfd, 'y', acute }, { 0xff, 'y', diaeresis },
};

// Puts an accent over (or, for the cedilla, under) a base glyph.
Glyph compose (const SourceFont& font, juce::juce_wchar base, juce::juce_wchar accent)
{
    // Reads the base as 'i' when the font lacks the 0x131 base. The composed glyph keeps the base
    // letter's advance.
    const auto b = font.has (base) ? font.load (base) : font.load (base == 0x131 ? 'i' : base);
    const auto a = font.load (accent);
    const auto baseBox = b.outline.getBounds();
    const auto accentBox = a.outline.getBounds();
    const float gap = baseBox.getHeight() * 0.06f;

    // An accent above sits a gap of 6% of the base height above the base. A cedilla's top is
    // placed the same gap above the base's bottom, so it overlaps the letter. For example, with a
    // base spanning y -70..0 and an accent spanning -80..-60: the gap is 4.2, dy is -14.2, and the
    // accent ends at -94.2..-74.2.
    const float dy = accent == cedilla ? baseBox.getBottom() - accentBox.getY() - gap
                                       : baseBox.getY() - gap - accentBox.getBottom();
    Glyph glyph = b;
    glyph.outline.addPath (a.outline, juce::AffineTransform::translation (baseBox.getCentreX() - accentBox.getCentreX(), dy));
    return glyph;
}

Glyph threeDots (const SourceFont& font)
{
    const auto dot = font.load ('.');
    Glyph glyph;
    // The dots are set at 85% of the dot's advance. For example, a dot advance of 0.3 gives a step
    // of 0.255 and a total advance of 0.81.
    const float step = dot.advance * 0.85f;

    for (int i = 0; i < 3; ++i)
        glyph.outline.addPath (dot.outline, juce::AffineTransform::translation (step * static_cast<float> (i), 0.0f));

    glyph.advance = dot.advance + step * 2.0f;
    return glyph;
}

// The glyph of a covered code, from the font or composed from its glyphs.
bool glyphFor (const SourceFont& font, juce::juce_wchar code, Glyph& glyph)
{
    // For the ellipsis code, the Unicode ellipsis is looked up in the font first. The dots are
    // built only if that lookup fails.
    const juce::juce_wchar unicode = code == ellipsisCode ? unicodeEllipsis : code;

    if (font.has (unicode))
    {
        glyph = font.load (unicode);
        return true;
    }

    if (code == ellipsisCode)
    {
        glyph = threeDots (font);
        return true;
    }

    for (const auto& c : compositions)
        if (c.code == code && (font.has (c.base) || (c.base == 0x131 && font.has ('i'))) && font.has (c.accent))
        {
            glyph = compose (font, c.base, c.accent);
            return true;
        }

    return false;
}

// The stored outlines may hold only lines and quadratic curves.
bool hasOnlyQuadratics (const juce::Path& path)
{
    for (juce::Path::Iterator i (path); i.next();)
        if (i.elementType == juce::Path::Iterator::cubicTo)
            return false;

    return true;
}
} // namespace

Coverage coverageOf (int code) noexcept
{
    // 0xa0 through 0xff are covered except 0xad, which gets no glyph. Of 0x80 to 0x9f, only the
    // ellipsis code is covered.
    if ((code >= 0x21 && code <= 0x7e) || code == ellipsisCode || (code >= 0xa1 && code <= 0xac) || (code >= 0xae && code <= 0xff))
        return Coverage::outline;

    // Tab through carriage return, space and 0xa0 get the space's advance but no outline.
    if ((code >= 0x09 && code <= 0x0d) || code == 0x20 || code == 0xa0)
        return Coverage::advanceOnly;

    return Coverage::none;
}

juce::MemoryBlock buildSignatureTypeface (const void* fontData, size_t fontSize, juce::String& error)
{
    auto source = juce::Typeface::createSystemTypefaceFor (fontData, fontSize);

    if (source == nullptr)
    {
        error = "the font cannot be read";
        return {};
    }

    const SourceFont font (source);
    // Index 0 is never filled; every glyph loop starts at code 1.
    Glyph glyphs[256];
    juce::String missing;

    // Checks every outline code before stopping, so the error lists all missing codes at once.
    for (int code = 1; code <= 0xff; ++code)
        if (coverageOf (code) == Coverage::outline && ! glyphFor (font, static_cast<juce::juce_wchar> (code), glyphs[code]))
            missing << juce::String::toHexString (code) << " ";

    if (missing.isNotEmpty())
    {
        error = "the font lacks the glyphs " + missing.trim();
        return {};
    }

    // Scale the hand to its capital height, narrower if an advance would
    // reach the limit, and raise the baseline.
    const float sourceCapitals = font.load ('H').outline.getBounds().getHeight();
    float widest = 0.0f;
    for (int code = 1; code <= 0xff; ++code)
        widest = juce::jmax (widest, glyphs[code].advance);

    // Uses whichever scale is smaller. For example, with capitals of 0.6 and a widest advance of
    // 1.2: the capital scale is 0.833 and the advance scale 0.717. The result is 0.717, so
    // capitals come out at 0.43 rather than 0.5.
    const float scale = juce::jmin (capitalHeight / sourceCapitals, maximumAdvance / widest);
    const auto placement = juce::AffineTransform::scale (scale).translated (0.0f, -baselineRaise);
    // Taken even though the space has no outline, because load does not check for one.
    const float space = font.load (' ').advance * scale;

    juce::CustomTypeface typeface;
    typeface.setCharacteristics (typefaceName, ascent, false, false, defaultCharacter);

    // Every code from 1 to 0xff is added. Codes with no coverage get an empty outline and a zero
    // advance.
    for (int code = 1; code <= 0xff; ++code)
    {
        const auto coverage = coverageOf (code);
        juce::Path outline;
        float advance = 0.0f;

        if (coverage == Coverage::outline)
        {
            outline = glyphs[code].outline;
            outline.applyTransform (placement);
            advance = glyphs[code].advance * scale;

            // Scaling does not change curve types, so this check matches the source outline. The
            // first glyph with a cubic curve aborts the whole build.
            if (! hasOnlyQuadratics (outline))
            {
                error = "the glyph " + juce::String::toHexString (code) + " has cubic curves";
                return {};
            }
        }
        else if (coverage == Coverage::advanceOnly)
        {
            advance = space;
        }

        typeface.addGlyph (static_cast<juce::juce_wchar> (code), outline, advance);
    }

    juce::MemoryOutputStream out;
    typeface.writeToStream (out);
    std::printf ("signature typeface: scale %.4f, capitals %.3f, widest advance %.3f, space %.3f\n", scale,
                 sourceCapitals * scale, widest * scale, space);
    return out.getMemoryBlock();
}

bool writeSignatureTypeface (const juce::File& dir)
{
    juce::MemoryBlock fontData;

    // A missing font file means nothing is written.
    if (! juce::File (fontFile).loadFileAsData (fontData))
    {
        std::fprintf (stderr, "zyp_artwork: missing %s (install fonts-kristi)\n", fontFile);
        return false;
    }

    juce::String error;
    const auto stream = buildSignatureTypeface (fontData.getData(), fontData.getSize(), error);

    if (stream.isEmpty())
    {
        std::fprintf (stderr, "zyp_artwork: signature typeface: %s\n", error.toRawUTF8());
        return false;
    }

    // The licence travels with the converted font: a note on where it comes
    // from, then the font's copyright and licence text as Debian ships them.
    const auto licence = juce::File (licenceFile).loadFileAsString();
    const juce::String note = "The signature typeface \"Zavu Vud\" (ZavuVud.typeface) is the Kristi font by\n"
                              "Birgit Pulk, converted to JUCE's custom-typeface format by tools/artwork\n"
                              "(scaled, with accented letters composed where the font has none). It is\n"
                              "licensed under the SIL Open Font License 1.1, reproduced below.\n\n";

    // The result is not checked here; a directory that cannot be created shows up as a failed
    // write below.
    dir.createDirectory();
    const auto file = dir.getChildFile ("ZavuVud.typeface");

    // The checks run left to right and stop at the first failure. An empty licence therefore
    // writes nothing. A failed licence write leaves the typeface file already written.
    if (licence.isEmpty() || ! file.replaceWithData (stream.getData(), stream.getSize())
        || ! dir.getChildFile ("ZavuVud-LICENSE.txt").replaceWithText (note + licence))
    {
        std::fprintf (stderr, "zyp_artwork: cannot write the signature typeface into %s\n", dir.getFullPathName().toRawUTF8());
        return false;
    }

    std::printf ("%-20s %7d bytes\n", "ZavuVud.typeface", static_cast<int> (stream.getSize()));
    return true;
}
} // namespace zyp::art
