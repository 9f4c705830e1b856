/*
 * Checks the reader for a meter's saved state. parseElement accepts one element with attributes
 * and no content, optionally after an XML declaration and with whitespace around it, and gives an
 * empty optional for any other text. Attribute values come back decoded and in written order, and
 * find looks them up by exact name. UTF-8 validity is tested through isValidUtf8 and again inside
 * element text. binaryBlockText takes a framed block that stateBlock builds and yields the text
 * view that the element is parsed from, and readBinaryBlock is checked on whole and cut blocks.
 */
#include "StateReader.h"
#include "TestSupport.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace zyp::state;

namespace
{
using Attributes = std::vector<std::pair<std::string, std::string>>;

// Flattens the attributes into name/value pairs in their stored order, so one EXPECT_EQ compares a
// whole element and also checks the order.
Attributes attributesOf (const Element& e)
{
    Attributes result;
    for (const auto& a : e.attributes)
        result.emplace_back (a.name, a.value);
    return result;
}

using zyp::test::stateBlock;

// The size is cast to int because binaryBlockText takes an int length.
std::string_view textOf (const std::string& b) { return binaryBlockText (b.data(), (int) b.size()); }

// An element on the same line as the declaration, with an escaped ampersand in signature, so that
// decoding is checked inside a realistic state.
constexpr const char* juceState = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZYPTARSENsettings hold=\"0.0\" LRMS=\"1.0\" "
                                  "trim=\"0.8125\" active=\"1.0\" signature=\"A &amp; B\" latency=\"0.123\" size=\"1\"/>";
} // namespace

TEST (StateReader, ReadsTheElementAsJuceWritesIt)
{
    const auto e = parseElement (juceState);
    ASSERT_TRUE (e.has_value());
    EXPECT_EQ (e->tag, "ZYPTARSENsettings");
    EXPECT_EQ (attributesOf (*e), (Attributes { { "hold", "0.0" }, { "LRMS", "1.0" }, { "trim", "0.8125" }, { "active", "1.0" },
                                                { "signature", "A & B" }, { "latency", "0.123" }, { "size", "1" } }));
    // find gives a pointer to the decoded value. The next check shows that a name differing only
    // in letter case gives nullptr, so lookup is case-sensitive.
    EXPECT_EQ (*e->find ("signature"), "A & B");
    EXPECT_EQ (e->find ("Signature"), nullptr);
}

// What XML allows in this shape, as other writers (and older JUCE versions,
// with line breaks after the declaration) put it.
TEST (StateReader, AcceptsTheSameElementInOtherWellFormedSpellings)
{
    struct Case
    {
        const char* xml;
        Attributes attributes;
    };
    // Each spelling is paired with the attributes it must yield. The spellings include single or
    // double quotes, whitespace inside the tag and around '=', an end tag after whitespace-only
    // content, and a '>' or a raw line break kept inside a value.
    const Case cases[] = {
        { "<a/>", {} },
        { "<a x=\"1\"/>", { { "x", "1" } } },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<a x=\"1\"/>\r\n", { { "x", "1" } } },
        { " \t\n<a\n x = '1'\ty=\"it's\" />\n", { { "x", "1" }, { "y", "it's" } } },
        { "<a x='say \"hi\"'/>", { { "x", "say \"hi\"" } } },
        { "<a x=\"1\"></a>", { { "x", "1" } } },
        { "<a x=\"1\">\r\n  </a >", { { "x", "1" } } },
        { "<_a.b-c:d x=\"\"/>", { { "x", "" } } },
        { "<a x=\"one > two\"/>", { { "x", "one > two" } } },
        { "<a x=\"line\nbreak\"/>", { { "x", "line\nbreak" } } },
        { "<a x=\"\xc3\xa9\xe2\x80\x93\xf0\x9f\x8e\xb8\"/>", { { "x", "\xc3\xa9\xe2\x80\x93\xf0\x9f\x8e\xb8" } } },
    };
    for (const auto& c : cases)
    {
        const auto e = parseElement (c.xml);
        // ASSERT ends the test at the first case that fails to parse, because the next line
        // dereferences the optional; the streamed text names the case.
        ASSERT_TRUE (e.has_value()) << c.xml;
        EXPECT_EQ (attributesOf (*e), c.attributes) << c.xml;
    }
}

