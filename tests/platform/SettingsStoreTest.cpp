#include "SettingsStore.h"
#include "TarsenSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

using zyp::platform::SettingsStore;
using ReadResult = SettingsStore::ReadResult;

namespace
{
const juce::String key = "HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPTARSEN";

juce::String valuePath (const juce::String& name) { return key + "\\" + name; }

// A user's settings file holds up to 1 MiB and 1024 names; a read takes
// 64 KiB and 64 names more, the room a full meter's rewrite of such a file
// needs.
constexpr size_t userFileSize = 1 << 20, largestRead = userFileSize + (64 << 10);
constexpr int userNames = 1024, namesRead = userNames + 64;

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = zyp::test::makeTemporaryFolder ("settings");
        previous = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ::setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File keyFile() const { return folder.getChildFile ("Zyp-werk/ZYPTARSEN.conf"); }

    void writeKeyFile (const void* data, size_t size) const
    {
        keyFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (keyFile().replaceWithData (data, size));
    }

    void writeKeyFile (const juce::String& text) const { writeKeyFile (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

    // The values of the key, from a read that found its file and read it.
    static juce::StringPairArray readValues()
    {
        ReadResult result;
        auto values = SettingsStore::getValues (key, result);
        EXPECT_EQ (result, ReadResult::read);
        return values;
    }

    juce::File folder;
    juce::String previous;
};

// While it lives, the calling thread is held to the permission bits of files
// even when it runs as root, which may otherwise read and write any file.
class HeldToPermissions
{
public:
    HeldToPermissions()
    {
        if (::syscall (SYS_capget, &header, saved) != 0)
            return;

        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed = ::syscall (SYS_capset, &header, reduced) == 0;
    }

    ~HeldToPermissions()
    {
        if (changed)
            ::syscall (SYS_capset, &header, saved);
    }

    HeldToPermissions (const HeldToPermissions&) = delete;
    HeldToPermissions& operator= (const HeldToPermissions&) = delete;

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool changed = false;
};

// While it lives, the process works in the given folder; then it works
// where it worked before (kept by descriptor, so that any path will do).
class InFolder
{
public:
    explicit InFolder (const juce::File& folder)
        : previous (::open (".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE (previous, 0);
        EXPECT_EQ (::chdir (folder.getFullPathName().toRawUTF8()), 0) << folder.getFullPathName();
    }

    ~InFolder()
    {
        if (previous >= 0)
        {
            EXPECT_EQ (::fchdir (previous), 0);
            ::close (previous);
        }
    }

    InFolder (const InFolder&) = delete;
    InFolder& operator= (const InFolder&) = delete;

private:
    const int previous;
};

// Lines "n<i>=xx..x<valueEnd><lineEnd>" of count names, each lineSize bytes.
std::string linesOfNames (int count, size_t lineSize, const std::string& valueEnd = {}, const std::string& lineEnd = "\n")
{
    std::string lines;
    for (int i = 0; i < count; ++i)
    {
        const auto start = "n" + std::to_string (i) + "=";
        lines += start + std::string (lineSize - start.size() - valueEnd.size() - lineEnd.size(), 'x') + valueEnd + lineEnd;
    }
    return lines;
}

// A number for each setting of a meter, by its index.
using Numbers = float (*) (int index);

// Saves every setting of Tarsen in one write, as a full Tarsen does.
bool saveAsTarsen (Numbers numbers)
{
    using namespace zyp::tarsen;
    return settingsKey.writeAll (settingsOrder, (int) std::size (settingsOrder), numbers, [] (int) { return true; });
}

void expectTarsensSettings (const juce::StringPairArray& values, Numbers numbers)
{
    using namespace zyp::tarsen;
    for (const int index : settingsOrder)
        EXPECT_EQ (values[settingsKey.value (index).name], juce::String (numbers (index))) << settingsKey.value (index).name;
}

// The first values of after are those of before: the same names, in the
// same order, with the same texts.
void expectFirstValues (const juce::StringPairArray& after, const juce::StringPairArray& before)
{
    ASSERT_GE (after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
    {
        ASSERT_EQ (after.getAllKeys()[i], before.getAllKeys()[i]) << "name " << i;
        ASSERT_EQ (after.getAllValues()[i], before.getAllValues()[i]) << before.getAllKeys()[i];
    }
}

// What kind of entry stands at a path (a link is not followed), 0 for none.
mode_t kindAt (const juce::File& f)
{
    struct stat info {};
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// What is at a path: the entry itself (a link is not followed) and what it
// leads to, each by kind, inode and size, and a link's target. Replacing
// the entry or the file behind it changes this.
std::string describe (const juce::File& f)
{
    const auto path = f.getFullPathName().toStdString();
    std::string d;
    struct stat info {};

    const auto entry = [&info] (int looked)
    {
        return looked == 0 ? std::to_string (info.st_mode) + "/" + std::to_string (info.st_ino) + "/" + std::to_string (info.st_size) + " "
                           : std::string ("none ");
    };
    d += entry (::lstat (path.c_str(), &info));
    d += entry (::stat (path.c_str(), &info));

    char target[4096] = {};
    if (::readlink (path.c_str(), target, sizeof (target) - 1) > 0)
        d += target;

    return d;
}

// Runs work on a thread of its own and waits for it for a while: a read
// that waits for ever, the fault this guards against, ends the test process
// with a message instead of stalling the whole run.
void withoutHanging (const char* what, std::function<void()> work)
{
    auto task = std::async (std::launch::async, std::move (work));
    if (task.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
    {
        std::fprintf (stderr, "%s: still waiting after 30 s\n", what);
        std::_Exit (1);
    }
    task.get();
}
} // namespace

TEST_F (SettingsStoreTest, WritesOneReadableFilePerKey)
{
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuReference"), "0.25"), "0.25");
    EXPECT_FALSE (keyFile().exists());

    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuReference"), "0.5"));
    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuHold"), "0.222"));
    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuReference"), "0.75"));

    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuReference"), "x"), "0.75");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), "x"), "0.222");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuOver"), "default"), "default");

    juce::StringArray lines;
    lines.addLines (keyFile().loadFileAsString());
    lines.removeEmptyStrings();
    EXPECT_TRUE (lines[0].startsWith ("#"));
    EXPECT_EQ (lines[1], "vuReference=0.75");
    EXPECT_EQ (lines[2], "vuHold=0.222");
    EXPECT_EQ (lines.size(), 3);
}

TEST_F (SettingsStoreTest, ValuesKeepEveryCharacter)
{
    for (const juce::String& text : { juce::String(), juce::String ("  spaced  "), juce::String ("a=b=c"),
                                     juce::String ("C:\\Manuals\\ZYP Suite.pdf"), juce::String ("two\nlines\r\n"),
                                     juce::String ("# not a comment"), juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e")) })
    {
        ASSERT_TRUE (SettingsStore::setValue (valuePath ("manualpath"), text));
        EXPECT_EQ (SettingsStore::getValue (valuePath ("manualpath"), "default"), text);
    }
}

TEST_F (SettingsStoreTest, HandWrittenFilesAreRead)
{
    writeKeyFile ("# my manual\n"
                  "  manualpath = /home/me/manual.pdf\r\n"
                  "\n"
                  "this line means nothing\n"
                  "VUHOLD=0.6\n"
                  "=orphan\n");

    EXPECT_EQ (SettingsStore::getValue (valuePath ("manualpath"), {}), " /home/me/manual.pdf");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), {}), "0.6"); // names ignore case
    EXPECT_EQ (SettingsStore::getValue (valuePath ("this line means nothing"), "d"), "d");

    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuhold"), "0.7"));
    EXPECT_EQ (SettingsStore::getValue (valuePath ("VuHold"), {}), "0.7");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("manualpath"), {}), " /home/me/manual.pdf");
}

