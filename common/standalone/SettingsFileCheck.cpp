#include "SettingsFileCheck.h"

#include "RegularFile.h"
#include "StrictXml.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zyp::standalone
{
namespace
{
    constexpr auto grammar = xml::asJuceReadsIt (maxSettingsDepth);
    // XML held in a val: JUCE writes it as the VALUE's child element, two
    // levels down, when it saves the file again.
    constexpr auto valueGrammar = xml::asJuceReadsIt (maxSettingsDepth - 2);

    // Names tried for a file moved aside before giving up.
    constexpr int asideNames = 100;

    // JUCE reads a value as XML when its first character after white space
    // is "<" (comments and processing instructions start with one too).
    // What JUCE counts as white space depends on the locale and may include
    // characters beyond ASCII; it never includes printable ASCII. So a value
    // may be read as XML when no printable ASCII character comes before its
    // first "<".
    bool mayBeReadAsXml (std::string_view value) noexcept
    {
        for (const char c : value)
        {
            if (c == '<')
                return true;

            const auto b = (unsigned char) c;
            if (b > 0x20 && b < 0x7f)
                return false;
        }

        return false;
    }

    // The value in which JUCE's Standalone holder keeps the meter's state.
    constexpr std::string_view stateValueName = "filterState";

    // A memory block as JUCE writes it into text (MemoryBlock::
    // toBase64Encoding): its size in decimal, ".", and then one character of
    // JUCE's alphabet for every six bits. JUCE reads back any text: a size
    // that is negative, or more than memory allows, has it write the block's
    // bits where no memory was given.
    bool isBlockText (std::string_view text) noexcept
    {
        constexpr std::string_view alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

        const auto dot = text.find ('.');
        if (dot == std::string_view::npos || dot == 0 || dot > 9 || (dot > 1 && text[0] == '0'))
            return false;

        std::size_t size = 0;
        for (std::size_t i = 0; i < dot; ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;
            size = size * 10 + (std::size_t) (text[i] - '0');
        }

        const auto bits = text.substr (dot + 1);
        return bits.size() == (size * 8 + 5) / 6 && bits.find_first_not_of (alphabet) == std::string_view::npos;
    }

    // The size of what JUCE writes of values when it saves the file
    // (XmlElement::writeTo in its default format, as PropertiesFile::
    // saveAsXml calls it): "\r\n" line ends, each child element on a line
    // of its own two spaces further in, an element's attributes carried on
    // to a new line once more than 60 bytes of them stand on the line, and
    // every character outside a small set of ASCII written as an entity or
    // a decimal reference.
    namespace written
    {
        constexpr std::size_t newLine = 2;
        constexpr std::size_t lineWrapLength = 60;
        constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

        // Letters, digits and these.
        constexpr std::string_view writtenAsTheyAre = " .,;:-()_+=?!$#@[]/|*%~{}'\\";

        struct AsciiTable
        {
            constexpr AsciiTable() noexcept
            {
                for (char c = 'a'; c <= 'z'; ++c)
                    asItIs[(unsigned char) c] = asItIs[(unsigned char) (c - 'a' + 'A')] = true;
                for (char c = '0'; c <= '9'; ++c)
                    asItIs[(unsigned char) c] = true;
                for (const char c : writtenAsTheyAre)
                    asItIs[(unsigned char) c] = true;
            }

            bool asItIs[128] {};
        };

        bool isWrittenAsItIs (std::uint32_t c) noexcept
        {
            static constexpr AsciiTable table;
            return c < 128 && table.asItIs[c];
        }

        std::size_t decimalDigits (std::uint32_t c) noexcept
        {
            std::size_t digits = 1;
            for (; c >= 10; c /= 10)
                ++digits;
            return digits;
        }

        // An attribute's value, escaped. Its code points are those JUCE's
        // strings decode from its bytes (leniently: the bytes of a reference
        // to a surrogate or to a code point beyond Unicode come out as that
        // code point); the bytes end in a zero, as a std::string's do.
        std::size_t text (const std::string& bytes) noexcept
        {
            std::size_t size = 0;
            for (juce::CharPointer_UTF8 p (bytes.c_str()); ! p.isEmpty();)
            {
                const auto c = (std::uint32_t) p.getAndAdvance();
                if (c == 0)
                    break; // where JUCE's writer stops too

                if (isWrittenAsItIs (c))
                    size += 1;
                else if (c == '&')
                    size += 5; // &amp;
                else if (c == '"')
                    size += 6; // &quot;
                else if (c == '<' || c == '>')
                    size += 4; // &lt; &gt;
                else
                    size += 3 + decimalDigits (c); // &#N;
            }
            return size;
        }

        struct Attribute
        {
            std::string_view name;
            const std::string& value;
        };

        // An element, and the children it holds, from the start of its first
        // line. Names are ASCII, so a tag's length in characters is its size.
        template <typename Attributes>
        std::size_t element (std::string_view tag, const Attributes& attributes, const xml::Element* children,
                             std::size_t numChildren, std::size_t indent)
        {
            std::size_t size = indent + 1 + tag.size(), line = 0;

            for (const auto& a : attributes)
            {
                if (line > lineWrapLength)
                {
                    size += newLine + indent + tag.size() + 1;
                    line = 0;
                }

                const auto written = 1 + std::string_view (a.name).size() + 2 + text (a.value) + 1; // ' name="value"'
                size += written;
                line += written;
            }

            if (numChildren == 0)
                return size + 2; // "/>"

            size += 1; // ">"
            for (const auto* child = children; child != children + numChildren; ++child)
                size += newLine + element (child->tag, child->attributes, child->children.data(), child->children.size(), indent + 2);

            return size + newLine + indent + 2 + tag.size() + 1; // "</tag>"
        }

        // A VALUE element on its line of the file: its name and either its
        // text as a val or the element it holds as its child.
        std::size_t value (const std::string& name, const std::string* val, const xml::Element* child)
        {
            if (val != nullptr)
            {
                const Attribute nameAndVal[] = { { "name", name }, { "val", *val } };
                return newLine + element ("VALUE", nameAndVal, nullptr, 0, 2);
            }

            const Attribute nameOnly[] = { { "name", name } };
            return newLine + element ("VALUE", nameOnly, child, 1, 2);
        }

        // The file of values whose VALUE lines come to valuesSize.
        std::size_t file (std::size_t values, std::size_t valuesSize) noexcept
        {
            constexpr std::string_view root = "PROPERTIES";
            const auto rootSize = values == 0 ? 1 + root.size() + 2
                                              : (1 + root.size() + 1) + valuesSize + newLine + (2 + root.size() + 1);
            return declaration.size() + 2 * newLine + rootSize + newLine;
        }
    } // namespace written

    bool isStandaloneValue (std::string_view name) noexcept
    {
        return std::find (std::begin (standaloneValueNames), std::end (standaloneValueNames), name) != std::end (standaloneValueNames);
    }

    // The size of a sound VALUE element in the file JUCE writes again;
    // nothing for any other. A val that JUCE reads as XML it writes as the
    // element it reads.
    std::optional<std::size_t> writtenValueSize (const xml::Element& value, std::unordered_set<std::string_view>& names)
    {
        const auto* const name = value.find ("name");
        const auto* const val = value.find ("val");

        if (value.tag != "VALUE" || name == nullptr || name->empty() || name->size() > maxSettingsNameLength
            || ! names.insert (*name).second)
            return std::nullopt;

        // The name and exactly one of a val attribute and a child element.
        const bool holdsVal = val != nullptr;
        if (value.attributes.size() != (holdsVal ? 2u : 1u) || value.children.size() != (holdsVal ? 0u : 1u))
            return std::nullopt;

        // The meter's state is a memory block's text, never XML.
        if (*name == stateValueName)
            return holdsVal && isBlockText (*val) ? std::optional (written::value (*name, val, nullptr)) : std::nullopt;

        if (! holdsVal)
            return written::value (*name, nullptr, &value.children.front());

        if (! mayBeReadAsXml (*val))
            return written::value (*name, val, nullptr);

        const auto held = xml::parseDocument (*val, valueGrammar);
        return held ? std::optional (written::value (*name, nullptr, &*held)) : std::nullopt;
    }

    // rename() that never replaces what is at the new path. Where the file
    // system cannot do that in one step, the new path is looked at first.
    bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
    {
        const auto fromPath = from.getFullPathName(), toPath = to.getFullPathName();

        if (::renameat2 (AT_FDCWD, fromPath.toRawUTF8(), AT_FDCWD, toPath.toRawUTF8(), RENAME_NOREPLACE) == 0)
            return true;

        if (errno != EINVAL && errno != ENOSYS)
            return false;

        struct stat info {};
        if (::lstat (toPath.toRawUTF8(), &info) == 0)
        {
            errno = EEXIST;
            return false;
        }

        return ::rename (fromPath.toRawUTF8(), toPath.toRawUTF8()) == 0;
    }

    // The new place of the file, or none when it could not be moved.
    juce::File moveAside (const juce::File& file)
    {
        for (int n = 1; n <= asideNames; ++n)
        {
            const auto suffix = n == 1 ? juce::String (".damaged") : ".damaged-" + juce::String (n);
            const auto target = file.getSiblingFile (file.getFileName() + suffix);

            if (renameWithoutReplacing (file, target))
                return target;

            if (errno != EEXIST)
                return {};
        }

        return {};
    }
} // namespace

juce::PropertiesFile::Options settingsOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "~/.config";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

bool isSoundSettingsText (std::string_view text)
{
    return rewrittenSize (text).has_value();
}

std::optional<std::size_t> rewrittenSize (std::string_view text)
{
    const auto document = xml::parseDocument (text, grammar);
    if (! document || document->tag != "PROPERTIES" || ! document->attributes.empty())
        return std::nullopt;

    std::unordered_set<std::string_view> names;
    std::size_t others = 0, othersSize = 0, ownSize = 0;

    for (const auto& value : document->children)
    {
        const auto size = writtenValueSize (value, names);
        if (! size)
            return std::nullopt;

        if (isStandaloneValue (*value.find ("name")))
        {
            if (*size > maxStandaloneValueSize)
                return std::nullopt;
            ownSize += *size;
        }
        else
        {
            ++others;
            othersSize += *size;
        }
    }

    if (others > maxSettingsValues || written::file (others, othersSize) > maxOtherValuesSize)
        return std::nullopt;

    return written::file (document->children.size(), othersSize + ownSize);
}

SettingsFileCheck checkSettingsFile (const juce::File& file)
{
    using Outcome = SettingsFileCheck::Outcome;

    std::string bytes;
    const auto read = platform::readRegularFile (file, maxSettingsFileSize, bytes);

    if (read == platform::FileRead::noFile)
        return { Outcome::noFile, {}, {} };

    if (read == platform::FileRead::read && isSoundSettingsText (bytes))
        return { Outcome::kept, {}, {} };

    const auto what = "the settings file " + file.getFullPathName().quoted()
                      + (read == platform::FileRead::read ? " is damaged" : " cannot be read");

    if (const auto movedTo = moveAside (file); movedTo != juce::File())
        return { Outcome::movedAside, movedTo, what + "; it is kept as " + movedTo.getFullPathName().quoted() + ", and the settings start from their defaults" };

    return { Outcome::leftInPlace, {}, what + " and could not be moved aside; the settings start from their defaults and are not saved" };
}
} // namespace zyp::standalone
