#include "StateReader.h"

#include "Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zyp::state
{
namespace
{
    constexpr std::uint32_t magicNumber = 0x21324356;
    constexpr std::uint32_t noCodePoint = 0x110000;

    std::uint32_t littleEndian32 (const unsigned char* b) noexcept
    {
        return (std::uint32_t) b[0] | ((std::uint32_t) b[1] << 8) | ((std::uint32_t) b[2] << 16) | ((std::uint32_t) b[3] << 24);
    }

    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isLetter (char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    // Names are ASCII here: every name the meters write is.
    bool isNameStart (char c) noexcept { return isLetter (c) || c == '_' || c == ':'; }
    bool isNameChar (char c) noexcept { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    int hexDigit (char c) noexcept
    {
        if (isDigit (c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void appendUtf8 (std::string& out, std::uint32_t c)
    {
        if (c < 0x80)
        {
            out += (char) c;
        }
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    // One pass over a text that is valid UTF-8 already: every test of a byte
    // is against ASCII, so a multi-byte character is only ever copied whole.
    class Parser
    {
    public:
        explicit Parser (std::string_view textToRead) noexcept : text (textToRead) {}

        std::optional<Element> element()
        {
            skipSpace();
            if (! skipDeclaration())
                return std::nullopt;

            skipSpace();
            Element e;
            if (! take ('<') || ! name (e.tag))
                return std::nullopt;

            for (;;)
            {
                const bool spaced = skipSpace();

                if (take ('/'))
                {
                    if (! take ('>'))
                        return std::nullopt;
                    break;
                }

                if (take ('>'))
                {
                    skipSpace();
                    std::string endTag;
                    if (! take ('<') || ! take ('/') || ! name (endTag) || endTag != e.tag)
                        return std::nullopt;
                    skipSpace();
                    if (! take ('>'))
                        return std::nullopt;
                    break;
                }

                Attribute a;
                if (! spaced || ! attribute (a))
                    return std::nullopt;

                e.attributes.push_back (std::move (a));
            }

            skipSpace();
            if (pos != text.size() || hasRepeatedName (e))
                return std::nullopt;

            return e;
        }

    private:
        // Sorted, so that no number of attributes costs more than n log n.
        static bool hasRepeatedName (const Element& e)
        {
            std::vector<std::string_view> names;
            names.reserve (e.attributes.size());
            for (const auto& a : e.attributes)
                names.push_back (a.name);

            std::sort (names.begin(), names.end());
            return std::adjacent_find (names.begin(), names.end()) != names.end();
        }

        bool atEnd() const noexcept { return pos >= text.size(); }
        char peek() const noexcept { return atEnd() ? '\0' : text[pos]; }

        bool take (char c) noexcept
        {
            if (atEnd() || text[pos] != c)
                return false;
            ++pos;
            return true;
        }

        bool take (std::string_view s) noexcept
        {
            if (text.substr (pos, s.size()) != s)
                return false;
            pos += s.size();
            return true;
        }

        bool skipSpace() noexcept
        {
            const auto start = pos;
            while (! atEnd() && isSpace (text[pos]))
                ++pos;
            return pos != start;
        }

        // "<?xml" and white space, then anything but angle brackets up to "?>".
        bool skipDeclaration() noexcept
        {
            if (text.substr (pos, 5) != "<?xml" || pos + 5 >= text.size() || ! isSpace (text[pos + 5]))
                return text.substr (pos, 2) != "<?";

            const auto close = text.find_first_of ("<>", pos + 5);
            if (close == std::string_view::npos || text[close] != '>' || text[close - 1] != '?')
                return false;

            pos = close + 1;
            return true;
        }

        bool name (std::string& out)
        {
            if (atEnd() || ! isNameStart (text[pos]))
                return false;

            const auto start = pos;
            while (! atEnd() && isNameChar (text[pos]))
                ++pos;

            out.assign (text.substr (start, pos - start));
            return true;
        }

        bool attribute (Attribute& a)
        {
            if (! name (a.name))
                return false;

            skipSpace();
            if (! take ('='))
                return false;

            skipSpace();
            const char quote = peek();
            if (quote != '"' && quote != '\'')
                return false;

            ++pos;
            for (;;)
            {
                if (atEnd())
                    return false;

                const char c = text[pos++];

                if (c == quote)
                    return true;

                if (c == '<')
                    return false;

                if (c == '&')
                {
                    const auto decoded = reference();
                    if (decoded == noCodePoint)
                        return false;
                    appendUtf8 (a.value, decoded);
                }
                else if ((unsigned char) c < 0x20 && ! isSpace (c))
                {
                    return false; // control characters are written as references
                }
                else
                {
                    a.value += c;
                }
            }
        }

        // After "&": a named entity or a character reference up to ";". The
        // code point, or noCodePoint when it is none we accept.
        std::uint32_t reference() noexcept
        {
            struct Named
            {
                std::string_view text;
                char c;
            };
            static constexpr Named named[] = { { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' } };

            for (const auto& n : named)
                if (take (n.text))
                    return (std::uint32_t) n.c;

            if (! take ('#'))
                return noCodePoint;

            const bool hex = take ('x');
            std::uint32_t value = 0;
            int digits = 0;

            for (; ! atEnd() && text[pos] != ';'; ++pos, ++digits)
            {
                const int d = hex ? hexDigit (text[pos]) : (isDigit (text[pos]) ? text[pos] - '0' : -1);
                if (d < 0)
                    return noCodePoint;

                // Saturates: leading zeros may be many, a value beyond
                // Unicode stays beyond it.
                value = std::min<std::uint32_t> (value * (hex ? 16u : 10u) + (std::uint32_t) d, noCodePoint);
            }

            if (digits == 0 || ! take (';') || value == 0 || ! text::isScalarValue (value))
                return noCodePoint;

            return value;
        }

        std::string_view text;
        std::size_t pos = 0;
    };
} // namespace

const std::string* Element::find (std::string_view name) const noexcept
{
    for (const auto& a : attributes)
        if (a.name == name)
            return &a.value;

    return nullptr;
}

std::string_view binaryBlockText (const void* data, int sizeInBytes) noexcept
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* const bytes = static_cast<const unsigned char*> (data);
    if (littleEndian32 (bytes) != magicNumber)
        return {};

    const auto length = (std::int32_t) littleEndian32 (bytes + 4);
    if (length <= 0)
        return {};

    const auto available = std::min ((std::size_t) length, (std::size_t) sizeInBytes - 8);
    const auto* const text = reinterpret_cast<const char*> (bytes + 8);
    const auto* const zero = static_cast<const char*> (std::memchr (text, 0, available));

    return { text, zero != nullptr ? (std::size_t) (zero - text) : available };
}

std::optional<Element> parseElement (std::string_view xml)
{
    if (! text::isValidUtf8 (xml))
        return std::nullopt;

    return Parser (xml).element();
}

std::optional<Element> readBinaryBlock (const void* data, int sizeInBytes)
{
    const auto text = binaryBlockText (data, sizeInBytes);
    if (text.empty())
        return std::nullopt;

    return parseElement (text);
}

} // namespace zyp::state