TEST_F (SettingsStoreTest, DamagedLinesCostOnlyTheirOwnValue)
{
    // A NUL byte and bytes that are not UTF-8 damage only the lines they
    // are in; the lines around them are read, whatever their line ends.
    // Among them overlong forms, surrogates and code points beyond U+10FFFF,
    // which JUCE's own check of UTF-8 lets through.
    const char damaged[] = "vuHold=0.6\r\nvuType=\0\x01garbage\nvuOver=\xff\xfe\rvuReference=0.3\n"
                           "vuBacklit=Zyerk\xe0\x92\x9atyerk\nvuIntegration=\xc0\xaf\nvuOverSampling=\xed\xa0\x80\n"
                           "vuOverRef=\xf4\x90\x80\x80\nvuHoldTime=0.25\n";
    writeKeyFile (damaged, sizeof (damaged) - 1);
    const std::pair<const char*, const char*> read[] = {
        { "vuHold", "0.6" }, { "vuType", "d" }, { "vuOver", "d" }, { "vuReference", "0.3" }, { "vuBacklit", "d" },
        { "vuIntegration", "d" }, { "vuOverSampling", "d" }, { "vuOverRef", "d" }, { "vuHoldTime", "0.25" },
    };
    for (const auto& [name, expected] : read)
        EXPECT_EQ (SettingsStore::getValue (valuePath (name), "d"), expected) << name;

    // The next write keeps the readable values and drops the damaged lines.
    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuOver"), "0.5"));
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuOver"), "d"), "0.5");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), "d"), "0.6");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuReference"), "d"), "0.3");
    EXPECT_EQ (keyFile().loadFileAsString().indexOf ("garbage"), -1);
}

