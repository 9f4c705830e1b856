// Saves of the settings files while the storage fails (StorageFaults.h) at
// each step of a save: the temporary file cannot be made, a write fails, a
// write takes half the bytes and the next one fails (a nearly full disk, a
// quota, a file size limit), fchmod, fsync, close or rename fail. The
// Standalone's settings file and a key of the settings store, each whole and
// of several values before, are either the new file, whole, or as they were
// before, byte for byte; no temporary file is left in the folder; the
// Standalone says in one line why it could not save; and the next save, the
// storage well again, saves. The Standalone's own saves, a while after a
// change and when its settings go, write through the same writer, and JUCE's
// properties file never writes the file itself.

#include "SettingsFile.h"
#include "SettingsFileCheck.h"
#include "SettingsStore.h"
#include "StorageFaults.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

using namespace zyp::test;
using zyp::standalone::SettingsFile;

namespace
{
std::string bytesOf (const juce::File& f)
{
    juce::MemoryBlock data;
    if (! f.loadFileAsData (data))
        return "(not read)";
    return { static_cast<const char*> (data.getData()), data.getSize() };
}

// What a folder holds, by name (hidden files included).
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

// The text of a value: long enough that the file grows by more than any
// one write the tests cut in half.
juce::String textOf (const juce::String& what, int i)
{
    return what + " " + juce::String (i) + " " + juce::String::repeatedString ("<&\"x\"> ", 5);
}

// The Standalone's settings file in a folder of its own, with the options
// the Standalone has there.
juce::PropertiesFile::Options optionsIn (const juce::File& folder)
{
    auto options = zyp::standalone::settingsOptions ("ZYP TARSEN");
    options.folderName = folder.getFullPathName();
    return options;
}

// The notice of a save that failed with the error: one line.
std::string noticeOf (const juce::File& file, int error, bool fileWasThere = true)
{
    return "ZYP TARSEN: the settings could not be saved to \"" + file.getFullPathName().toStdString() + "\" ("
           + std::strerror (error) + ")" + (fileWasThere ? "; the file that was there is kept" : "") + "\n";
}

//==============================================================================
// A settings file, whole with fifty values and an audio setup, and a change
// of its values waiting to be saved.
class SavedFile
{
public:
    virtual ~SavedFile() = default;

    virtual juce::File file() const = 0;
    // Saves the change; true when saved.
    virtual bool save() = 0;
    // Whether the file holds the change, whole.
    virtual bool holdsTheChange() = 0;
    // What the file's writer said of the saves that failed.
    virtual std::string notices() const = 0;
};

// The Standalone's file, as the Standalone keeps it.
class StandaloneFile final : public SavedFile
{
public:
    explicit StandaloneFile (const juce::File& folder) : settings (optionsIn (folder), said)
    {
        auto& values = settings.values();
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "ALSA");
        values.setValue ("audioSetup", &setup);
        for (int i = 0; i < 50; ++i)
            values.setValue ("user" + juce::String (i), textOf ("before", i));
        EXPECT_TRUE (settings.saveIfNeeded()) << said.str();

        for (int i = 0; i < 50; i += 7)
            values.setValue ("user" + juce::String (i), textOf ("after", i));
        values.setValue ("windowX", 40);
    }

    juce::File file() const override { return settings.getFile(); }
    bool save() override { return settings.saveIfNeeded(); }
    std::string notices() const override { return said.str(); }

    bool holdsTheChange() override
    {
        const juce::PropertiesFile read (file(), {});
        return bytesOf (file()) == SettingsFile::textOf (settings.values().getAllProperties())
               && read.getValue ("user49") == textOf ("after", 49) && read.getIntValue ("windowX") == 40;
    }

private:
    std::ostringstream said;
    SettingsFile settings;
};

// A key of the settings store, in a folder of its own in the test's
// configuration folder.
class StoreFile final : public SavedFile
{
public:
    StoreFile() : key ("HKEY_CURRENT_USER\\Software\\zyp-save-" + juce::String (juce::Random::getSystemRandom().nextInt64()) + "\\ZYPTARSEN")
    {
        juce::StringPairArray values;
        for (int i = 0; i < 50; ++i)
            values.set ("user" + juce::String (i), textOf ("before", i));
        EXPECT_TRUE (zyp::platform::SettingsStore::setValues (key, values));
    }

    juce::File file() const override { return zyp::platform::SettingsStore::getKeyFile (key); }
    bool save() override { return zyp::platform::SettingsStore::setValue (key + "\\user49", textOf ("after", 49)); }
    std::string notices() const override { return {}; }

    bool holdsTheChange() override
    {
        const auto values = zyp::platform::SettingsStore::getValues (key);
        return values.size() == 50 && values["user49"] == textOf ("after", 49) && values["user48"] == textOf ("before", 48);
    }

private:
    const juce::String key;
};

//==============================================================================
struct FaultCase
{
    const char* name;
    Fault fault;
    bool saved; // the save goes through all the same
};

void PrintTo (const FaultCase& c, std::ostream* out) { *out << c.name; }

