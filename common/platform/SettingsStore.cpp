#include "SettingsStore.h"

#include "RegularFile.h"
#include "Utf8Text.h"
#include "WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace zyp::platform
{
namespace
{
    // The most a user's settings file may hold: far more bytes and value
    // names than any meter keeps in a key. Every such file is read whole,
    // and so is a full meter's rewrite of it, its own values added.
    constexpr std::size_t userFileSize = 1 << 20;
    constexpr int userValueNames = 1024;

    // The room such a rewrite needs beyond the user's file (argued below).
    constexpr std::size_t rewriteRoom = 64 << 10;
    constexpr int rewriteRoomNames = 64;

    // What a read takes: a larger file is not read at all, and of a file
    // with more names a read keeps the first ones. A write never makes a
    // file that a read would not take whole (update()): a file between the
    // user's size and this one is read, but a rewrite that would pass the
    // limit fails and leaves it as it is.
    constexpr std::size_t maxFileSize = userFileSize + rewriteRoom;
    constexpr int maxValueNames = userValueNames + rewriteRoomNames;

    constexpr std::string_view headerLine = "# Zypwerk meter settings: one value per line, name=text\n";

    // A rewrite writes the header line, then one line "name=text" per value.
    // Against the file it read, it grows by the header line where the file
    // lacked it, by one byte per value (a lone backslash at the end of a
    // text stands for itself and is written escaped; any other escape is
    // written no longer than it was read, a name trimmed, a line end in one
    // byte), and by a line end after a last line that had none; a value's
    // line takes the name of its first line in the file and the text of its
    // last, both counted there. On top come the lines of the values set: a
    // full meter sets at most 16 (Tarsen 9, Dravik 8), with names shorter
    // than 32 bytes, each the text of a float, which JUCE writes in at most
    // 48 bytes.
    constexpr std::size_t meterValues = 16, meterLineSize = 32 + 1 + 48 + 1;
    static_assert (headerLine.size() + userValueNames + 1 + meterValues * meterLineSize <= rewriteRoom);
    static_assert (userValueNames + (int) meterValues <= maxValueNames);

    constexpr int lockAttempts = 400; // 5 ms apart: two seconds at most

    bool isSafeComponent (const juce::String& s)
    {
        return s.isNotEmpty() && s != "." && s != ".." && ! s.containsAnyOf ("/\n\r")
               && ! s.containsChar (0);
    }

    bool isSafeValueName (const juce::String& s)
    {
        return s.trim() == s && s.isNotEmpty() && ! s.containsAnyOf ("=\n\r") && ! s.startsWithChar ('#')
               && ! s.containsChar (0);
    }

    struct ParsedPath
    {
        juce::File keyFile;
        juce::String valueName;
    };

    // "HKEY_CURRENT_USER\Software\<key components>[\<value name>]".
    juce::File keyFileFor (const juce::StringArray& parts, int numKeyParts)
    {
        if (numKeyParts < 3)
            return {};

        const auto& root = parts[0];
        if (! (root.equalsIgnoreCase ("HKEY_CURRENT_USER") || root.equalsIgnoreCase ("HKCU")))
            return {};

        if (! parts[1].equalsIgnoreCase ("Software"))
            return {};

        auto folder = SettingsStore::getConfigFolder();
        if (folder == juce::File())
            return {};

        for (int i = 2; i < numKeyParts; ++i)
        {
            if (! isSafeComponent (parts[i]))
                return {};

            if (i < numKeyParts - 1)
                folder = folder.getChildFile (parts[i]);
        }

        return folder.getChildFile (parts[numKeyParts - 1] + ".conf");
    }

    juce::StringArray splitPath (const juce::String& path)
    {
        juce::StringArray parts;
        parts.addTokens (path, "\\", "");
        return parts;
    }

    ParsedPath parseValuePath (const juce::String& fullPath)
    {
        const auto parts = splitPath (fullPath);
        if (parts.size() < 4 || ! isSafeValueName (parts[parts.size() - 1]))
            return {};

        return { keyFileFor (parts, parts.size() - 1), parts[parts.size() - 1] };
    }

    // A value's text as a line holds it: a backslash, a line feed and a
    // carriage return escaped.
    void appendEscaped (std::string& line, const juce::String& text)
    {
        for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        {
            switch (*p)
            {
                case '\\': line += "\\\\"; break;
                case '\n':  line += "\\n"; break;
                case '\r':  line += "\\r"; break;
                default:    line += *p; break;
            }
        }
    }

    // A value's text from the bytes of its line (UTF-8): "\n" and "\r" stand
    // for a line feed and a carriage return, a backslash before any other
    // character for that character, and a backslash at the end for itself.
    // Every escape is ASCII, so the bytes of any other character are taken
    // as they are.
    juce::String unescape (const char* start, const char* end, std::string& buffer)
    {
        buffer.clear();
        for (auto* p = start; p < end; ++p)
        {
            auto c = *p;
            if (c == '\\' && p + 1 < end)
            {
                c = *++p;
                c = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
            }
            buffer += c;
        }
        return juce::String::fromUTF8 (buffer.data(), (int) buffer.size());
    }

    using ReadResult = SettingsStore::ReadResult;

    // How juce::String takes a character in this process's locale: as white
    // space or not, in lower and in upper case. The C library is asked once
    // per read for each ASCII character, and for any other each time.
    class CharacterCases
    {
    public:
        CharacterCases() noexcept
        {
            for (juce::juce_wchar c = 0; c < 128; ++c)
            {
                space[c] = juce::CharacterFunctions::isWhitespace (c);
                lower[c] = juce::CharacterFunctions::toLowerCase (c);
                upper[c] = juce::CharacterFunctions::toUpperCase (c);
            }
        }

        bool isWhitespace (juce::juce_wchar c) const noexcept
        {
            return isAscii (c) ? space[c] : juce::CharacterFunctions::isWhitespace (c);
        }

        juce::juce_wchar toLowerCase (juce::juce_wchar c) const noexcept
        {
            return isAscii (c) ? lower[c] : juce::CharacterFunctions::toLowerCase (c);
        }

        juce::juce_wchar toUpperCase (juce::juce_wchar c) const noexcept
        {
            return isAscii (c) ? upper[c] : juce::CharacterFunctions::toUpperCase (c);
        }

    private:
        static bool isAscii (juce::juce_wchar c) noexcept { return c >= 0 && c < 128; }

        bool space[128];
        juce::juce_wchar lower[128], upper[128];
    };

    // Text in a key file's bytes (UTF-8, checked).
    struct Bytes
    {
        const char* start;
        const char* end;

        bool isEmpty() const noexcept { return start == end; }
        juce::String toString() const { return juce::String::fromUTF8 (start, (int) (end - start)); }
    };

    // Text without the white space around it, as juce::String trims it.
    Bytes trimmed (Bytes text, const CharacterCases& cases)
    {
        juce::CharPointer_UTF8 first (text.start);
        while (first.getAddress() < text.end && cases.isWhitespace (*first))
            ++first;

        if (first.getAddress() == text.end)
            return { text.end, text.end };

        juce::CharPointer_UTF8 last (text.end);
        while (cases.isWhitespace (*--last))
        {
        }

        return { first.getAddress(), (++last).getAddress() };
    }

    // Text with each character changed as change() changes it, in UTF-8,
    // as juce::String changes case.
    template <typename Change>
    void changeEach (Bytes text, std::string& changed, Change&& change)
    {
        changed.resize ((size_t) (text.end - text.start) * 4); // any character in at most four bytes
        juce::CharPointer_UTF8 out (changed.data());
        for (juce::CharPointer_UTF8 p (text.start); p.getAddress() < text.end;)
            out.write (change (p.getAndAdvance()));
        changed.resize ((size_t) (out.getAddress() - changed.data()));
    }

    // Where each name is among those found, by its bytes. The names are
    // ordered by a hash of their bytes first: most comparisons are of two
    // numbers, and names of one hash still take no more comparisons of their
    // bytes than the tree is deep. Each name found also sets a bit that its
    // hash picks out of many: most names never found are told by their bit
    // alone, without a look into the tree.
    class NameIndex
    {
    public:
        const size_t* find (std::string_view name) const
        {
            const auto hash = std::hash<std::string_view>() (name);
            if ((seen[bitOf (hash) / 64] & (std::uint64_t { 1 } << (bitOf (hash) % 64))) == 0)
                return nullptr;

            const auto found = indices.find (std::make_pair (hash, name));
            return found != indices.end() ? &found->second : nullptr;
        }

        void add (std::string_view name, size_t index)
        {
            const auto hash = std::hash<std::string_view>() (name);
            seen[bitOf (hash) / 64] |= std::uint64_t { 1 } << (bitOf (hash) % 64);
            indices.emplace (std::make_pair (hash, std::string (name)), index);
        }

    private:
        static constexpr size_t bits = 1 << 16;
        static size_t bitOf (size_t hash) noexcept { return (hash ^ (hash >> 32)) % bits; }

        struct Order
        {
            using is_transparent = void;

            template <typename A, typename B>
            bool operator() (const A& a, const B& b) const noexcept
            {
                return a.first != b.first ? a.first < b.first : std::string_view (a.second) < std::string_view (b.second);
            }
        };

        std::map<std::pair<size_t, std::string>, size_t, Order> indices;
        std::vector<std::uint64_t> seen = std::vector<std::uint64_t> (bits / 64);
    };

    // Each line of a key file is taken on its own: a line holding a NUL byte
    // or bytes that are not UTF-8 is skipped like a line that is not
    // "name=text", so one damaged line costs only its own value.
    //
    // The read costs time in proportion to the file's size, whatever the
    // file holds: the lines are read on their bytes, and only the names
    // kept and their last texts become strings, at the end; the names are
    // looked up in trees (juce::String's hash, for one, lets a file pick
    // thousands of names of one hash); and the values go into their array
    // without its own look-up, which would compare every name with every
    // earlier one.
    juce::StringPairArray parse (const std::string& data)
    {
        struct Value
        {
            Bytes name, escapedText;
        };

        const CharacterCases cases;
        std::string folded;

        // The names (compared in lower case) with the text of their last
        // line, in the order the names first appear.
        std::vector<Value> found;
        NameIndex indexOfName;

        const auto* const end = data.data() + data.size();
        for (const char* start = data.data(); start < end;)
        {
            // Lines end at "\n", "\r\n" or a lone "\r".
            const auto* const lineEnd = std::find_if (start, end, [] (char c) { return c == '\n' || c == '\r'; });
            const auto length = (size_t) (lineEnd - start);
            const auto* const lineStart = start;
            start = lineEnd + 1;

            if (std::memchr (lineStart, 0, length) != nullptr || ! text::isValidUtf8 ({ lineStart, length }))
                continue;

            // The name comes before the first "="; a line without one, or
            // whose name is empty or starts with "#" (a comment), has none.
            const auto* const eq = static_cast<const char*> (std::memchr (lineStart, '=', length));
            if (eq == nullptr)
                continue;

            const auto name = trimmed ({ lineStart, eq }, cases);
            if (name.isEmpty() || *name.start == '#')
                continue;

            changeEach (name, folded, [&cases] (juce::juce_wchar c) { return cases.toLowerCase (c); });
            if (const auto* const known = indexOfName.find (folded))
                found[*known].escapedText = { eq + 1, lineEnd };
            else if (found.size() < (size_t) maxValueNames)
            {
                indexOfName.add (folded, found.size());
                found.push_back ({ name, { eq + 1, lineEnd } });
            }
        }

        // The array compares its names as their upper case: two names of
        // different lower case may still be one name to it. The first one
        // stays, with the text of the last, as its own set() would keep
        // them (searching every earlier name each time).
        std::vector<Value> kept;
        NameIndex indexOfKey;
        for (const auto& value : found)
        {
            changeEach (value.name, folded, [&cases] (juce::juce_wchar c) { return cases.toUpperCase (c); });
            if (const auto* const known = indexOfKey.find (folded))
                kept[*known].escapedText = value.escapedText;
            else
            {
                indexOfKey.add (folded, kept.size());
                kept.push_back (value);
            }
        }

        // The names are distinct as the array compares them: they go straight
        // into its own members, which getAllKeys() and getAllValues() hand
        // out (its set() would compare each name with every earlier one).
        juce::StringPairArray values (true);
        auto& names = const_cast<juce::StringArray&> (values.getAllKeys());
        auto& texts = const_cast<juce::StringArray&> (values.getAllValues());
        std::string buffer;
        for (const auto& value : kept)
        {
            names.add (value.name.toString());
            texts.add (unescape (value.escapedText.start, value.escapedText.end, buffer));
        }

        return values;
    }

    // The values of a key file and what the read found. A file that could
    // not be read has no values: its values are unknown, which is not the
    // same as a file without values.
    juce::StringPairArray readKeyFile (const juce::File& file, ReadResult& result)
    {
        std::string bytes;
        result = readRegularFile (file, maxFileSize, bytes);
        return result == ReadResult::read ? parse (bytes) : juce::StringPairArray (true);
    }

    std::string serialise (const juce::StringPairArray& values)
    {
        std::string text (headerLine);
        const auto& keys = values.getAllKeys();
        const auto& keyTexts = values.getAllValues();
        for (int i = 0; i < values.size(); ++i)
        {
            text += keys[i].toStdString();
            text += '=';
            appendEscaped (text, keyTexts[i]);
            text += '\n';
        }
        return text;
    }

    // Holds an exclusive lock on the key's lock file for its lifetime.
    class KeyLock
    {
    public:
        explicit KeyLock (const juce::File& keyFile)
        {
            const auto lockPath = keyFile.getSiblingFile ("." + keyFile.getFileName() + ".lock").getFullPathName();
            fd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                return;

            for (int attempt = 0; attempt < lockAttempts; ++attempt)
            {
                if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                {
                    locked = true;
                    return;
                }
                if (errno != EWOULDBLOCK && errno != EINTR)
                    break;
                ::usleep (5000);
            }
        }

        ~KeyLock()
        {
            if (fd >= 0)
            {
                if (locked)
                    ::flock (fd, LOCK_UN);
                ::close (fd);
            }
        }

        bool isLocked() const noexcept { return locked; }

    private:
        int fd = -1;
        bool locked = false;
    };

    // Another process writing its first value may create a folder of the
    // path at the same moment, which fails this process's own mkdir of it:
    // each new attempt goes on from the folders that are there by then.
    bool makeFolder (const juce::File& folder)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
            if (folder.createDirectory().wasOk() || folder.isDirectory())
                return true;

        return false;
    }

    // An absolute path from outside the store (the environment, a link's
    // target) as a file; none when it is not absolute or its bytes are not
    // UTF-8, which no juce::File can name (and which JUCE would copy past
    // the end of the string it makes).
    juce::File absolutePath (const char* bytes)
    {
        if (bytes == nullptr || bytes[0] != '/' || ! text::isValidUtf8 (bytes))
            return {};

        return juce::File (juce::String::fromUTF8 (bytes));
    }

    // The file that a write replaces: the key file, or the file that it
    // links to, so that a link (dotfiles kept elsewhere) stays a link. None
    // for a link to a name that is not UTF-8: that file cannot be written,
    // and replacing the link would break the user's arrangement.
    juce::File writeTarget (const juce::File& keyFile)
    {
        if (! keyFile.isSymbolicLink())
            return keyFile;

        std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (keyFile.getFullPathName().toRawUTF8(), nullptr), &std::free);
        if (resolved == nullptr)
            return keyFile; // a link to nothing: the write puts a file in its place

        return absolutePath (resolved.get());
    }

    // Reads the key under its lock, sets the changes and writes it whole. A
    // file that is there but cannot be read is left alone: writing the
    // changes alone over it would lose every other value in it.
    bool update (const juce::File& keyFile, const juce::StringPairArray& changes)
    {
        if (keyFile == juce::File() || ! makeFolder (keyFile.getParentDirectory()))
            return false;

        const KeyLock lock (keyFile);
        if (! lock.isLocked())
            return false;

        const auto target = writeTarget (keyFile);
        if (target == juce::File())
            return false;

        ReadResult result;
        auto values = readKeyFile (target, result);
        if (result == ReadResult::unreadable)
            return false;

        for (int i = 0; i < changes.size(); ++i)
            values.set (changes.getAllKeys()[i], changes.getAllValues()[i]);

        // Nothing is written that a read would not take whole: a file too
        // large would never be read (nor written) again, and of a file of
        // too many names a read would drop the last ones, the values just
        // set among them. The file then stays as it is.
        if (values.size() > maxValueNames)
            return false;

        const auto text = serialise (values);
        return text.size() <= maxFileSize && replaceFileWhole (target, text).wasOk();
    }
} // namespace

