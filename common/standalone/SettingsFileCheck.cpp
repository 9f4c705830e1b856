#include "SettingsFileCheck.h"

#include "RegularFile.h"
#include "StrictXml.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unordered_set>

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

    bool isSoundValue (const xml::Element& value, std::unordered_set<std::string_view>& names)
    {
        const auto* const name = value.find ("name");
        const auto* const val = value.find ("val");

        if (value.tag != "VALUE" || name == nullptr || name->empty() || name->size() > maxSettingsNameLength
            || ! names.insert (*name).second)
            return false;

        // The name and exactly one of a val attribute and a child element.
        const bool holdsVal = val != nullptr;
        if (value.attributes.size() != (holdsVal ? 2u : 1u) || value.children.size() != (holdsVal ? 0u : 1u))
            return false;

        if (*name == stateValueName)
            return holdsVal && isBlockText (*val);

        return ! holdsVal || ! mayBeReadAsXml (*val) || xml::parseDocument (*val, valueGrammar).has_value();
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
    const auto document = xml::parseDocument (text, grammar);
    if (! document || document->tag != "PROPERTIES" || ! document->attributes.empty()
        || document->children.size() > maxSettingsValues)
        return false;

    std::unordered_set<std::string_view> names;
    for (const auto& value : document->children)
        if (! isSoundValue (value, names))
            return false;

    return true;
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