TEST_F (SettingsStoreTest, AFileOfManyNamesReadsInOnePass)
{
    // Up to the size limit of distinct names: the first ones are kept (far
    // more than any meter has), later lines of a kept name still count, and
    // the read does not search every name for every line.
    std::string text = "vuHold=0.1\n";
    for (int i = 0; text.size() < 1000000; ++i)
        text += "n" + std::to_string (i) + "=" + std::to_string (i) + "\n";
    text += "vuHold=0.6\nvuReference=0.3\n";
    writeKeyFile (text.data(), text.size());

    withoutHanging ("reading many names", []
    {
        const auto values = SettingsStore::getValues (key);
        EXPECT_EQ (values.size(), namesRead);
        EXPECT_EQ (values["vuHold"], "0.6");
        EXPECT_EQ (values["n" + juce::String (namesRead - 2)], juce::String (namesRead - 2));
        EXPECT_FALSE (values.containsKey ("n" + juce::String (namesRead - 1)));
        EXPECT_FALSE (values.containsKey ("vuReference"));
    });
}

// Files close to the largest the store reads, each all of one kind of line
// that a reader may find hard: every value is read whole, and a write keeps
// them all.
TEST_F (SettingsStoreTest, FilesCloseToTheSizeLimitReadWhole)
{
    constexpr size_t size = largestRead - 4096;
    const auto utf8 = [] (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), (int) bytes.size()); };

    struct Case
    {
        const char* what;
        std::string file;
        std::vector<std::pair<juce::String, juce::String>> values; // in file order
    };
    std::vector<Case> cases;

    // One value: its escapes as they are written, a backslash before any
    // other character, and a backslash at the end, each standing for itself.
    {
        const std::string escaped = "\\\\\\n\\r\\q\\\xc3\xa9\xc3\xa9", text = "\\\n\rq\xc3\xa9\xc3\xa9";
        std::string file = "manualpath=", value;
        while (file.size() + escaped.size() + 2 < size)
        {
            file += escaped;
            value += text;
        }
        cases.push_back ({ "one value of escapes", file + "\\\n", { { "manualpath", utf8 (value + "\\") } } });
    }

    {
        const std::string text = "C:/Manuals/Gr\xc3\xbc\xc3\x9f" "e/ZYP Suite ";
        std::string value;
        while (value.size() + text.size() + 20 < size)
            value += text;
        cases.push_back ({ "one plain value", "manualpath=" + value + "\r\n", { { "manualpath", utf8 (value) } } });
    }

    // Long names alike but for their ends, then each again in upper case
    // with a new value: one name each, spelt as it first came.
    {
        Case c { "long names alike", {}, {} };
        const std::string prefix (900, 'x'), upperPrefix (900, 'X');
        const int count = (int) (size / (2 * (prefix.size() + 16)));
        for (int i = 0; i < count; ++i)
        {
            c.file += prefix + std::to_string (i) + "=old\n";
            c.values.push_back ({ utf8 (prefix + std::to_string (i)), "new" + juce::String (i) });
        }
        for (size_t i = 0; i < c.values.size(); ++i)
            c.file += upperPrefix + std::to_string (i) + "=new" + std::to_string (i) + "\n";
        cases.push_back (std::move (c));
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_LE (c.file.size(), size);
        writeKeyFile (c.file.data(), c.file.size());

        for (const bool written : { false, true })
        {
            ReadResult result;
            const auto values = SettingsStore::getValues (key, result);
            ASSERT_EQ (result, ReadResult::read);
            ASSERT_EQ (values.size(), (int) c.values.size() + (written ? 1 : 0));
            for (size_t i = 0; i < c.values.size(); ++i)
            {
                ASSERT_EQ (values.getAllKeys()[(int) i], c.values[i].first) << "name " << i;
                ASSERT_EQ (values.getAllValues()[(int) i], c.values[i].second) << c.values[i].first.substring (0, 20);
            }

            if (! written)
                ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuOver"), "0.5"));
            else
                EXPECT_EQ (values["vuOver"], "0.5");
        }
    }
}

