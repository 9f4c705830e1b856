// The signature typeface "Zavu Vud" as stored: a zlib stream of JUCE's
// custom-typeface serialisation with exactly the listed fields and coverage,
// which JUCE reads back into a font of the expected widths.

#include "PictureProbe.h"
#include "SignatureFont.h"
#include "ZypResources.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace zyp;

// Inflates the whole embedded resource into one block. Both streams are made with their ownership
// flags false, so neither deletes what it wraps. The zlibFormat flag expects a zlib header, not a
// gzip one. A length of -1 copies until the decompressor runs dry.
juce::MemoryBlock inflated()
{
    juce::MemoryInputStream compressed (res::ZavuVud_typeface, static_cast<size_t> (res::ZavuVud_typefaceSize), false);
    juce::GZIPDecompressorInputStream zlib (&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryBlock data;
    juce::MemoryOutputStream out (data, false);
    out.writeFromInputStream (zlib, -1);
    out.flush();
    return data;
}

// One glyph record as stored.
struct StoredGlyph
{
    int code = 0;
    float advance = 0.0f;
    int moves = 0, lines = 0, quadratics = 0, closes = 0;
    bool wellFormed = false; // 'n' winding, only m l q c elements, ended by 'e'
};

struct StoredTypeface
{
    juce::String name;
    // -1 differs from the expected 0, so a field that was never read cannot pass as zero.
    int bold = -1, italic = -1;
    float ascent = 0.0f;
    int defaultCharacter = 0;
    int glyphCount = 0;
    std::vector<StoredGlyph> glyphs;
    int kerningPairs = -1;
    // True only when no byte is left after the kerning-pair count, so any trailing data fails the
    // test.
    bool endsAfterKerningCount = false;
};

// Reads the serialisation field by field (little-endian), without JUCE's
// reader, so that a field JUCE would tolerate still shows up here.
StoredTypeface parse (const juce::MemoryBlock& block)
{
    juce::MemoryInputStream in (block, false);
    StoredTypeface t;
    t.name = in.readString();
    t.bold = in.readByte();
    t.italic = in.readByte();
    t.ascent = in.readFloat();
    // readShort is signed; going through uint16 keeps high codes positive, e.g. stored 0xffff
    // becomes 65535, not -1.
    t.defaultCharacter = static_cast<juce::uint16> (in.readShort());
    t.glyphCount = in.readInt();

    // Stops at glyphCount or when the stream runs out, so a short stream yields fewer records,
    // which the size assertion later catches.
    for (int i = 0; i < t.glyphCount && ! in.isExhausted(); ++i)
    {
        StoredGlyph g;
        g.code = static_cast<juce::uint16> (in.readShort());
        g.advance = in.readFloat();
        const auto winding = in.readByte();
        bool ended = false, unknown = false;

        // An unknown tag stops the glyph, since its operand size cannot be known. Later records
        // are then read from misaligned bytes and fail the wellFormed or code checks.
        while (! ended && ! unknown && ! in.isExhausted())
        {
            switch (in.readByte())
            {
                case 'm': in.readFloat(); in.readFloat(); ++g.moves; break;
                case 'l': in.readFloat(); in.readFloat(); ++g.lines; break;
                // A quadratic carries a control point and an end point: four floats.
                case 'q': for (int k = 0; k < 4; ++k) in.readFloat(); ++g.quadratics; break;
                case 'c': ++g.closes; break;
                case 'e': ended = true; break;
                default: unknown = true; break;
            }
        }

        g.wellFormed = winding == 'n' && ended && ! unknown;
        t.glyphs.push_back (g);
    }

    // The kerning count lines up only if every glyph ended exactly at its 'e'.
    t.kerningPairs = in.readInt();
    t.endsAfterKerningCount = in.isExhausted();
    return t;
}

enum class Coverage
{
    outline,
    advanceOnly,
    none
};

// Decides what each code must store. The outline ranges hold 94 + 1 + 12 + 82 = 189 codes. The
// tab-to-CR range, space and 0xa0 get width only. Everything else, e.g. 0x7f, 0xad or 0x90, gets
// neither.
Coverage expectedCoverage (int code)
{
    if ((code >= 0x21 && code <= 0x7e) || code == 0x85 || (code >= 0xa1 && code <= 0xac) || (code >= 0xae && code <= 0xff))
        return Coverage::outline;
    if ((code >= 0x09 && code <= 0x0d) || code == 0x20 || code == 0xa0)
        return Coverage::advanceOnly;
    return Coverage::none;
}

TEST (SignatureTypeface, IsAZlibStreamWithTheDefaultHeader)
{
    ASSERT_GT (res::ZavuVud_typefaceSize, 6);
    const auto* bytes = reinterpret_cast<const juce::uint8*> (res::ZavuVud_typeface);
    EXPECT_EQ (0x78, bytes[0]);
    EXPECT_EQ (0x9c, bytes[1]);
    // The inflated data must be larger than the stored bytes, so the resource really inflates.
    EXPECT_GT (inflated().getSize(), static_cast<size_t> (res::ZavuVud_typefaceSize));
}

TEST (SignatureTypeface, CarriesTheListedFields)
{
    const auto t = parse (inflated());
    EXPECT_EQ (juce::String ("Zavu Vud"), t.name);
    EXPECT_EQ (0, t.bold);
    EXPECT_EQ (0, t.italic);
    // An exact float compare holds because the value is read back bit for bit.
    EXPECT_EQ (0.8f, t.ascent);
    EXPECT_EQ (0x20, t.defaultCharacter);
    // 255 records are codes 0x01 to 0xff, with nothing stored for code 0.
    EXPECT_EQ (255, t.glyphCount);
    EXPECT_EQ (0, t.kerningPairs);
    EXPECT_TRUE (t.endsAfterKerningCount) << "nothing may follow the kerning-pair count";
}

TEST (SignatureTypeface, CoversExactlyTheListedCodesInOrderWithQuadraticOutlines)
{
    const auto t = parse (inflated());
    ASSERT_EQ (255u, t.glyphs.size());
    int outlines = 0;

    for (size_t i = 0; i < t.glyphs.size(); ++i)
    {
        const auto& g = t.glyphs[i];
        // Record i must hold code i + 1: index 0 is 0x01 and index 254 is 0xff.
        const int code = static_cast<int> (i) + 1;
        ASSERT_EQ (code, g.code) << "codes 0x01 to 0xFF in ascending order";
        EXPECT_TRUE (g.wellFormed) << "glyph " << code;
        EXPECT_LT (g.advance, 0.87f) << "glyph " << code;
        const int elements = g.moves + g.lines + g.quadratics + g.closes;

        switch (expectedCoverage (code))
        {
            case Coverage::outline:
                EXPECT_GT (g.moves, 0) << "glyph " << code << " needs an outline";
                EXPECT_GT (g.advance, 0.0f) << "glyph " << code;
                ++outlines;
                break;
            case Coverage::advanceOnly:
                EXPECT_EQ (0, elements) << "glyph " << code;
                EXPECT_GT (g.advance, 0.0f) << "glyph " << code;
                break;
            case Coverage::none:
                EXPECT_EQ (0, elements) << "glyph " << code;
                EXPECT_EQ (0.0f, g.advance) << "glyph " << code;
                break;
        }
    }

    // Matches the 189 outline codes counted in expectedCoverage.
    EXPECT_EQ (189, outlines);
}

TEST (SignatureTypeface, ParsesInJuceAndDrawsEveryCoveredGlyph)
{
    juce::MemoryInputStream stream (res::ZavuVud_typeface, static_cast<size_t> (res::ZavuVud_typefaceSize), false);
    // JUCE's own reader takes the compressed stream directly, so this checks that JUCE agrees with
    // parse.
    juce::CustomTypeface typeface (stream);
    EXPECT_EQ (juce::String ("Zavu Vud"), typeface.getName());
    EXPECT_FLOAT_EQ (0.8f, typeface.getAscent());

    for (int code = 1; code <= 0xff; ++code)
    {
        juce::Path outline;
        typeface.getOutlineForGlyph (code, outline);
        // A glyph must draw exactly when its code is listed as an outline; width-only and empty
        // codes must stay blank.
        EXPECT_EQ (expectedCoverage (code) == Coverage::outline, ! outline.isEmpty()) << "glyph " << code;
    }
}

TEST (SignatureTypeface, SignatureIsAsWideAsItsAdvancesAtTheBoxFont)
{
    const auto t = parse (inflated());
    const auto font = signatureFont();

    // Plain ASCII, Latin-1 letters and the Windows ellipsis code.
    const juce::String signatures[] = {
        "Kick In",
        "Snare (Top) & OH #2",
        juce::String (juce::CharPointer_UTF8 ("Ch\xc3\xa9 & Stra\xc3\x9f" "e: \xc3\x85ngstr\xc3\xb6m \xc2\xbd")),
        juce::String::charToString (0x85) + "Lead Vox" + juce::String::charToString (0x85),
    };

    for (const auto& text : signatures)
    {
        double advances = 0.0;
        // getAndAdvance decodes UTF-8, so a two-byte é counts as the single code 0xe9.
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = static_cast<int> (p.getAndAdvance());
            ASSERT_TRUE (c >= 1 && c <= 0xff && expectedCoverage (c) != Coverage::none) << "covered characters only";
            // The glyph for code c sits at index c - 1, as the coverage test established.
            advances += t.glyphs[static_cast<size_t> (c - 1)].advance;
        }

        // The summed advances, scaled by 44 and 1.2, must equal JUCE's measured width within
        // 0.001. This leaves no room for kerning or extra spacing.
        EXPECT_NEAR (advances * 44.0 * 1.2, font.getStringWidthFloat (text), 1.0e-3) << text;
    }
}

