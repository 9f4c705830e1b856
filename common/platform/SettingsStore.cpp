#include "SettingsStore.h"

#include "RegularFile.h"
#include "Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace zyp::platform
{
namespace
{
    constexpr std::size_t maxFileSize = 1 << 20;
    // More value names than any meter keeps in a key; a file with more keeps
    // its first ones.
    constexpr int maxValueNames = 1024;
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

    juce::String escape (const juce::String& text)
    {
        return text.replace ("\\", "\\\\").replace ("\n", "\\n").replace ("\r", "\\r");
    }

    juce::String unescape (const juce::String& text)
    {
        juce::String result;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            auto c = p.getAndAdvance();
            if (c == '\\' && ! p.isEmpty())
            {
                const auto next = p.getAndAdvance();
                c = next == 'n' ? (juce::juce_wchar) '\n' : next == 'r' ? (juce::juce_wchar) '\r' : next;
            }
            result += juce::String::charToString (c);
        }
        return result;
    }

    using ReadResult = SettingsStore::ReadResult;

    // Each line of a key file is taken on its own: a line holding a NUL byte
    // or bytes that are not UTF-8 is skipped like a line that is not
    // "name=text", so one damaged line costs only its own value.
    juce::StringPairArray parse (const std::string& data)
    {
        // The names (compared without case) and their last texts, in the
        // order the names first appear. A name is looked up by hash: a file
        // of many lines reads in one pass (StringPairArray's own look-up
        // would search all names for every line).
        std::unordered_map<juce::String, int> indexOfName;
        juce::StringArray names, texts;

        const auto* const bytes = data.data();
        const auto* const end = bytes + data.size();

        for (const char* start = bytes; start < end;)
        {
            // Lines end at "\n", "\r\n" or a lone "\r".
            const auto* const lineEnd = std::find_if (start, end, [] (char c) { return c == '\n' || c == '\r'; });
            const auto length = (size_t) (lineEnd - start);
            const auto* const lineStart = start;
            start = lineEnd + 1;

            if (std::memchr (lineStart, 0, length) != nullptr || ! text::isValidUtf8 ({ lineStart, length }))
                continue;

            const auto line = juce::String::fromUTF8 (lineStart, (int) length);
            const auto eq = line.indexOfChar ('=');
            if (eq <= 0 || line.trimStart().startsWithChar ('#'))
                continue;

            const auto name = line.substring (0, eq).trim();
            if (! isSafeValueName (name))
                continue;

            const auto text = unescape (line.substring (eq + 1));
            auto folded = name.toLowerCase();
            if (const auto known = indexOfName.find (folded); known != indexOfName.end())
                texts.set (known->second, text);
            else if (names.size() < maxValueNames)
            {
                indexOfName.emplace (std::move (folded), names.size());
                names.add (name);
                texts.add (text);
            }
        }

        juce::StringPairArray values (true);
        for (int i = 0; i < names.size(); ++i)
            values.set (names[i], texts[i]);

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

    juce::String serialise (const juce::StringPairArray& values)
    {
        juce::String text ("# Zypwerk meter settings: one value per line, name=text\n");
        for (int i = 0; i < values.size(); ++i)
            text << values.getAllKeys()[i] << '=' << escape (values.getAllValues()[i]) << '\n';
        return text;
    }

    bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            size -= (size_t) written;
        }
        return true;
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

    bool replaceFile (const juce::File& target, const juce::String& text)
    {
        const auto templatePath = target.getSiblingFile ("." + target.getFileName() + ".XXXXXX").getFullPathName();
        juce::HeapBlock<char> name (templatePath.getNumBytesAsUTF8() + 1, true);
        templatePath.copyToUTF8 (name.getData(), templatePath.getNumBytesAsUTF8() + 1);

        const int fd = ::mkstemp (name.getData());
        if (fd < 0)
            return false;

        const bool ok = writeAll (fd, text.toRawUTF8(), text.getNumBytesAsUTF8())
                        && ::fchmod (fd, 0600) == 0
                        && ::fsync (fd) == 0;

        if (::close (fd) != 0 || ! ok || ::rename (name.getData(), target.getFullPathName().toRawUTF8()) != 0)
        {
            ::unlink (name.getData());
            return false;
        }

        return true;
    }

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

        return replaceFile (target, serialise (values));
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