// A full meter saves all its settings over any file a user may have, of up
// to 1 MiB and 1024 names; each of these grows when it is written again.
// Every value of the file stays as it was, the meter's own come after them,
// and so again at the next save.
TEST_F (SettingsStoreTest, AFullMetersSaveOverAUsersFileReadsBackWhole)
{
    const std::string header = "# Zypwerk meter settings: one value per line, name=text\n";

    struct Case
    {
        const char* what;
        std::string file;
        int names;
        juce::String lastText;
    };

    std::string escapes = "manualpath=";
    int units = 0;
    for (; escapes.size() + 6 < userFileSize; ++units)
        escapes += "\\\\\\n\\r";

    const Case cases[] = {
        // Each text written with one more byte, the header line and the last
        // line end added: the file grows by more than a thousand bytes.
        { "values ending in a lone backslash, no header, no last line end",
          linesOfNames (userNames, userFileSize / userNames, "\\").substr (0, userFileSize - 1), userNames,
          juce::String (std::string (userFileSize / userNames - 8, 'x') + "\\") },
        { "as many names as a user's file holds, in lines ending in CRLF", header + linesOfNames (userNames, 1000, {}, "\r\n"),
          userNames, juce::String (std::string (1000 - 8, 'x')) },
        { "one value of escapes ending in a lone backslash, no last line end", escapes + "\\", 1,
          juce::String::repeatedString ("\\\n\r", units) + "\\" },
    };

    const Numbers saves[] = { [] (int index) { return 1.0f / (float) index; },
                              [] (int index) { return 1.0f - 1.0f / (float) index; } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_LE (c.file.size(), userFileSize);
        writeKeyFile (c.file.data(), c.file.size());
        const auto before = readValues();
        ASSERT_EQ (before.size(), c.names);
        ASSERT_EQ (before.getAllValues()[c.names - 1], c.lastText);

        for (const auto numbers : saves)
        {
            ASSERT_TRUE (saveAsTarsen (numbers));

            const auto after = readValues();
            EXPECT_TRUE ((size_t) keyFile().getSize() > userFileSize || after.size() > userNames)
                << "not more than a user's file holds";
            EXPECT_EQ (after.size(), c.names + (int) std::size (zyp::tarsen::settingsOrder));
            expectFirstValues (after, before);
            expectTarsensSettings (after, numbers);
        }
    }
}

