#pragma once

// A strict reader of the XML text that reaches the meters from outside (a
// saved state, the Standalone's settings file). Nothing else sees such text
// until this reader has checked every byte of it: the whole text must be
// valid UTF-8, and the XML is read by a small grammar in one pass with no
// backtracking: white space, an optional XML declaration, one element with
// its attributes (each name once, its value in double or single quotes, with
// the five named entities and decimal or hexadecimal character references),
// ended by "/>" or by its own end tag, with child elements of the same shape
// and white space between them when the grammar allows children, and white
// space to the end. Any other construct (comments, processing instructions,
// a document type, text, CDATA) means that the text is not one we read.
//
// Text that passes is also read by JUCE's own XML parser as the same tree
// (when the grammar limits character references as JUCE reads them), and no
// deeper than the grammar allows, so that JUCE's recursion stays shallow.
//
// Plain C++ without JUCE, so that it can be tested and fuzzed on its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyp::xml
{
struct Attribute
{
    std::string name;
    // Entities and character references decoded: valid UTF-8 without zero
    // bytes, but for references that the grammar takes as JUCE writes them
    // (a surrogate, a code point beyond U+10FFFF), which are in the bytes
    // that JUCE's strings hold for them.
    std::string value;
};

struct Element
{
    std::string tag;
    std::vector<Attribute> attributes; // in the order written, each name once
    std::vector<Element> children;     // in the order written

    // The value of an attribute, nullptr when the element has none of that name.
    const std::string* find (std::string_view name) const noexcept;
};

// What a text may hold beyond the one element.
struct Grammar
{
    // Levels of elements: 1 is one element without children.
    int maxDepth = 1;

    // The most digits a character reference may have, hexadecimal and
    // decimal; 0 for any number (leading zeros included). JUCE's parser
    // reads a reference of more than 8 hexadecimal or 12 decimal digits as
    // something else.
    int maxHexDigits = 0;
    int maxDecimalDigits = 0;

    // The code points a character reference may name: Unicode's scalar
    // values (no surrogate, nothing beyond U+10FFFF), or every one that
    // JUCE writes as a reference and reads back as the same one.
    enum class References
    {
        unicode,
        asJuceWritesThem
    };
    References references = References::unicode;
};

// The most a reference that JUCE writes may name. JUCE's strings decode
// UTF-8 leniently (a lone surrogate, a lead byte of five or more bits of
// value), and its writer turns every code point they decode, none higher
// than this, into a decimal reference; its reader turns each of these back
// into the same bytes. A reference beyond it (or to 0) is read back as
// bytes of another code point, or of none.
constexpr std::uint32_t maxJuceCodePoint = 0x3fffff;

// The grammar under which JUCE's own parser reads a text the way this
// reader does, at most the given levels deep: with every reference that
// JUCE writes.
constexpr Grammar asJuceReadsIt (int maxDepth) noexcept
{
    return { maxDepth, 8, 12, Grammar::References::asJuceWritesThem };
}

// The one (outer) element of a text of the shape above; nothing for any
// other text. Linear in the text's length.
std::optional<Element> parseDocument (std::string_view text, const Grammar& grammar = {});
} // namespace zyp::xml
