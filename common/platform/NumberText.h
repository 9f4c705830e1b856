#pragma once

// Numbers read from text that comes from outside: a saved state, a settings
// file, a host's parameter text or what the user typed into a label.
//
// The number at the start of a text is read the way the meters have always
// read one (leading white space skipped, then an optional sign, digits with an
// optional decimal point and exponent; "inf" and "nan" as words; whatever
// follows is ignored; no number at all reads as 0), but with the standard
// library's locale-independent conversion on the bounded text: no length of
// digits or size of exponent can overflow anything. A magnitude too large for
// a double reads as an infinity of its sign, one too small as a zero of its sign.
//
// Plain C++ without JUCE, so that the readers of outside data can be tested
// and fuzzed on their own.

#include <string_view>

namespace zyp::text
{
double leadingNumber (std::string_view utf8) noexcept;

// The leading number converted to a float (an infinity where it does not fit).
float leadingFloat (std::string_view utf8) noexcept;
} // namespace zyp::text
