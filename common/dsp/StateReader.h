#pragma once

// The reader of a saved state as hosts hand it back: JUCE's binary XML block
// (the magic number 0x21324356 and the text's length, both 32-bit
// little-endian, then the UTF-8 text of one XML element, then a zero byte),
// holding the one element a meter writes:
//
//     <?xml version="1.0" encoding="UTF-8"?> <ZYPTARSENsettings hold="0.0" ... size="0"/>
//
// The bytes come from outside (a project file, a preset someone sent), so
// nothing else sees them until the strict XML reader (StrictXml.h) has
// checked every one of them: one element with its attributes, ended by "/>"
// or by an end tag after white space only. Any other construct (comments,
// processing instructions, a document type, child elements, text) means that
// the block is not a meter's state.
//
// Plain C++ without JUCE, so that it can be tested and fuzzed on its own.

#include "StrictXml.h"

#include <optional>
#include <string_view>

namespace zyp::state
{
using Attribute = xml::Attribute;
using Element = xml::Element; // without children

// The XML text of a binary block: the bytes after the 8-byte header, as many
// as the length field gives but no more than the block holds, up to the first
// zero byte (as JUCE has always read them). Empty when the block is too short,
// the magic number differs or the length is not positive as a 32-bit signed
// number.
std::string_view binaryBlockText (const void* data, int sizeInBytes) noexcept;

// The one element of an XML text of the shape above; nothing for any other text.
std::optional<Element> parseElement (std::string_view xml);

// Both steps.
std::optional<Element> readBinaryBlock (const void* data, int sizeInBytes);
} // namespace zyp::state