// A write that would make a file that a read does not take whole fails and
// leaves the file as it was: it is still read, as before.
TEST_F (SettingsStoreTest, AWriteThatAReadWouldNotTakeWholeLeavesTheFile)
{
    struct Case
    {
        const char* what;
        std::string file;
        const char* name; // of the value written
        bool written;
    };

    // Each value written again with one byte more, and the header line.
    const auto growing = linesOfNames (1000, (largestRead - 100) / 1000, "\\");
    const auto names = [] (int count) { return linesOfNames (count, 16); };

    const Case cases[] = {
        { "a little under the size read, its texts ending in a lone backslash", growing, "vuHold", false },
        { "as many names as a read keeps, a new one written", names (namesRead), "vuHold", false },
        { "more names than a read keeps, a new one written", names (namesRead + 10), "vuHold", false },
        // The names past those a read keeps are dropped.
        { "more names than a read keeps, a kept one written", names (namesRead + 10), "n5", true },
        { "one name fewer than a read keeps, a new one written", names (namesRead - 1), "vuHold", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_LE (c.file.size(), largestRead);
        writeKeyFile (c.file.data(), c.file.size());
        const auto before = readValues();
        const auto entry = describe (keyFile());

        EXPECT_EQ (SettingsStore::setValue (valuePath (c.name), "0.5"), c.written);

        auto expected = before;
        if (c.written)
            expected.set (c.name, "0.5");
        else
        {
            EXPECT_EQ (describe (keyFile()), entry);
            juce::MemoryBlock bytes;
            ASSERT_TRUE (keyFile().loadFileAsData (bytes));
            EXPECT_TRUE (bytes.matches (c.file.data(), c.file.size()));
        }

        const auto after = readValues();
        EXPECT_EQ (after.size(), expected.size());
        expectFirstValues (after, expected);
    }
}

// Whatever is at the key file's place, a read returns at once and says what
// it found. Only a regular file of sane size is read; anything else there
// is not taken for "no values", and no write replaces it (a write of one
// value over a file that could not be read would lose all the others).
TEST_F (SettingsStoreTest, WhatIsAtTheKeysPlaceDecidesTheReadAndTheWrite)
{
    const auto elsewhere = folder.getChildFile ("elsewhere");
    const auto link = [] (const juce::String& target, const juce::File& f)
    {
        ASSERT_EQ (::symlink (target.toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
    };
    const auto fifo = [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); };
    const auto text = [] (const juce::File& f, const juce::String& t) { ASSERT_TRUE (f.replaceWithText (t)); };
    // One value, then NUL bytes up to the size: a damaged line that costs
    // only itself.
    const auto ofSize = [&text] (size_t size)
    {
        return [&text, size] (const juce::File& f)
        {
            text (f, "vuHold=0.6\n");
            ASSERT_EQ (::truncate (f.getFullPathName().toRawUTF8(), (off_t) size), 0);
        };
    };

    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        mode_t kind; // what then stands at the key's place (0: nothing)
        ReadResult read;
        int values;                  // read from it
        bool unreadableByMode = false; // only when the file's mode is kept to
    };

    const Case cases[] = {
        { "nothing", [] (const juce::File&) {}, 0, ReadResult::noFile, 0 },
        { "an empty file", [&] (const juce::File& f) { text (f, {}); }, S_IFREG, ReadResult::read, 0 },
        { "a file", [&] (const juce::File& f) { text (f, "vuHold=0.6\nvuType=1\n"); }, S_IFREG, ReadResult::read, 2 },
        { "a link to a file", [&] (const juce::File& f) { text (elsewhere, "vuHold=0.6\n"); link (elsewhere.getFullPathName(), f); },
          S_IFLNK, ReadResult::read, 1 },
        { "a FIFO", fifo, S_IFIFO, ReadResult::unreadable, 0 },
        { "a link to a FIFO", [&] (const juce::File& f) { fifo (elsewhere); link (elsewhere.getFullPathName(), f); },
          S_IFLNK, ReadResult::unreadable, 0 },
        { "a folder", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory().wasOk()); }, S_IFDIR, ReadResult::unreadable, 0 },
        { "/dev/zero through a link", [&] (const juce::File& f) { link ("/dev/zero", f); }, S_IFLNK, ReadResult::unreadable, 0 },
        { "a socket", [] (const juce::File& f)
          {
              // A socket's address holds a path of 107 bytes at most, and the
              // folder may lie deeper: the socket is bound by its name alone,
              // from within its folder.
              const InFolder in (f.getParentDirectory());
              const auto name = f.getFileName().toStdString();
              sockaddr_un address {};
              address.sun_family = AF_UNIX;
              ASSERT_LT (name.size(), sizeof (address.sun_path));
              std::memcpy (address.sun_path, name.data(), name.size());
              const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
              ASSERT_GE (fd, 0);
              const int bound = ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address));
              ::close (fd);
              ASSERT_EQ (bound, 0) << std::strerror (errno);
          },
          S_IFSOCK, ReadResult::unreadable, 0 },
        { "a file as large as the store reads", ofSize (largestRead), S_IFREG, ReadResult::read, 1 },
        { "a file one byte larger", ofSize (largestRead + 1), S_IFREG, ReadResult::unreadable, 0 },
        { "a file that may not be read", [&] (const juce::File& f)
          {
              text (f, "vuHold=0.6\nvuType=1\n");
              ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0200), 0);
          },
          S_IFREG, ReadResult::unreadable, 0, true },
    };

    keyFile().getParentDirectory().createDirectory();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        keyFile().deleteRecursively();
        elsewhere.deleteRecursively();
        ASSERT_NO_FATAL_FAILURE (c.make (keyFile()));
        ASSERT_EQ (kindAt (keyFile()), c.kind) << "not what stands at " << keyFile().getFullPathName();

        withoutHanging (c.what, [&]
        {
            const HeldToPermissions held;
            if (c.unreadableByMode && juce::File (keyFile()).createInputStream() != nullptr)
            {
                std::printf ("Left out \"%s\": this process reads files whatever their mode.\n", c.what);
                return;
            }

            ReadResult result;
            EXPECT_EQ (SettingsStore::getValues (key, result).size(), c.values);
            EXPECT_EQ (result, c.read);
            EXPECT_EQ (SettingsStore::getValue (valuePath ("vuOver"), "d"), "d");

            const auto before = describe (keyFile());
            const bool written = SettingsStore::setValue (valuePath ("vuOver"), "0.5");
            EXPECT_EQ (written, c.read != ReadResult::unreadable);

            if (written)
            {
                const auto values = SettingsStore::getValues (key, result);
                EXPECT_EQ (result, ReadResult::read);
                EXPECT_EQ (values["vuOver"], "0.5");
                EXPECT_EQ (values.size(), c.values + 1); // every other value kept
            }
            else
            {
                EXPECT_EQ (describe (keyFile()), before);
            }
        });
    }

    keyFile().deleteRecursively();
    elsewhere.deleteRecursively();
}

