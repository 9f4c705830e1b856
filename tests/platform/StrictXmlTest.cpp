// The strict XML reader with child elements: the tree as written, and the
// grammar's limits (levels, digits of a character reference) as the reader
// of a settings file sets them. The single element of a saved state is
// tested with the state reader.

#include "StrictXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using zyp::xml::asJuceReadsIt;
using zyp::xml::parseDocument;

TEST (StrictXml, ReadsChildrenInTheOrderWritten)
{
    const auto root = parseDocument ("<?xml version=\"1.0\"?>\r\n<r>\n  <a x='&lt;1&#x41;'/>\n  <b>\t<c y=\"2\"></c> </b>\n</r>\n", asJuceReadsIt (3));
    ASSERT_TRUE (root.has_value());
    EXPECT_EQ (root->tag, "r");
    ASSERT_EQ (root->children.size(), 2u);
    EXPECT_EQ (root->children[0].tag, "a");
    ASSERT_NE (root->children[0].find ("x"), nullptr);
    EXPECT_EQ (*root->children[0].find ("x"), "<1A");
    EXPECT_TRUE (root->children[0].children.empty());
    EXPECT_EQ (root->children[1].tag, "b");
    ASSERT_EQ (root->children[1].children.size(), 1u);
    EXPECT_EQ (root->children[1].children[0].tag, "c");
    EXPECT_EQ (*root->children[1].children[0].find ("y"), "2");
}

struct LimitCase
{
    const char* name;
    std::string text;
    bool read;
};

const LimitCase limitCases[] = {
    { "ThreeLevels", "<a><b><c/></b></a>", true },
    { "FourLevels", "<a><b><c><d/></c></b></a>", false },
    { "ThreeLevelsThenASecondChild", "<a><b><c/></b><b/></a>", true },
    { "EndTagOfTheParent", "<a><b></a>", false },
    { "TextBetweenChildren", "<a><b/>x<b/></a>", false },
    { "EightHexadecimalDigits", "<a x=\"&#x00000041;\"/>", true },
    { "NineHexadecimalDigits", "<a x=\"&#x000000041;\"/>", false },
    { "TwelveDecimalDigits", "<a x=\"&#000000000065;\"/>", true },
    { "ThirteenDecimalDigits", "<a x=\"&#0000000000065;\"/>", false },
    { "ControlCharacterInTheDeclaration", "<?xml version=\"1.0\"\x01?><a/>", false },
    { "TwoRootElements", "<a/><a/>", false },
};

class StrictXmlLimits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P (StrictXmlLimits, ReadsWithinTheGrammarOnly)
{
    EXPECT_EQ (parseDocument (GetParam().text, asJuceReadsIt (3)).has_value(), GetParam().read);
}

std::string caseName (const ::testing::TestParamInfo<LimitCase>& c)
{
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P (Texts, StrictXmlLimits, ::testing::ValuesIn (limitCases), caseName);

// A character reference under JUCE's grammar: every one that JUCE writes
// (any code point its strings decode, up to 0x3FFFFF) comes out in the
// bytes that JUCE's strings hold for it; one that JUCE would read back as
// another code point, or as none, is refused. Unicode's grammar (the saved
// state's) takes scalar values only.
struct ReferenceCase
{
    const char* name;
    const char* reference;
    const char* asJuceHoldsIt; // nullptr: refused
    bool unicode;              // taken under Unicode's grammar too
};

const ReferenceCase referenceCases[] = {
    { "Ascii", "&#65;", "A", true },
    { "Astral", "&#128512;", "\xf0\x9f\x98\x80", true },
    { "LastOfUnicode", "&#x10FFFF;", "\xf4\x8f\xbf\xbf", true },
    { "FirstSurrogate", "&#55296;", "\xed\xa0\x80", false },
    { "LastSurrogateInHexadecimal", "&#xdfff;", "\xed\xbf\xbf", false },
    { "BeyondUnicode", "&#1114112;", "\xf4\x90\x80\x80", false },
    { "LeadByteOfFiveBits", "&#2097152;", "\xf8\x80\x80\x80", false },
    { "LastJuceWrites", "&#4194303;", "\xff\xbf\xbf\xbf", false },
    { "FirstJuceReadsAsAnother", "&#4194304;", nullptr, false },
    { "LargestOfTwelveDigits", "&#999999999999;", nullptr, false },
    { "Zero", "&#0;", nullptr, false },
    { "ZeroInHexadecimal", "&#x0;", nullptr, false },
};

class StrictXmlReferences : public ::testing::TestWithParam<ReferenceCase>
{
};

TEST_P (StrictXmlReferences, TakeWhatJuceWritesAndReadsBack)
{
    const auto& c = GetParam();
    const auto text = std::string ("<a x=\"[") + c.reference + "]\"/>";

    const auto asJuce = parseDocument (text, asJuceReadsIt (1));
    ASSERT_EQ (asJuce.has_value(), c.asJuceHoldsIt != nullptr);
    if (asJuce)
    {
        EXPECT_EQ (*asJuce->find ("x"), std::string ("[") + c.asJuceHoldsIt + "]");
    }

    EXPECT_EQ (parseDocument (text).has_value(), c.unicode);
}

std::string referenceName (const ::testing::TestParamInfo<ReferenceCase>& c)
{
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P (References, StrictXmlReferences, ::testing::ValuesIn (referenceCases), referenceName);
} // namespace