TEST (SignatureTypeface, WritesALegibleSignatureInsideTheBox)
{
    // A signature drawn as the box draws it at rest: its ink stays inside the
    // box's rows, and the rendering is written out for review.
    const auto font = signatureFont();
    // The box's size, cleared to transparent before it is filled.
    juce::Image box (juce::Image::ARGB, 506, 39, true);
    {
        juce::Graphics g (box);
        g.fillAll (juce::Colour (0xffe8dfc6));
        g.setFont (font);
        g.setColour (juce::Colour (4, 45, 85).withAlpha (static_cast<juce::uint8> (205)));
        // One line only. JUCE may squeeze the text to 70% of its width before cutting it short.
        g.drawFittedText ("Lead Vocal - Take 3, Bridge (Ana & Joe)", 0, 0, 506, 39, juce::Justification::centred, 1, 0.7f);
    }

    int inkedRows = 0, inkedColumns = 0;
    // A row counts as inked when any pixel is darker than luminance 120; the inner loop stops at
    // the first one.
    for (int y = 0; y < box.getHeight(); ++y)
    {
        bool any = false;
        for (int x = 0; x < box.getWidth() && ! any; ++x)
            any = test::luminance (box.getPixelAt (x, y)) < 120.0f;
        inkedRows += any ? 1 : 0;
    }
    for (int x = 0; x < box.getWidth(); ++x)
    {
        bool any = false;
        for (int y = 0; y < box.getHeight() && ! any; ++y)
            any = test::luminance (box.getPixelAt (x, y)) < 120.0f;
        inkedColumns += any ? 1 : 0;
    }

    EXPECT_GT (inkedRows, 18) << "capitals and descenders";
    EXPECT_GT (inkedColumns, 200);

    // Ink in row 0 means a tall letter reached past the box's top.
    int clippedAtTop = 0;
    for (int x = 0; x < box.getWidth(); ++x)
        clippedAtTop += test::luminance (box.getPixelAt (x, 0)) < 120.0f ? 1 : 0;
    EXPECT_EQ (0, clippedAtTop) << "tall letters fit under the box's top";

    // The rendering goes to the artwork output folder, and a failed write fails the test.
    EXPECT_TRUE (test::writePng (box, test::outputDirectory ("artwork").getChildFile ("signature.png")));
}
} // namespace