// People keep their dotfiles elsewhere and link them into place: a write
// goes into the linked file, and the link stays.
TEST_F (SettingsStoreTest, ALinkedKeyFileIsWrittenThroughTheLink)
{
    const auto dotfile = folder.getChildFile ("dotfiles/ZYPTARSEN.conf");
    dotfile.getParentDirectory().createDirectory();
    ASSERT_TRUE (dotfile.replaceWithText ("vuHold=0.6\n"));
    keyFile().getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink ("../dotfiles/ZYPTARSEN.conf", keyFile().getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuOver"), "0.5"));

    EXPECT_TRUE (keyFile().isSymbolicLink());
    const auto values = SettingsStore::getValues (key);
    EXPECT_EQ (values["vuHold"], "0.6");
    EXPECT_EQ (values["vuOver"], "0.5");
    EXPECT_TRUE (dotfile.loadFileAsString().contains ("vuOver=0.5"));

    // A link to a name that is not UTF-8 is read, but a write cannot name
    // the file at its end: it fails, and the link and that file stay.
    const char strangeName[] = "dotfiles/Zyerk\xe0\x92\x9a.conf";
    const auto strange = folder.getFullPathName().toStdString() + "/" + strangeName;
    const int fd = ::open (strange.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (::write (fd, "vuHold=0.7\n", 11), 11);
    ::close (fd);
    keyFile().deleteFile();
    ASSERT_EQ (::symlink (strange.c_str(), keyFile().getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (SettingsStore::getValues (key)["vuHold"], "0.7");
    EXPECT_FALSE (SettingsStore::setValue (valuePath ("vuOver"), "0.25"));
    EXPECT_TRUE (keyFile().isSymbolicLink());
    const auto after = SettingsStore::getValues (key);
    EXPECT_EQ (after["vuHold"], "0.7");
    EXPECT_EQ (after["vuOver"], "");
    ::unlink (strange.c_str());
}

TEST_F (SettingsStoreTest, FailedWriteKeepsTheOldValue)
{
    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuHold"), "0.6"));

    // The lock cannot be taken: the write gives up and changes nothing.
    const auto lock = keyFile().getSiblingFile (".ZYPTARSEN.conf.lock");
    lock.deleteFile();
    ASSERT_TRUE (lock.createDirectory());
    EXPECT_FALSE (SettingsStore::setValue (valuePath ("vuHold"), "0.9"));
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), "d"), "0.6");
    lock.deleteRecursively();

    // No folder can be made for the key.
    EXPECT_FALSE (SettingsStore::setValue ("HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPTARSEN.conf\\sub\\vuHold", "1"));
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), "d"), "0.6");
}