// Every other text is not a meter's state, whatever JUCE's own parser once
// made of it (the first case hung it for good).
TEST (StateReader, RejectsEveryOtherShape)
{
    // Kept as std::string so that cases with an embedded zero byte keep their full length. A const
    // char* would end such a case at the zero, and the parser would never see the bytes after it.
    const std::string cases[] = {
        // Processing instructions anywhere but the declaration at the start.
        "<a><?x?>x",
        "<a><?x?></a>",
        "<a x=\"1\"/><?x?>",
        "<?x?><a/>",
        "<?xml?><a/>",
        "<?xml-stylesheet x?><a/>",
        "<?xml version=\"1.0\"<a/>",
        "<?xml version=\"1.0\"",
        "<a/><?xml version=\"1.0\"?>",
        // Other constructs and content.
        "<!-- note --><a/>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a x=\"&e;\"/>",
        "<a>text</a>",
        "<a><b/></a>",
        "<a><![CDATA[x]]></a>",
        "<a/><a/>",
        "<a/>junk",
        // Broken element syntax.
        "",
        "   ",
        "a",
        "<",
        "<a",
        "<a x=\"1\"",
        "<a x=\"1\"/",
        "<a x=\"1\">",
        "<a></b>",
        "<a></A>",
        "<a x=\"1\"y=\"2\"/>",
        "<a x=\"1\" x=\"2\"/>",
        "<a x y=\"1\"/>",
        "<a x=1/>",
        "<a x=\"1'/>",
        "<a x=\"<\"/>",
        "<1a/>",
        "< a/>",
        "<\xc3\xa9/>",
        "<a \xc3\xa9=\"1\"/>",
        // Control characters are only ever written as references.
        std::string ("<a x=\"\x01\"/>"),
        std::string ("<a x=\"1\"/>\x7f"),
        std::string ("<a x=\"a\0b\"/>", 13),
        std::string ("<a/>\0", 5),
        // References that are none, or that name no character we can keep.
        "<a x=\"&\"/>",
        "<a x=\"&amp\"/>",
        "<a x=\"&AMP;\"/>",
        "<a x=\"&nbsp;\"/>",
        "<s x=\"&#x",
        "<s>&#x",
        "<a x=\"&#;\"/>",
        "<a x=\"&#x;\"/>",
        "<a x=\"&#X41;\"/>",
        "<a x=\"&#xG;\"/>",
        "<a x=\"&#12a;\"/>",
        "<a x=\"&# 65;\"/>",
        "<a x=\"&#0;\"/>",
        "<a x=\"&#x0000;\"/>",
        "<a x=\"&#xD800;\"/>",
        "<a x=\"&#57343;\"/>",
        "<a x=\"&#x110000;\"/>",
        "<a x=\"&#99999999999999999999999;\"/>",
    };
    // Every case must give an empty optional. The quotes around the printed case make empty and
    // whitespace-only texts visible in a failure.
    for (const auto& c : cases)
        EXPECT_FALSE (parseElement (c).has_value()) << '"' << c << '"';
}

TEST (StateReader, DecodesEntitiesAndCharacterReferences)
{
    struct Case
    {
        const char* written;
        const char* decoded;
    };
    // References decode to their UTF-8 bytes. Hex digits may be in either case and leading zeros
    // are allowed. A decoded '&' is not decoded again: "&amp;amp;" becomes "&amp;".
    const Case cases[] = {
        { "&amp;&lt;&gt;&quot;&apos;", "&<>\"'" },
        { "&#65;&#x41;", "AA" },
        { "&#x4a;&#x4A;", "JJ" },
        { "&#00000000000000000000065;", "A" },
        { "&#233;", "\xc3\xa9" },
        { "&#8211;", "\xe2\x80\x93" },
        { "&#65279;", "\xef\xbb\xbf" },
        { "&#127928;", "\xf0\x9f\x8e\xb8" },
        { "&#1114111;", "\xf4\x8f\xbf\xbf" },
        { "&#10;&#13;&#9;&#1;", "\n\r\t\x01" },
        { "a&amp;amp;b", "a&amp;b" },
    };
    for (const auto& c : cases)
    {
        // Each written form becomes the value of x in a one-attribute element, so decoding is
        // checked through parseElement itself.
        const auto e = parseElement (std::string ("<a x=\"") + c.written + "\"/>");
        ASSERT_TRUE (e.has_value()) << c.written;
        EXPECT_EQ (*e->find ("x"), c.decoded) << c.written;
    }
}

