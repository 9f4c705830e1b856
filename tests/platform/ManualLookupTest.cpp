// The manual's location comes from the per-user settings; the help button
// opens it with xdg-open, given the path as one argument and no shell. A fake
// xdg-open first on PATH records the arguments it is given.

#include "ManualLookup.h"
#include "SettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

using namespace zyp::platform;

namespace
{
const juce::String manualPathValue ("HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPSUITE21\\manualpath");

// A folder holding a fake xdg-open that records every call in a file of its
// own: the number of arguments, then each argument, all ended by a zero byte. The
// folder goes first on PATH and is the working directory while the test runs,
// so a command that the path smuggled into a shell would leave its marker
// file there.
class FakeOpener
{
public:
    FakeOpener()
        : folder (zyp::test::makeTemporaryFolder ("opener")),
          calls (folder.getChildFile ("calls")),
          previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {})),
          previousDirectory (juce::File::getCurrentWorkingDirectory())
    {
        const auto script = folder.getChildFile ("bin").getChildFile ("xdg-open");
        script.getParentDirectory().createDirectory();
        calls.createDirectory();
        script.replaceWithText ("#!/bin/sh\n"
                                "{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '"
                                + calls.getFullPathName() + "'/call-$$\n", false, false, "\n");
        script.setExecutePermission (true);

        ::setenv ("PATH", (script.getParentDirectory().getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
        folder.setAsCurrentWorkingDirectory();
    }

    ~FakeOpener()
    {
        previousDirectory.setAsCurrentWorkingDirectory();
        ::setenv ("PATH", previousPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    // The arguments of each complete call so far, waiting up to ten seconds
    // for `expected` of them.
    std::vector<juce::StringArray> recordedCalls (size_t expected) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        for (;;)
        {
            auto recorded = read();
            if (recorded.size() >= expected || std::chrono::steady_clock::now() > deadline)
                return recorded;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    const juce::File folder, calls;

private:
    std::vector<juce::StringArray> read() const
    {
        std::vector<juce::StringArray> result;

        for (const auto& file : calls.findChildFiles (juce::File::findFiles, false))
        {
            juce::MemoryBlock data;
            file.loadFileAsData (data);

            juce::StringArray fields;
            const auto* bytes = static_cast<const char*> (data.getData());
            for (size_t start = 0, i = 0; i < data.getSize(); ++i)
                if (bytes[i] == 0)
                {
                    fields.add (juce::String::fromUTF8 (bytes + start, (int) (i - start)));
                    start = i + 1;
                }

            // Only a call written to the end.
            if (! fields.isEmpty() && fields.size() == fields[0].getIntValue() + 1)
            {
                fields.remove (0);
                result.push_back (fields);
            }
        }
        return result;
    }

    const juce::String previousPath;
    const juce::File previousDirectory;
};
} // namespace

TEST (ManualLookup, ReadsTheSharedManualPathAsStored)
{
    SettingsStore::getKeyFile ("HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPSUITE21").deleteFile();
    EXPECT_EQ (getManualPath(), "");
    EXPECT_EQ (getManualFile(), juce::File());

    const struct
    {
        const char* stored;
        bool usable;
    } rows[] = {
        { "/home/me/Documents/ZYP Suite manual.pdf", true },
        { "/opt/zyp/Handbuch \xc3\xbc" "ber alles.pdf", true },
        { "manual.pdf", false }, // relative: it would depend on the host's working directory
        { "", false },
    };

    for (const auto& row : rows)
    {
        const auto stored = juce::String::fromUTF8 (row.stored);
        ASSERT_TRUE (SettingsStore::setValue (manualPathValue, stored));
        EXPECT_EQ (getManualPath(), stored);
        EXPECT_EQ (getManualFile(), row.usable ? juce::File (stored) : juce::File()) << row.stored;
    }
}

TEST (ManualLookup, OpensTheManualAsOneArgumentWithoutAShell)
{
    FakeOpener opener;

    // Every character a shell would act on, in the folder and the file name.
    const auto folder = opener.folder.getChildFile ("docs $(touch subst) `touch tick` ; touch semi & | < > ' \" \\ * ? ! # ~ {a,b} [x] %s $HOME");
    ASSERT_TRUE (folder.createDirectory());
    const auto manual = folder.getChildFile ("manual\t'$(touch inner)'\n\"x\".pdf");

    // An executable manual must be shown, never run.
    ASSERT_TRUE (manual.replaceWithText ("#!/bin/sh\ntouch executed\n", false, false, "\n"));
    ASSERT_TRUE (manual.setExecutePermission (true));

    ASSERT_TRUE (openWithDefaultApplication (manual));
    ASSERT_TRUE (openWithDefaultApplication (manual)); // each click opens it again

    const auto calls = opener.recordedCalls (2);
    ASSERT_EQ (calls.size(), 2u);
    for (const auto& arguments : calls)
        EXPECT_EQ (arguments, juce::StringArray (manual.getFullPathName()));

    for (const char* marker : { "subst", "tick", "semi", "inner", "executed" })
        EXPECT_FALSE (opener.folder.getChildFile (marker).exists()) << marker;
}

// Only an existing regular file, after following links, is handed to
// xdg-open: a folder, a FIFO or a device would have the desktop open
// whatever it makes of them, or read from them forever.
TEST (ManualLookup, OnlyARegularFileIsOpened)
{
    FakeOpener opener;
    const auto& folder = opener.folder;

    const auto manual = folder.getChildFile ("manual.pdf");
    ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4\n"));
    const auto docs = folder.getChildFile ("docs");
    ASSERT_TRUE (docs.createDirectory());
    const auto fifo = folder.getChildFile ("pipe.pdf");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto link = [&] (const char* name, const juce::File& target)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (target.createSymbolicLink (file, true)) << name;
        return file;
    };

    // A relative stored path never names a file, even one in the working
    // directory (the folder here).
    ASSERT_TRUE (SettingsStore::setValue (manualPathValue, "manual.pdf"));

    const struct
    {
        const char* what;
        juce::File file;
        bool opened;
    } rows[] = {
        { "no file", juce::File(), false },
        { "missing", folder.getChildFile ("missing.pdf"), false },
        { "relative", getManualFile(), false },
        { "directory", docs, false },
        { "FIFO", fifo, false },
        { "device", juce::File ("/dev/zero"), false },
        { "link to a directory", link ("docs-link.pdf", docs), false },
        { "link to a FIFO", link ("pipe-link.pdf", fifo), false },
        { "link to nothing", link ("gone-link.pdf", folder.getChildFile ("gone.pdf")), false },
        { "link to a regular file", link ("manual-link.pdf", manual), true },
        { "regular file", manual, true },
    };

    juce::StringArray expected;
    for (const auto& row : rows)
    {
        EXPECT_EQ (openWithDefaultApplication (row.file), row.opened) << row.what;
        if (row.opened)
            expected.add (row.file.getFullPathName());
    }

    // Only the regular files reached xdg-open, each as its one argument.
    juce::StringArray opened;
    for (const auto& arguments : opener.recordedCalls ((size_t) expected.size()))
    {
        EXPECT_EQ (arguments.size(), 1);
        opened.add (arguments[0]);
    }
    opened.sort (false);
    expected.sort (false);
    EXPECT_EQ (opened, expected);
}
