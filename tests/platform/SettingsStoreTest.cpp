#include "SettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using zyp::platform::SettingsStore;

namespace
{
const juce::String key = "HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPTARSEN";

juce::String valuePath (const juce::String& name) { return key + "\\" + name; }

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

    juce::File folder;
    juce::String previous;
};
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
    const char damaged[] = "vuHold=0.6\r\nvuType=\0\x01garbage\nvuOver=\xff\xfe\rvuReference=0.3\n";
    writeKeyFile (damaged, sizeof (damaged) - 1);
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), "d"), "0.6");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuType"), "d"), "d");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuOver"), "d"), "d");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuReference"), "d"), "0.3");

    // The next write keeps the readable values and drops the damaged lines.
    ASSERT_TRUE (SettingsStore::setValue (valuePath ("vuOver"), "0.5"));
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuOver"), "d"), "0.5");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), "d"), "0.6");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuReference"), "d"), "0.3");
    EXPECT_EQ (keyFile().loadFileAsString().indexOf ("garbage"), -1);
}

TEST_F (SettingsStoreTest, UnusableFilesReadAsNoValues)
{
    writeKeyFile ("");
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), "d"), "d");

    // Larger than any settings file could be.
    writeKeyFile ("vuHold=0.6\n" + juce::String::repeatedString ("#", 1 << 20));
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), "d"), "d");

    // A folder where the file should be.
    keyFile().deleteFile();
    keyFile().createDirectory();
    EXPECT_EQ (SettingsStore::getValue (valuePath ("vuHold"), "d"), "d");
    EXPECT_FALSE (SettingsStore::setValue (valuePath ("vuHold"), "0.5"));
    keyFile().deleteRecursively();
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
    ::setenv ("HOME", home.toRawUTF8(), 1);
}

// Two processes writing the same key at once lose none of each other's
// values.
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

TEST_F (SettingsStoreTest, ConcurrentWritersInTwoProcessesLoseNothing)
{
    constexpr int count = 150;
    juce::ChildProcess first, second;
    const auto start = [&] (juce::ChildProcess& p, const char* prefix)
    {
        return p.start (juce::StringArray { ZYP_SETTINGS_WRITER, folder.getFullPathName(), key, prefix, juce::String (count) }, 0);
    };

    ASSERT_TRUE (start (first, "a"));
    ASSERT_TRUE (start (second, "b"));
    ASSERT_TRUE (first.waitForProcessToFinish (60000));
    ASSERT_TRUE (second.waitForProcessToFinish (60000));
    EXPECT_EQ (first.getExitCode(), 0u);
    EXPECT_EQ (second.getExitCode(), 0u);

    const auto values = SettingsStore::getValues (key);
    EXPECT_EQ (values.size(), 2 * count);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ (values["a" + juce::String (i)], juce::String (i));
        EXPECT_EQ (values["b" + juce::String (i)], juce::String (i));
    }
}