TEST (StateReader, Utf8IsCheckedBeforeAnythingElse)
{
    struct Case
    {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        { "", true },
        { "plain", true },
        { "\x7f", true },
        { "\xc2\x80", true },
        { "\xdf\xbf", true },
        { "\xe0\xa0\x80", true },
        { "\xed\x9f\xbf", true },
        { "\xee\x80\x80", true },
        { "\xef\xbf\xbf", true },
        { "\xf0\x90\x80\x80", true },
        { "\xf4\x8f\xbf\xbf", true },
        { "\xcb", false },             // a lead byte at the very end
        { "\xe2\x80", false },         // a sequence cut short
        { "\xf0\x9f\x8e", false },
        { "\x80", false },             // a stray continuation byte
        { "\xc3\x28", false },         // a lead byte without its continuation
        { "\xc0\xaf", false },         // overlong forms
        { "\xc1\xbf", false },
        { "\xe0\x9f\xbf", false },
        { "\xf0\x8f\xbf\xbf", false },
        { "\xed\xa0\x80", false },     // surrogates
        { "\xed\xbf\xbf", false },
        { "\xf4\x90\x80\x80", false }, // beyond U+10FFFF
        { "\xf5\x80\x80\x80", false },
        { "\xf8\x88\x80\x80\x80", false },
        { "\xfe", false },
        { "\xff", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (zyp::text::isValidUtf8 (c.bytes), c.valid) << testing::PrintToString (c.bytes);

        // Anywhere in a state: in a value, in the tag's place, at the end.
        if (! c.valid)
        {
            // Each invalid sequence is placed in three spots: inside a value, after a complete
            // element, and straight after a tag's first letter. parseElement must reject all
            // three.
            for (const auto& xml : { "<a x=\"" + c.bytes + "\"/>", "<a x=\"1\"/>" + c.bytes, "<T" + c.bytes })
                EXPECT_FALSE (parseElement (xml).has_value()) << testing::PrintToString (xml);
        }
    }
}

// The block is read as JUCE has always read it: as much text as the length
// gives and the data hold, up to the first zero byte.
TEST (StateReader, BinaryBlockFraming)
{
    const std::string xml = "<a x=\"1\"/>";
    struct Case
    {
        const char* what;
        std::string block;
        std::string_view text;
    };
    // Drops the block's last byte, which the cases use to take away the zero byte that stateBlock
    // ends a block with.
    const auto withoutZero = [] (std::string b)
    {
        b.pop_back();
        return b;
    };

    // The length field can cut the text, as 4 gives "<a x", or reach past the data, in which case
    // the text runs to the data's end. A zero byte ends the text early. A length of 0, a length
    // with the top bit set, another magic value, or fewer bytes than a header each give an empty
    // view.
    const Case cases[] = {
        { "as written", stateBlock (xml), xml },
        { "without the zero byte", withoutZero (stateBlock (xml)), xml },
        { "length beyond the data", stateBlock (xml, 1000), xml },
        { "length beyond the data, no zero byte", withoutZero (stateBlock (xml, 0x7fffffff)), xml },
        { "length shorter than the text", stateBlock (xml, 4), std::string_view (xml).substr (0, 4) },
        { "zero byte inside the text", stateBlock (std::string ("<a\0 x=\"1\"/>", 11)), "<a" },
        { "length 0", stateBlock (xml, 0), {} },
        { "length negative", stateBlock (xml, 0x80000000), {} },
        { "length all ones", stateBlock (xml, 0xffffffff), {} },
        { "other magic", stateBlock (xml, -1, 0x21324357), {} },
        { "magic byte-swapped", stateBlock (xml, -1, 0x56433221), {} },
        { "header only", withoutZero (stateBlock ("")), {} },
        { "shorter than a header", stateBlock (xml).substr (0, 7), {} },
        { "empty", {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.block), c.text) << c.what;

    // Null data gives an empty view whatever the length, and so does a negative size with good
    // data.
    EXPECT_EQ (binaryBlockText (nullptr, 100), std::string_view());
    const auto good = stateBlock (xml);
    EXPECT_EQ (binaryBlockText (good.data(), -5), std::string_view());
    // A size of 9 leaves one byte of text, so the header takes the first 8 bytes; the 7-byte case
    // above gives nothing.
    EXPECT_EQ (binaryBlockText (good.data(), 9), "<");

    EXPECT_TRUE (readBinaryBlock (good.data(), (int) good.size()).has_value());
    // Dropping two bytes removes the zero byte and the final '>', leaving "<a x=\"1\"/". That text
    // does not parse, so readBinaryBlock gives no value.
    EXPECT_FALSE (readBinaryBlock (good.data(), (int) good.size() - 2).has_value());
}
