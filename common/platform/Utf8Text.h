#pragma once

// UTF-8 from outside (a saved state, a settings file) checked before any
// other code reads it as text. JUCE 7's own check (CharPointer_UTF8::
// isValidString) lets overlong forms through, and its strings then copy more
// bytes than they made room for: text that has passed this check is safe
// to hand to juce::String.
//
// Plain C++ without JUCE, so that the readers of outside data can be tested
// and fuzzed on their own.

#include <cstdint>
#include <string_view>

namespace zyp::text
{
// A code point that UTF-8 may carry: up to U+10FFFF, no surrogate.
constexpr bool isScalarValue (std::uint32_t c) noexcept { return c <= 0x10ffff && (c < 0xd800 || c > 0xdfff); }

// True for well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8 (std::string_view bytes) noexcept;
} // namespace zyp::text