TEST_F (SettingsStoreTest, WriteReplacesTheFileAsAWhole)
{
    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuHold"), "0.6"));

    // A reader that opened the old file keeps reading the old file: the new
    // one is written beside it and renamed over it, never rewritten in place.
    const int fd = ::open (keyFile().getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (fd, 0);
    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuHold"), "0.7"));

    char buffer[256] = {};
    const auto n = ::read (fd, buffer, sizeof (buffer) - 1);
    ::close (fd);
    EXPECT_TRUE (juce::String (buffer, (size_t) juce::jmax ((ssize_t) 0, n)).contains ("vuHold=0.6"));

    // Nothing is left behind but the key file and its lock.
    const auto files = keyFile().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    for (const auto& f : files)
        EXPECT_TRUE (f == keyFile() || f.getFileName() == ".ZYPTARSEN.conf.lock") << f.getFullPathName();
}

TEST_F (SettingsStoreTest, OnlyPerUserPathsAreStored)
{
    for (const auto& path : juce::StringArray { "HKEY_LOCAL_MACHINE\\Software\\Zyp-werk\\ZYPTARSEN\\vuHold",
                                     "HKEY_CURRENT_USER\\Zyp-werk\\ZYPTARSEN\\vuHold",
                                     "HKEY_CURRENT_USER\\Software\\vuHold",
                                     "HKEY_CURRENT_USER\\Software\\..\\..\\escape\\vuHold",
                                     "HKEY_CURRENT_USER\\Software\\Zyp-werk\\a/b\\vuHold",
                                     "HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPTARSEN\\bad=name",
                                     "HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPTARSEN\\" })
    {
        EXPECT_FALSE (SettingsStore::setValue (path, "1")) << path;
        EXPECT_EQ (SettingsStore::getValue (path, "d"), "d") << path;
    }

    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("escape").exists());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true, "*.conf").size(), 0);

    // The short root name and deeper keys work.
    ASSERT_TRUE (SettingsStore::setValue ("HKCU\\Software\\Zyp-werk\\Deeper\\Key\\name", "v"));
    EXPECT_TRUE (folder.getChildFile ("Zyp-werk/Deeper/Key.conf").existsAsFile());
}

TEST_F (SettingsStoreTest, SeveralValuesInOneWrite)
{
    juce::StringPairArray values;
    values.set ("vuHold", "0.5");
    values.set ("vuOver", "0.222");
    ASSERT_TRUE (SettingsStore::setValues (key, values));

    const auto read = SettingsStore::getValues (key);
    EXPECT_EQ (read["vuHold"], "0.5");
    EXPECT_EQ (read["vuOver"], "0.222");

    values.set ("bad\nname", "x");
    EXPECT_FALSE (SettingsStore::setValues (key, values));
}

TEST_F (SettingsStoreTest, ConfigFolderFollowsXdgThenHome)
{
    EXPECT_EQ (SettingsStore::getConfigFolder(), folder);

    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ (SettingsStore::getConfigFolder(), folder.getChildFile (".config"));
    ::unsetenv ("XDG_CONFIG_HOME");
    EXPECT_EQ (SettingsStore::getConfigFolder(), folder.getChildFile (".config"));

    // A path whose bytes are not UTF-8 names no folder: the next one counts,
    // and without one there is no folder (the defaults, and no writes).
    ::setenv ("XDG_CONFIG_HOME", "/tmp/Zyerk\xe0\x92\x9a", 1);
    EXPECT_EQ (SettingsStore::getConfigFolder(), folder.getChildFile (".config"));
    ::setenv ("HOME", "/home/\xc0\xaf", 1);
    EXPECT_EQ (SettingsStore::getConfigFolder(), juce::File());
    EXPECT_FALSE (SettingsStore::setValue (valuePath ("vuOver"), "0.5"));
    ::setenv ("HOME", home.toRawUTF8(), 1);
}

