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
} // namespace