juce::File SettingsStore::getConfigFolder()
{
    if (const auto xdg = absolutePath (std::getenv ("XDG_CONFIG_HOME")); xdg != juce::File())
        return xdg;

    if (const auto home = absolutePath (std::getenv ("HOME")); home != juce::File())
        return home.getChildFile (".config");

    return {};
}

juce::File SettingsStore::getKeyFile (const juce::String& keyPath)
{
    const auto parts = splitPath (keyPath);
    return keyFileFor (parts, parts.size());
}

juce::String SettingsStore::getValue (const juce::String& fullPath, const juce::String& defaultValue)
{
    const auto path = parseValuePath (fullPath);
    if (path.keyFile == juce::File())
        return defaultValue;

    ReadResult result;
    const auto values = readKeyFile (path.keyFile, result);
    return values.containsKey (path.valueName) ? values[path.valueName] : defaultValue;
}

juce::StringPairArray SettingsStore::getValues (const juce::String& keyPath)
{
    ReadResult result;
    return getValues (keyPath, result);
}

juce::StringPairArray SettingsStore::getValues (const juce::String& keyPath, ReadResult& result)
{
    result = ReadResult::noFile;
    const auto file = getKeyFile (keyPath);
    return file == juce::File() ? juce::StringPairArray (true) : readKeyFile (file, result);
}

bool SettingsStore::setValue (const juce::String& fullPath, const juce::String& text)
{
    const auto path = parseValuePath (fullPath);
    juce::StringPairArray change (true);
    change.set (path.valueName, text);
    return update (path.keyFile, change);
}

bool SettingsStore::setValues (const juce::String& keyPath, const juce::StringPairArray& namesAndTexts)
{
    for (const auto& name : namesAndTexts.getAllKeys())
        if (! isSafeValueName (name))
            return false;

    return update (getKeyFile (keyPath), namesAndTexts);
}
} // namespace zyp::platform