// The first writes into a folder that does not exist yet all land when they
// come at once: one writer's mkdir finding the folder made by another is no
// failure.
TEST_F (SettingsStoreTest, FirstWritesAtOnceIntoANewFolderAllLand)
{
    constexpr int writers = 8;
    for (int round = 0; round < 20; ++round)
    {
        const auto roundFolder = folder.getChildFile ("round" + juce::String (round));
        ::setenv ("XDG_CONFIG_HOME", roundFolder.getFullPathName().toRawUTF8(), 1);

        std::atomic<int> waiting { writers };
        std::atomic<int> failures { 0 };
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back ([&, w]
            {
                --waiting;
                while (waiting.load() > 0)
                    std::this_thread::yield();

                if (! SettingsStore::setValue (valuePath ("w" + juce::String (w)), "1"))
                    ++failures;
            });

        for (auto& t : threads)
            t.join();

        ASSERT_EQ (failures.load(), 0) << "round " << round;
        EXPECT_EQ (SettingsStore::getValues (key).size(), writers);
    }
}

// Two processes write into one key while threads of this one read it. The
// file is replaced under the readers again and again, with files of other
// sizes: no read may find it unreadable or empty, or miss a value that was
// there before it began (the values there from the start, and each writer's
// earlier values: a writer writes its values in order), and at the end every
// value is there.
TEST_F (SettingsStoreTest, TwoWriterProcessesAndReadersLoseNothing)
{
    constexpr int count = 150, keptValues = 20;
    juce::StringPairArray kept;
    for (int i = 0; i < keptValues; ++i)
        kept.set ("kept" + juce::String (i), "k" + juce::String (i));
    ASSERT_TRUE (SettingsStore::setValues (key, kept));

    // Each writer pauses a little between its writes: the lock is not fair,
    // and a writer that writes back to back could keep the other one
    // waiting past its time limit on a slow machine.
    juce::ChildProcess first, second;
    const auto start = [&] (juce::ChildProcess& p, const char* prefix)
    {
        return p.start (juce::StringArray { ZYP_SETTINGS_WRITER, folder.getFullPathName(), key, prefix, juce::String (count), "5" }, 0);
    };

    ASSERT_TRUE (start (first, "a"));
    ASSERT_TRUE (start (second, "b"));

    // The number of values of a writer that a read holds, or -1 when they
    // are not its first ones in order.
    const auto inOrder = [] (const juce::StringPairArray& values, const char* prefix)
    {
        int n = 0;
        while (n < count && values.containsKey (prefix + juce::String (n)))
            ++n;

        for (int i = n; i < count; ++i)
            if (values.containsKey (prefix + juce::String (i)))
                return -1;

        return n;
    };

    std::atomic<bool> writing { true };
    std::atomic<int> reads { 0 }, failedReads { 0 }, lostValues { 0 };
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back ([&]
        {
            while (writing)
            {
                ReadResult result;
                const auto values = SettingsStore::getValues (key, result);
                ++reads;

                if (result != ReadResult::read)
                {
                    ++failedReads;
                    continue;
                }

                for (int i = 0; i < keptValues; ++i)
                    if (values[kept.getAllKeys()[i]] != kept.getAllValues()[i])
                        ++lostValues;

                if (inOrder (values, "a") < 0 || inOrder (values, "b") < 0)
                    ++lostValues;
            }
        });

    const bool finished = first.waitForProcessToFinish (60000) && second.waitForProcessToFinish (60000);
    writing = false;
    for (auto& t : readers)
        t.join();

    ASSERT_TRUE (finished);
    EXPECT_EQ (first.getExitCode(), 0u);
    EXPECT_EQ (second.getExitCode(), 0u);
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (failedReads.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ (lostValues.load(), 0) << "in " << reads.load() << " reads";

    const auto values = SettingsStore::getValues (key);
    EXPECT_EQ (values.size(), 2 * count + keptValues);
    EXPECT_EQ (inOrder (values, "a"), count);
    EXPECT_EQ (inOrder (values, "b"), count);
    for (int i = 0; i < keptValues; ++i)
        EXPECT_EQ (values[kept.getAllKeys()[i]], kept.getAllValues()[i]);
}