const FaultCase faultCases[] = {
    { "NoRoomForTheTemporaryFile", { Step::create, ENOSPC }, false },
    { "FolderTurnedReadOnly", { Step::create, EROFS }, false },
    { "QuotaReachedBeforeTheFile", { Step::create, EDQUOT }, false },
    { "NoRoomForAByte", { Step::write, ENOSPC }, false },
    { "WriteIoError", { Step::write, EIO }, false },
    { "ShortWriteThenQuota", { Step::shortWrite, EDQUOT }, false },
    { "ShortWriteThenNoRoom", { Step::shortWrite, ENOSPC }, false },
    { "ShortWriteThenFileSizeLimit", { Step::shortWrite, EFBIG }, false },
    { "FchmodOnReadOnly", { Step::fchmod, EROFS }, false },
    { "FsyncIoError", { Step::fsync, EIO }, false },
    { "FsyncNoRoom", { Step::fsync, ENOSPC }, false },
    { "CloseQuota", { Step::close, EDQUOT }, false },
    { "CloseIoError", { Step::close, EIO }, false },
    { "RenameIoError", { Step::rename, EIO }, false },
    { "RenameOnReadOnly", { Step::rename, EROFS }, false },
    { "RenameNoRoom", { Step::rename, ENOSPC }, false },
    { "WritesOfAFewBytesEach", { Step::piecewiseWrites }, true },
    { "InterruptedWrite", { Step::interruptedWrite }, true },
};

struct FileKind
{
    const char* name;
    std::unique_ptr<SavedFile> (*make) (const juce::File& folder);
};

const FileKind fileKinds[] = {
    { "Standalone", [] (const juce::File& folder) -> std::unique_ptr<SavedFile> { return std::make_unique<StandaloneFile> (folder); } },
    { "Store", [] (const juce::File&) -> std::unique_ptr<SavedFile> { return std::make_unique<StoreFile>(); } },
};

class SaveFaults : public ::testing::TestWithParam<std::tuple<const FileKind*, FaultCase>>
{
protected:
    void SetUp() override
    {
        saved = std::get<0> (GetParam())->make (makeTemporaryFolder ("save-faults"));
        folder = saved->file().getParentDirectory();
    }

    void TearDown() override
    {
        saved.reset();
        folder.deleteRecursively();
    }

    std::unique_ptr<SavedFile> saved;
    juce::File folder;
};

TEST_P (SaveFaults, LeaveTheFileWholeOrAsItWasAndTheNextSaveSaves)
{
    const auto& [kind, c] = GetParam();
    const auto before = bytesOf (saved->file());
    const auto names = namesIn (folder);
    ASSERT_GT (before.size(), 2000u);
    ASSERT_FALSE (saved->holdsTheChange());

    bool savedNow = false;
    {
        const ArmedFault fault (c.fault);
        savedNow = saved->save();
    }

    EXPECT_EQ (savedNow, c.saved);
    EXPECT_EQ (namesIn (folder), names) << "the folder holds other files than before";
    if (c.saved)
    {
        EXPECT_TRUE (saved->holdsTheChange()) << bytesOf (saved->file());
        EXPECT_EQ (saved->notices(), "");
    }
    else
    {
        EXPECT_EQ (bytesOf (saved->file()), before) << "the file is not as it was";
        if (kind == &fileKinds[0])
        {
            EXPECT_EQ (saved->notices(), noticeOf (saved->file(), c.fault.error));
        }
    }

    // The storage is well again.
    const auto notices = saved->notices();
    EXPECT_TRUE (saved->save());
    EXPECT_TRUE (saved->holdsTheChange()) << bytesOf (saved->file());
    EXPECT_EQ (namesIn (folder), names);
    EXPECT_EQ (saved->notices(), notices);
}

INSTANTIATE_TEST_SUITE_P (Steps, SaveFaults, ::testing::Combine (::testing::Values (&fileKinds[0], &fileKinds[1]), ::testing::ValuesIn (faultCases)),
                          [] (const ::testing::TestParamInfo<std::tuple<const FileKind*, FaultCase>>& p)
                          { return std::string (std::get<0> (p.param)->name) + "_" + std::get<1> (p.param).name; });

//==============================================================================
// The saves that the Standalone's settings make on their own: a while after
// a change, and when they go with something not saved. JUCE's properties file
// would make them through its own writer; they go through the one that keeps
// the file whole, or fail, keep the file and say so.
class StandaloneSaves : public ::testing::TestWithParam<bool> // whether the storage fails
{
protected:
    void SetUp() override
    {
        folder = makeTemporaryFolder ("standalone-saves");
        options = optionsIn (folder);
        file = options.getDefaultFile();
        ASSERT_TRUE (file.replaceWithText (before));
    }

    void TearDown() override { folder.deleteRecursively(); }

    bool storageFails() const { return GetParam(); }

