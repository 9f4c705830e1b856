#include "StrictXml.h"

#include "Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace zyp::xml
{
namespace
{
    constexpr std::uint32_t noCodePoint = 0xffffffff;
    // Beyond every code point a reference may name: the value of a longer
    // number stays here.
    constexpr std::uint32_t beyondAny = 0x400000;
    static_assert (beyondAny > maxJuceCodePoint && beyondAny > 0x10ffff);

    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isLetter (char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    // Names are ASCII here: every name the meters and JUCE write is.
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

    // UTF-8 as JUCE's strings write a code point: the standard form for a
    // scalar value, and the same scheme for a surrogate and for code points
    // up to maxJuceCodePoint (four bytes, the lead byte F4 to FF).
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
    // Elements nest no deeper than the grammar allows, so the recursion is
    // bounded.
    class Parser
    {
    public:
        Parser (std::string_view textToRead, const Grammar& g) noexcept : text (textToRead), grammar (g) {}

        std::optional<Element> document()
        {
            skipSpace();
            if (! skipDeclaration())
                return std::nullopt;

            skipSpace();
            Element e;
            if (! element (e, 1))
                return std::nullopt;

            skipSpace();
            if (pos != text.size())
                return std::nullopt;

            return e;
        }

    private:
        // From "<" to the end of the element, at the given level (1 for the
        // outer element).
        bool element (Element& e, int depth)
        {
            std::string_view tag;
            if (! take ('<') || ! name (tag))
                return false;

            e.tag.assign (tag);

            // The names as written (views of the text): each name once,
            // looked up by hash, so that no number of attributes costs more
            // than linear time.
            std::unordered_set<std::string_view> names;

            for (;;)
            {
                const bool spaced = skipSpace();

                if (take ('/'))
                    return take ('>');

                if (take ('>'))
                    return content (e, depth);

                Attribute a;
                std::string_view written;
                if (! spaced || ! attribute (a, written) || ! names.insert (written).second)
                    return false;

                e.attributes.push_back (std::move (a));
            }
        }

        // After an element's start tag: its children, with white space
        // between, and its end tag.
        bool content (Element& e, int depth)
        {
            for (;;)
            {
                skipSpace();

                if (take ("</"))
                {
                    std::string_view endTag;
                    if (! name (endTag) || endTag != e.tag)
                        return false;
                    skipSpace();
                    return take ('>');
                }

                if (depth >= grammar.maxDepth || peek() != '<')
                    return false;

                e.children.emplace_back();
                if (! element (e.children.back(), depth + 1))
                    return false;
            }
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

        // "<?xml" and white space, then anything but angle brackets and
        // control characters (a zero byte would end the text for JUCE) up
        // to "?>".
        bool skipDeclaration() noexcept
        {
            if (text.substr (pos, 5) != "<?xml" || pos + 5 >= text.size() || ! isSpace (text[pos + 5]))
                return text.substr (pos, 2) != "<?";

            for (auto i = pos + 5; i < text.size(); ++i)
            {
                const char c = text[i];
                if (c == '<' || ((unsigned char) c < 0x20 && ! isSpace (c)))
                    return false;

                if (c == '>')
                {
                    if (text[i - 1] != '?')
                        return false;
                    pos = i + 1;
                    return true;
                }
            }

            return false;
        }

        bool name (std::string_view& out) noexcept
        {
            if (atEnd() || ! isNameStart (text[pos]))
                return false;

            const auto start = pos;
            while (! atEnd() && isNameChar (text[pos]))
                ++pos;

            out = text.substr (start, pos - start);
            return true;
        }

        bool attribute (Attribute& a, std::string_view& written)
        {
            if (! name (written))
                return false;

            a.name.assign (written);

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
            const int maxDigits = hex ? grammar.maxHexDigits : grammar.maxDecimalDigits;
            std::uint32_t value = 0;
            int digits = 0;

            for (; ! atEnd() && text[pos] != ';'; ++pos, ++digits)
            {
                const int d = hex ? hexDigit (text[pos]) : (isDigit (text[pos]) ? text[pos] - '0' : -1);
                if (d < 0 || (maxDigits > 0 && digits == maxDigits))
                    return noCodePoint;

                // Saturates: leading zeros may be many, a value beyond
                // every code point stays beyond them.
                value = std::min<std::uint32_t> (value * (hex ? 16u : 10u) + (std::uint32_t) d, beyondAny);
            }

            if (digits == 0 || ! take (';') || ! isNamed (value))
                return noCodePoint;

            return value;
        }

        bool isNamed (std::uint32_t c) const noexcept
        {
            if (grammar.references == Grammar::References::asJuceWritesThem)
                return c != 0 && c <= maxJuceCodePoint;

            return c != 0 && text::isScalarValue (c);
        }

        std::string_view text;
        const Grammar& grammar;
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

std::optional<Element> parseDocument (std::string_view text, const Grammar& grammar)
{
    if (! text::isValidUtf8 (text))
        return std::nullopt;

    return Parser (text, grammar).document();
}
} // namespace zyp::xml