    // The file as the change left it: as it was when the storage failed,
    // with the change otherwise; and what was said.
    void expectTheFileAfterTheChange (const std::ostringstream& said) const
    {
        if (storageFails())
        {
            EXPECT_EQ (bytesOf (file), before);
            EXPECT_EQ (said.str(), noticeOf (file, EDQUOT));
        }
        else
        {
            juce::StringPairArray expected;
            expected.set ("windowX", "1");
            expected.set ("windowY", "2");
            EXPECT_EQ (bytesOf (file), SettingsFile::textOf (expected));
            EXPECT_EQ (said.str(), "");
        }
        EXPECT_EQ (namesIn (folder), juce::StringArray { file.getFileName() });
    }

    // A file of an earlier run, as JUCE wrote it.
    const std::string before = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
                               "  <VALUE name=\"windowX\" val=\"1\"/>\r\n</PROPERTIES>\r\n";
    juce::File folder, file;
    juce::PropertiesFile::Options options;
};

TEST_P (StandaloneSaves, AWhileAfterAChange)
{
    options.millisecondsBeforeSaving = 20;
    std::ostringstream said;
    SettingsFile settings (options, said);
    EXPECT_EQ (settings.values().getIntValue ("windowX"), 1);

    {
        const std::unique_ptr<ArmedFault> fault (storageFails() ? new ArmedFault ({ Step::shortWrite, EDQUOT }) : nullptr);
        settings.values().setValue ("windowY", 2);

        // Until the save was made, at most a minute.
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (settings.values().needsToBeSaved() && said.str().empty() && juce::Time::getMillisecondCounter() < deadline)
        {
            juce::dispatchNextMessageOnSystemQueue (true);
            juce::Thread::sleep (2);
        }
    }

    expectTheFileAfterTheChange (said);
}

TEST_P (StandaloneSaves, WhenTheSettingsGo)
{
    std::ostringstream said;
    options.millisecondsBeforeSaving = -1; // no save of its own before they go
    std::optional<SettingsFile> settings;
    settings.emplace (options, said);
    settings->values().setValue ("windowY", 2);
    ASSERT_EQ (bytesOf (file), before);

    {
        const std::unique_ptr<ArmedFault> fault (storageFails() ? new ArmedFault ({ Step::shortWrite, EDQUOT }) : nullptr);
        settings.reset();
    }

    expectTheFileAfterTheChange (said);
}

INSTANTIATE_TEST_SUITE_P (Storage, StandaloneSaves, ::testing::Bool(),
                          [] (const ::testing::TestParamInfo<bool>& p) { return p.param ? "Fails" : "Well"; });

// Saves that keep failing for one reason say it once; another reason, or
// the same after a save that went well, is said again.
TEST (StandaloneSettingsNotices, SayEachReasonOnceWhileTheSavesFail)
{
    const auto folder = makeTemporaryFolder ("standalone-notices");
    std::ostringstream said;
    SettingsFile settings (optionsIn (folder), said);
    const auto save = [&settings] (int value, std::optional<Fault> fault)
    {
        const std::unique_ptr<ArmedFault> armed (fault ? new ArmedFault (*fault) : nullptr);
        settings.values().setValue ("windowX", value);
        return settings.saveIfNeeded();
    };

    ASSERT_TRUE (save (1, std::nullopt));
    EXPECT_FALSE (save (2, Fault { Step::shortWrite, ENOSPC }));
    EXPECT_FALSE (save (3, Fault { Step::shortWrite, ENOSPC }));
    EXPECT_FALSE (save (4, Fault { Step::rename, EIO }));
    EXPECT_TRUE (save (5, std::nullopt));
    EXPECT_FALSE (save (6, Fault { Step::shortWrite, ENOSPC }));

    const auto file = settings.getFile();
    EXPECT_EQ (said.str(), noticeOf (file, ENOSPC) + noticeOf (file, EIO) + noticeOf (file, ENOSPC));
    EXPECT_EQ (juce::PropertiesFile (file, {}).getIntValue ("windowX"), 5);
    folder.deleteRecursively();
}

// The folder is made where it is missing, as JUCE made it; a folder that
// cannot be made fails the save, and says why.
TEST (StandaloneSettingsFolder, IsMadeWhereItIsMissing)
{
    const auto folder = makeTemporaryFolder ("standalone-folder");
    std::ostringstream said;
    {
        SettingsFile settings (optionsIn (folder.getChildFile ("a").getChildFile ("b")), said);
        settings.values().setValue ("windowX", 3);
        EXPECT_TRUE (settings.saveIfNeeded());
        EXPECT_EQ (juce::PropertiesFile (settings.getFile(), {}).getIntValue ("windowX"), 3);
    }
    EXPECT_EQ (said.str(), "");

    // A file where the folder should be.
    const auto notAFolder = folder.getChildFile ("plain");
    ASSERT_TRUE (notAFolder.replaceWithText ("a file, not a folder"));
    {
        SettingsFile settings (optionsIn (notAFolder), said);
        settings.values().setValue ("windowX", 3);
        EXPECT_FALSE (settings.saveIfNeeded());
    }
    // The save when they went failed too, for the same reason: said once.
    EXPECT_EQ (said.str(), noticeOf (optionsIn (notAFolder).getDefaultFile(), EEXIST, false));
    EXPECT_EQ (notAFolder.loadFileAsString(), "a file, not a folder");
    folder.deleteRecursively();
}
} // namespace
