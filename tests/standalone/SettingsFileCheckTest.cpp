// The Standalone's settings file is checked before JUCE reads it. The text
// of a sound file (as JUCE writes it) passes and anything else is refused;
// whatever is at the file's place (a damaged file, a FIFO, a folder, a file
// too large) is moved aside with its content as it was, and JUCE then starts
// from its defaults; and what JUCE's Standalone holder stored, saved as the
// Standalone saves it, passes unchanged and comes back as it was stored.

#include "SettingsFile.h"
#include "SettingsFileCheck.h"
#include "StandaloneInput.h"
#include "StandaloneTestSupport.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "DravikProcessor.h"
#include "TarsenProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zyp::test;
using zyp::standalone::SettingsFileCheck;
using Outcome = SettingsFileCheck::Outcome;

namespace
{
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

std::string properties (const std::string& values)
{
    return declaration + "<PROPERTIES>\r\n" + values + "</PROPERTIES>\r\n";
}

std::string value (const std::string& name, const std::string& val)
{
    return "  <VALUE name=\"" + name + "\" val=\"" + val + "\"/>\r\n";
}

std::string repeated (const std::string& s, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Values of names of their own.
std::string manyValues (int count)
{
    std::string values;
    for (int i = 0; i < count; ++i)
        values += value ("v" + std::to_string (i), "1");
    return values;
}

// Elements nested the given number of levels deep.
std::string nested (int levels)
{
    return repeated ("<a>", levels - 1) + "<a/>" + repeated ("</a>", levels - 1);
}

// An audio setup as JUCE writes it into the file: the VALUE's child element.
const std::string audioSetup = "  <VALUE name=\"audioSetup\">\r\n"
                               "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Built-in Audio Analog Stereo\"\r\n"
                               "                 audioInputDeviceName=\"Built-in Audio Analog Stereo\" audioDeviceRate=\"48000.0\"\r\n"
                               "                 audioDeviceBufferSize=\"512\">\r\n"
                               "      <MIDIINPUT name=\"Keys &amp; Pads\" identifier=\"hw:1,0\"/>\r\n"
                               "    </DEVICESETUP>\r\n"
                               "  </VALUE>\r\n";

// A block of bytes as JUCE writes it into text.
std::string stateText (const char* bytes, size_t size)
{
    return juce::MemoryBlock (bytes, size).toBase64Encoding().toStdString();
}

const std::string soundFile = properties (audioSetup + value ("filterState", stateText ("VC2!\x05\0\0\0<a/>\0", 13))
                                          + value ("shouldMuteInput", "0") + value ("windowX", "412") + value ("windowY", "97"));

const std::string processingInstructionInTheFile = properties ("  <?x?>x\r\n");
const std::string processingInstructionInTheAudioSetup =
    properties (value ("audioSetup", "&lt;DEVICESETUP deviceType=&quot;ALSA&quot;&gt;&lt;?x?&gt;x&lt;/DEVICESETUP&gt;"));

// A case's name, for every table below.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& c)
{
    return c.param.name;
}

//==============================================================================
struct TextCase
{
    const char* name;
    std::string text;
    bool sound;
};

const TextCase textCases[] = {
    { "AsJuceWritesIt", soundFile, true },
    { "NoValues", declaration + "<PROPERTIES/>", true },
    { "NoDeclaration", "<PROPERTIES>\n</PROPERTIES>", true },
    { "EntitiesAndReferencesInAVal", properties (value ("lastStateFile", "/home/&#223;/&lt;x&gt; &amp; &quot;y&quot;.state")), true },
    { "XmlInAVal", properties (value ("audioSetup", "&lt;DEVICESETUP deviceType=&quot;ALSA&quot;/&gt;")), true },
    { "XmlAfterWhiteSpaceInAVal", properties (value ("audioSetup", "&#10; &lt;a/&gt;")), true },
    { "SixteenLevels", properties ("<VALUE name=\"a\">" + nested (14) + "</VALUE>"), true },
    { "FourteenLevelsInAVal", properties (value ("a", "&lt;a&gt;" + repeated ("&lt;a&gt;", 12) + "&lt;a/&gt;" + repeated ("&lt;/a&gt;", 13))), true },
    { "TwelveDecimalDigits", properties (value ("a", "&#000000000065;")), true },
    { "StateAsJuceWritesIt", properties (value ("filterState", stateText ("VC2!\x05\0\0\0<a/>\0", 13))), true },
    { "EmptyState", properties (value ("filterState", stateText ("", 0))), true },
    { "TwoHundredAndFiftySixValues", properties (manyValues (256)), true },
    { "TwoHundredAndFiftySixValuesAndTheStandalonesOwn",
      properties (manyValues (256) + audioSetup + value ("filterState", stateText ("VC2!", 4)) + value ("lastStateFile", "/s")
                  + value ("shouldMuteInput", "0") + value ("windowX", "412") + value ("windowY", "97")),
      true },
    // References that JUCE writes for what its strings decode from bytes
    // that are not UTF-8, and reads back as they were.
    { "ReferenceToASurrogate", properties (value ("a", "Mic &#55296; In")), true },
    { "ReferenceBeyondUnicode", properties (value ("a", "Mic &#1114112; In")), true },
    { "HighestReferenceJuceWrites", properties (value ("a", "&#4194303;")), true },
    { "NameOfSixtyFourBytes", properties (value (std::string (62, 'n') + "\xc3\x9f", "1")), true },

    // What the reports found JUCE's parser looping on.
    { "ProcessingInstructionInTheFile", processingInstructionInTheFile, false },
    { "ProcessingInstructionInTheAudioSetup", processingInstructionInTheAudioSetup, false },
    { "ProcessingInstructionInAChild", properties ("<VALUE name=\"audioSetup\"><DEVICESETUP><?x?>x</DEVICESETUP></VALUE>"), false },

    // Values that JUCE would read as XML, and that are not of our shape.
    { "ProcessingInstructionAloneInAVal", properties (value ("audioSetup", "&lt;?x?&gt;x")), false },
    { "XmlAfterWhiteSpaceBeyondAsciiInAVal", properties (value ("audioSetup", "&#12288;&lt;a/&gt;")), false },
    { "TextAfterXmlInAVal", properties (value ("audioSetup", "&lt;a/&gt;x")), false },
    { "CommentInAVal", properties (value ("audioSetup", "&lt;!-- c --&gt;&lt;a/&gt;")), false },
    { "FifteenLevelsInAVal", properties (value ("a", "&lt;a&gt;" + repeated ("&lt;a&gt;", 13) + "&lt;a/&gt;" + repeated ("&lt;/a&gt;", 14))), false },

    // A state that JUCE's reader of memory blocks would write beyond the
    // memory it has.
    { "StateOfANegativeSize", properties (value ("filterState", "-1.AAAA")), false },
    { "StateLargerThanItsText", properties (value ("filterState", "2000000000.AAAA")), false },
    { "StateShorterThanItsText", properties (value ("filterState", stateText ("VC2!", 4) + "A")), false },
    { "StateBeyondTheAlphabet", properties (value ("filterState", "3.ABC/")), false },
    { "StateWithoutASize", properties (value ("filterState", ".AB")), false },
    { "StateAsXml", properties ("<VALUE name=\"filterState\"><a x=\"-5.0\"/></VALUE>"), false },

    // Constructs that JUCE never writes into the file.
    { "Comment", properties ("  <!-- c -->\r\n"), false },
    { "DocumentType", "<!DOCTYPE PROPERTIES>\n<PROPERTIES/>", false },
    { "TextInTheRoot", properties ("text"), false },
    { "CData", properties ("<![CDATA[x]]>"), false },
    { "OtherRoot", declaration + "<SETTINGS/>", false },
    { "RootWithAnAttribute", declaration + "<PROPERTIES a=\"1\"/>", false },
    { "OtherChild", properties ("<ITEM name=\"a\" val=\"1\"/>"), false },
    { "ValueWithoutAName", properties ("<VALUE val=\"1\"/>"), false },
    { "EmptyName", properties (value ("", "1")), false },
    { "RepeatedName", properties (value ("a", "1") + value ("a", "2")), false },
    { "ValAndChild", properties ("<VALUE name=\"a\" val=\"1\"><b/></VALUE>"), false },
    { "NeitherValNorChild", properties ("<VALUE name=\"a\"/>"), false },
    { "TwoChildren", properties ("<VALUE name=\"a\"><b/><c/></VALUE>"), false },
    { "OtherAttribute", properties ("<VALUE name=\"a\" val=\"1\" x=\"2\"/>"), false },
    { "EndTagOfAnotherName", declaration + "<PROPERTIES></PROPERTIEZ>", false },
    { "Truncated", soundFile.substr (0, soundFile.size() / 2), false },
    { "SeventeenLevels", properties ("<VALUE name=\"a\">" + nested (15) + "</VALUE>"), false },
    { "TwoHundredAndFiftySevenValues", properties (manyValues (257)), false },
    { "NameOfSixtyFiveBytes", properties (value (std::string (63, 'n') + "\xc3\x9f", "1")), false },
    { "ThirteenDecimalDigits", properties (value ("a", "&#0000000000065;")), false },
    { "ReferenceJuceReadsAsAnother", properties (value ("a", "&#4194304;")), false },
    { "ReferenceToZero", properties (value ("a", "&#0;")), false },
    { "NineHexadecimalDigits", properties (value ("a", "&#x000000041;")), false },
    { "EntityBeyondTheFive", properties (value ("a", "&nbsp;")), false },
    { "OverlongUtf8", properties (value ("a", "\xc0\xaf")), false },
    { "ZeroByte", properties (value ("a", std::string ("x\0y", 3))), false },
    { "ZeroByteInTheDeclaration", std::string ("<?xml version=\"1.0\"\0?>\n<PROPERTIES/>", 36), false },
    { "ByteOrderMark", "\xef\xbb\xbf" + soundFile, false },
    { "BinaryProperties", std::string ("PROP\x01\0\0\0a\0b\0", 12), false },
    { "Empty", "", false },
};

class SettingsText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (SettingsText, SoundTextPassesAndAnythingElseIsRefused)
{
    EXPECT_EQ (zyp::standalone::isSoundSettingsText (GetParam().text), GetParam().sound);
}

INSTANTIATE_TEST_SUITE_P (Texts, SettingsText, ::testing::ValuesIn (textCases),
                          caseName<TextCase>);

//==============================================================================
// What is at a path, found without opening anything but a regular file: its
// kind, and a file's bytes, a link's target or a folder's names.
std::string whatIsAt (const juce::File& f)
{
    const auto path = f.getFullPathName();
    struct stat info {};
    if (::lstat (path.toRawUTF8(), &info) != 0)
        return "nothing";

    if (S_ISLNK (info.st_mode))
    {
        std::vector<char> target (4096);
        const auto length = ::readlink (path.toRawUTF8(), target.data(), target.size());
        return "link to " + std::string (target.data(), (size_t) std::max<ssize_t> (length, 0));
    }

    if (S_ISFIFO (info.st_mode))
        return "FIFO";

    if (S_ISDIR (info.st_mode))
    {
        std::string names = "folder of";
        for (const auto& entry : juce::RangedDirectoryIterator (f, false, "*", juce::File::findFilesAndDirectories))
            names += " " + entry.getFile().getFileName().toStdString();
        return names;
    }

    juce::MemoryBlock bytes;
    if (! f.loadFileAsData (bytes))
        return "unreadable file of " + std::to_string (info.st_size) + " bytes";

    return "file: " + std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

// Writes the bytes straight to the path (JUCE's own writes remove a file of
// no bytes, and go through a temporary file of a longer name).
void writeBytes (const juce::File& f, const std::string& bytes)
{
    auto* const out = std::fopen (f.getFullPathName().toRawUTF8(), "wb");
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (std::fwrite (bytes.data(), 1, bytes.size(), out), bytes.size());
    EXPECT_EQ (std::fclose (out), 0);
}

// A settings file as JUCE's properties file writes one: values of text and
// an audio setup with a MIDI input.
void writeWithJuce (const juce::File& f)
{
    juce::PropertiesFile settings (f, zyp::standalone::settingsOptions ("ZYP TARSEN"));
    settings.setValue ("windowX", 412);
    settings.setValue ("lastStateFile", juce::String (juce::CharPointer_UTF8 ("/home/\xc3\x9f/<x> & \"y\".state")));
    const auto setup = juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"A &amp; B\" audioDeviceRate=\"48000.0\">"
                                       "<MIDIINPUT name=\"Keys\" identifier=\"hw:1,0\"/></DEVICESETUP>");
    settings.setValue ("audioSetup", setup.get());
    settings.save();
}

struct FileCase
{
    const char* name;
    // Puts something at the settings file's place.
    std::function<void (const juce::File&)> make;
    Outcome expected;
    const char* asideSuffix = ".damaged";  // where a file moved aside goes
    const char* fileName = "ZYP TARSEN.settings";
    bool restsOnPermissions = false;       // the superuser reads any file
};

const FileCase fileCases[] = {
    { "WrittenByJuce", writeWithJuce, Outcome::kept },
    { "NoFile", [] (const juce::File&) {}, Outcome::noFile },
    { "ProcessingInstructionInTheFile", [] (const juce::File& f) { writeBytes (f, processingInstructionInTheFile); }, Outcome::movedAside },
    { "ProcessingInstructionInTheAudioSetup", [] (const juce::File& f) { writeBytes (f, processingInstructionInTheAudioSetup); },
      Outcome::movedAside },
    { "Fifo", [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); }, Outcome::movedAside },
    { "Truncated", [] (const juce::File& f) { writeBytes (f, soundFile.substr (0, 200)); }, Outcome::movedAside },
    { "NotUtf8", [] (const juce::File& f) { writeBytes (f, properties (value ("windowX", "4\xe0\x80\xb1"))); }, Outcome::movedAside },
    { "Empty", [] (const juce::File& f) { writeBytes (f, ""); }, Outcome::movedAside },
    { "Huge", [] (const juce::File& f)
      {
          writeBytes (f, soundFile);
          ::truncate (f.getFullPathName().toRawUTF8(), (off_t) zyp::standalone::maxSettingsFileSize + 1);
      },
      Outcome::movedAside },
    { "Folder", [] (const juce::File& f) { f.getChildFile ("inside").create(); }, Outcome::movedAside },
    { "DanglingLink", [] (const juce::File& f) { f.getSiblingFile ("nowhere").createSymbolicLink (f, true); }, Outcome::noFile },
    { "LinkToASoundFile", [] (const juce::File& f)
      {
          writeBytes (f.getSiblingFile ("kept elsewhere"), soundFile);
          f.getSiblingFile ("kept elsewhere").createSymbolicLink (f, true);
      },
      Outcome::kept },
    { "LinkToADamagedFile", [] (const juce::File& f)
      {
          writeBytes (f.getSiblingFile ("kept elsewhere"), processingInstructionInTheFile);
          f.getSiblingFile ("kept elsewhere").createSymbolicLink (f, true);
      },
      Outcome::movedAside },
    { "OlderDamagedFileThere", [] (const juce::File& f)
      {
          writeBytes (f.getSiblingFile (f.getFileName() + ".damaged"), "an older one");
          writeBytes (f, processingInstructionInTheFile);
      },
      Outcome::movedAside, ".damaged-2" },
    { "Unreadable", [] (const juce::File& f)
      {
          writeBytes (f, soundFile);
          ::chmod (f.getFullPathName().toRawUTF8(), 0);
      },
      Outcome::movedAside, ".damaged", "ZYP TARSEN.settings", true },
    // A name that leaves no room for the suffix: the file cannot be moved.
    { "NameTooLongToMoveAside", [] (const juce::File& f) { writeBytes (f, processingInstructionInTheFile); }, Outcome::leftInPlace,
      nullptr, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
               "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.settings" },
};

class SettingsFile : public ::testing::TestWithParam<FileCase>
{
protected:
    void SetUp() override
    {
        folder = makeTemporaryFolder ("standalone-settings");
        file = folder.getChildFile (GetParam().fileName);
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder, file;
};

TEST_P (SettingsFile, SoundFileIsKeptAnythingElseMovedAsideWhole)
{
    const auto& c = GetParam();
    c.make (file);
    if (c.restsOnPermissions && ::access (file.getFullPathName().toRawUTF8(), R_OK) == 0)
        GTEST_SKIP() << "this user reads any file";

    const auto before = whatIsAt (file);
    const auto older = whatIsAt (file.getSiblingFile (file.getFileName() + ".damaged"));

    const auto check = zyp::standalone::checkSettingsFile (file);
    ASSERT_EQ (check.outcome, c.expected) << check.notice;

    switch (c.expected)
    {
        case Outcome::noFile:
        case Outcome::kept:
        case Outcome::leftInPlace:
            EXPECT_EQ (whatIsAt (file), before);
            EXPECT_EQ (check.movedTo, juce::File());
            EXPECT_EQ (check.notice.isEmpty(), c.expected != Outcome::leftInPlace) << check.notice;
            break;

        case Outcome::movedAside:
            EXPECT_EQ (check.movedTo, file.getSiblingFile (file.getFileName() + c.asideSuffix));
            EXPECT_EQ (whatIsAt (check.movedTo), before) << "the content moved aside is not the same";
            EXPECT_EQ (whatIsAt (file), "nothing");
            EXPECT_TRUE (check.notice.contains (check.movedTo.getFullPathName())) << check.notice;
            EXPECT_FALSE (check.notice.containsAnyOf ("\r\n"));
            if (check.movedTo.getFileName().endsWith ("-2"))
            {
                EXPECT_EQ (whatIsAt (file.getSiblingFile (file.getFileName() + ".damaged")), older) << "an older file moved aside was replaced";
            }
            break;
    }

    // What JUCE then reads: the sound file's values, or none.
    if (c.expected != Outcome::leftInPlace)
    {
        juce::PropertiesFile settings (file, zyp::standalone::settingsOptions ("ZYP TARSEN"));
        EXPECT_EQ (settings.getAllProperties().size() > 0, c.expected == Outcome::kept);
    }
}

INSTANTIATE_TEST_SUITE_P (Places, SettingsFile, ::testing::ValuesIn (fileCases),
                          caseName<FileCase>);

//==============================================================================
// What JUCE's Standalone holder stores itself (the test device's setup, the
// meter's state, the window's place) passes unchanged and comes back as it
// was stored.
struct HolderCase
{
    const char* name;
    std::function<juce::AudioProcessor*()> make;
};

const HolderCase holderCases[] = {
    { "Tarsen", [] { return new ZypTarsenAudioProcessor(); } },
    { "Dravik", [] { return new ZypDravikAudioProcessor(); } },
};

class StoredSettings : public ::testing::TestWithParam<HolderCase>
{
protected:
    void SetUp() override
    {
        makeMeter = GetParam().make;
        folder = makeTemporaryFolder ("standalone-settings");
        file = folder.getChildFile ("ZYP TARSEN.settings");
        nowhere.inputDeviceName = nowhere.outputDeviceName = "nowhere"; // no sound card of the machine's
    }

    void TearDown() override { folder.deleteRecursively(); }

    // A holder on the settings, as the application makes it, with the test's
    // sound card known to its device manager.
    std::unique_ptr<juce::StandalonePluginHolder> makeHolder (juce::PropertySet& settings)
    {
        zyp::standalone::forgetStoredInputMute (settings);
        auto holder = std::make_unique<juce::StandalonePluginHolder> (&settings, false, juce::String(), &nowhere);
        zyp::standalone::keepInputOpen (*holder);
        EXPECT_EQ (machineDevicesSeenBy (holder->deviceManager), "") << "the holder sees a device of the machine's";
        holder->deviceManager.addAudioDeviceType (std::make_unique<TestDeviceType> (2));
        deliverPostedMessages();
        return holder;
    }

    juce::File folder, file;
    juce::AudioDeviceManager::AudioDeviceSetup nowhere;
};

TEST_P (StoredSettings, PassUnchangedAndComeBack)
{
    auto options = zyp::standalone::settingsOptions ("ZYP TARSEN");
    options.folderName = folder.getFullPathName();
    ASSERT_EQ (options.getDefaultFile(), file);
    juce::MemoryBlock stored, fresh;

    {
        zyp::standalone::SettingsFile standaloneSettings (options);
        auto& settings = standaloneSettings.values();
        auto holder = makeHolder (settings);
        holder->processor->getStateInformation (fresh);
        holder->deviceManager.setCurrentAudioDeviceType (TestDevice::typeName, true);
        holder->processor->getParameters()[0]->setValueNotifyingHost (0.3f);
        holder->processor->getParameters()[1]->setValueNotifyingHost (0.7f);
        holder->processor->getStateInformation (stored);
        holder->savePluginState();
        settings.setValue ("windowX", 412);
        settings.setValue ("windowY", 97);
        holder = nullptr; // stores the audio setup
        ASSERT_TRUE (standaloneSettings.saveIfNeeded());
    }
    ASSERT_NE (stored, fresh) << "the stored state would not tell";

    const auto written = whatIsAt (file);
    EXPECT_NE (written.find ("<DEVICESETUP deviceType=\"Zyp test device\""), std::string::npos) << written;
    EXPECT_EQ (zyp::standalone::checkSettingsFile (file).outcome, Outcome::kept);
    EXPECT_EQ (whatIsAt (file), written);

    juce::PropertiesFile settings (file, options);
    EXPECT_EQ (settings.getIntValue ("windowX"), 412);
    EXPECT_EQ (settings.getIntValue ("windowY"), 97);

    auto holder = makeHolder (settings);
    juce::MemoryBlock restored;
    holder->processor->getStateInformation (restored);
    EXPECT_EQ (restored, stored);

    // As at a start where the test's sound card is there from the first.
    holder->reloadAudioDeviceState (true, {}, &nowhere);
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDeviceType(), TestDevice::typeName);
    ASSERT_NE (holder->deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice()->getName(), "Test");
}

INSTANTIATE_TEST_SUITE_P (Meters, StoredSettings, ::testing::ValuesIn (holderCases),
                          caseName<HolderCase>);

//==============================================================================
// Every file that the Standalone writes is kept at its next start: files of
// the bytes of JUCE's own writer (its properties file, and the audio setup as
// its device manager writes it) for a sound card of any name, with the
// Standalone's own values beside others, up to the limits; and after JUCE has
// read such a file, the Standalone has put in its own values and saved it
// again. The Standalone writes, byte for byte, what JUCE's properties file
// writes of the same values.

// A string of the code points given, as JUCE's strings hold any (a
// surrogate, or one beyond Unicode, included).
juce::String codePoints (std::vector<juce::juce_wchar> chars)
{
    chars.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (chars.data()));
}

// Bytes that need not be UTF-8, decoded as JUCE's strings decode them.
juce::String decodedAsJuceDoes (const char* bytes)
{
    std::vector<juce::juce_wchar> chars;
    for (juce::CharPointer_UTF8 p (bytes); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c != 0)
            chars.push_back (c);
    return codePoints (chars);
}

// The audio setup of a sound card of the given name and type, with the
// given channels in use, as JUCE's device manager writes it.
std::unique_ptr<juce::XmlElement> audioSetupOf (const juce::String& name, const juce::String& type, int channels)
{
    juce::AudioDeviceManager devices;
    devices.addAudioDeviceType (std::make_unique<TestDeviceType> (2, juce::StringArray { name }, type));
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputDeviceName = setup.outputDeviceName = name;
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
    setup.inputChannels.setRange (0, channels, true);
    setup.outputChannels.setRange (0, channels, true);
    EXPECT_EQ (devices.setAudioDeviceSetup (setup, true), juce::String());
    return devices.createStateXml();
}

// The values that JUCE's Standalone holder and window keep, as they keep
// them: the audio setup of a card of that name, the state of a meter with
// that label, a state file of that name and the window's place.
void putStandaloneValues (juce::PropertySet& settings, const juce::String& name)
{
    const auto setup = audioSetupOf (name, name + " type", 2);
    ASSERT_NE (setup, nullptr);
    settings.setValue ("audioSetup", setup.get());

    ZypTarsenAudioProcessor meter;
    meter.setSignature (name);
    juce::MemoryBlock state;
    meter.getStateInformation (state);
    settings.setValue ("filterState", state.toBase64Encoding());

    settings.setValue ("lastStateFile", juce::File ("/home/" + name.replaceCharacter ('/', '_') + ".state").getFullPathName());
    settings.setValue ("shouldMuteInput", false);
    settings.setValue ("windowX", -32768);
    settings.setValue ("windowY", std::numeric_limits<int>::max());
}

std::string bytesOf (const juce::File& f)
{
    juce::MemoryBlock data;
    EXPECT_TRUE (f.loadFileAsData (data));
    return { static_cast<const char*> (data.getData()), data.getSize() };
}

class StandaloneWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeMeter = [] { return new ZypTarsenAudioProcessor(); };
        folder = makeTemporaryFolder ("standalone-settings");
        file = folder.getChildFile ("ZYP TARSEN.settings");
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Writes the file as the Standalone does, with values put in by put,
    // and returns what it wrote: the bytes that JUCE's properties file
    // writes of the same values.
    std::string write (const std::function<void (juce::PropertySet&)>& put) const
    {
        juce::PropertiesFile asJuceWritesIt (folder.getChildFile ("JUCE.settings"), options);
        put (asJuceWritesIt);
        EXPECT_TRUE (asJuceWritesIt.save());

        file.deleteFile();
        {
            zyp::standalone::SettingsFile settings (standaloneOptions());
            settings.values().addAllPropertiesFrom (asJuceWritesIt);
            EXPECT_TRUE (settings.saveIfNeeded());
        }
        const auto written = bytesOf (file);
        EXPECT_EQ (written, bytesOf (asJuceWritesIt.getFile())) << "not the bytes that JUCE writes";
        return written;
    }

    // The Standalone's options, its settings file in the test's folder.
    juce::PropertiesFile::Options standaloneOptions() const
    {
        auto inFolder = options;
        inFolder.folderName = folder.getFullPathName();
        EXPECT_EQ (inFolder.getDefaultFile(), file);
        return inFolder;
    }

    // The file is kept at the Standalone's start, its size as JUCE writes it
    // again is known exactly, and when JUCE has read it, the Standalone has
    // put in its own values (for a card of the given name) and JUCE has
    // saved it, it is kept again.
    void expectKeptAcrossStarts (const juce::String& nextName) const
    {
        const auto written = bytesOf (file);
        ASSERT_EQ (zyp::standalone::checkSettingsFile (file).outcome, Outcome::kept);
        EXPECT_EQ (bytesOf (file), written);
        EXPECT_EQ (zyp::standalone::rewrittenSize (written), written.size());

        {
            zyp::standalone::SettingsFile settings (standaloneOptions());
            settings.values().setNeedsToBeSaved (true);
            ASSERT_TRUE (settings.saveIfNeeded());
        }
        EXPECT_EQ (bytesOf (file), written) << "the Standalone writes the file it read otherwise";

        {
            zyp::standalone::SettingsFile settings (standaloneOptions());
            putStandaloneValues (settings.values(), nextName);
            ASSERT_TRUE (settings.saveIfNeeded());
        }
        const auto rewritten = bytesOf (file);
        EXPECT_EQ (zyp::standalone::checkSettingsFile (file).outcome, Outcome::kept);
        EXPECT_EQ (zyp::standalone::rewrittenSize (rewritten), rewritten.size());
    }

    const juce::PropertiesFile::Options options = zyp::standalone::settingsOptions ("ZYP TARSEN");
    juce::File folder, file;
};

struct NameCase
{
    const char* name;
    juce::String deviceName;
};

std::vector<juce::juce_wchar> everyControlCharacter()
{
    std::vector<juce::juce_wchar> chars;
    for (juce::juce_wchar c = 1; c < 0xa0; ++c)
        if (c < 0x20 || c >= 0x7f)
            chars.push_back (c);
    return chars;
}

const NameCase nameCases[] = {
    { "Plain", "Built-in Audio Analog Stereo" },
    { "Surrogate", codePoints ({ 'M', 'i', 'c', ' ', 0xd800, ' ', 'I', 'n' }) },
    { "LoneSurrogatesOfEveryKind", codePoints ({ 0xdbff, 0xdc00, 0xdfff, 0xd800, 0xdc00 }) },
    { "BeyondUnicode", codePoints ({ 'M', 'i', 'c', ' ', 0x110000, ' ', 'I', 'n' }) },
    { "HighestJuceDecodes", codePoints ({ 0x200000, 0x3fffff }) },
    { "AnyJuceWchar", codePoints ({ 'a', (juce::juce_wchar) 0x7fffffff, (juce::juce_wchar) -2, 0x3fffff, 'b', 0x400000, 'c' }) },
    { "EveryControlCharacter", codePoints (everyControlCharacter()) },
    { "XmlsOwnCharacters", "<Mic & \"In\" 'L'> ]]> &amp; &#65; ^`" },
    { "Astral", juce::String (juce::CharPointer_UTF8 ("Stra\xc3\x9f" "e \xf0\x9f\x8e\xb5 \xf4\x8f\xbf\xbf")) },
    { "BytesNotUtf8", decodedAsJuceDoes ("Mic \xed\xa0\x80 \xc0\xaf \xff\xfe \xf8\x88\x80\x80\x80 \x80 In") },
    { "LongName", juce::String::repeatedString (codePoints ({ 0xd800, 'x', 0x7f, '"' }), 500) },
};

class StandaloneWritesNames : public StandaloneWrites, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P (StandaloneWritesNames, AndKeepsWhatItWrote)
{
    const auto written = write ([] (juce::PropertySet& settings) { putStandaloneValues (settings, GetParam().deviceName); });
    ASSERT_NE (written.find ("<DEVICESETUP"), std::string::npos) << written;
    expectKeptAcrossStarts ("Next " + GetParam().deviceName);

    // JUCE reads the names back as it had them.
    juce::PropertiesFile settings (file, options);
    const auto setup = settings.getXmlValue ("audioSetup");
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("audioOutputDeviceName"), audioSetupOf ("Next " + GetParam().deviceName, "t", 2)
                                                                         ->getStringAttribute ("audioOutputDeviceName"));
}

INSTANTIATE_TEST_SUITE_P (DeviceNames, StandaloneWritesNames, ::testing::ValuesIn (nameCases), caseName<NameCase>);

// Values of other names beside the Standalone's own: as many as are kept,
// and as much of them as is kept, in a file full of characters that JUCE
// writes as references; the Standalone's own each as large as is kept. One
// more value, or one byte more of them, is refused.
TEST_F (StandaloneWrites, OtherValuesUpToTheLimitsBesideItsOwn)
{
    using zyp::standalone::maxOtherValuesSize;
    using zyp::standalone::maxSettingsValues;
    using zyp::standalone::maxStandaloneValueSize;

    const auto escaped = codePoints (everyControlCharacter());
    const auto others = [&escaped] (juce::PropertySet& settings, size_t pad)
    {
        for (size_t i = 0; i + 1 < maxSettingsValues; ++i)
            settings.setValue ("other" + juce::String ((int) i), juce::String::repeatedString (escaped, 10));
        settings.setValue ("pad", juce::String::repeatedString ("x", (int) pad));
    };

    // The pad that brings the values to the limit: each x adds one byte.
    const auto fewOthers = write ([&] (juce::PropertySet& settings) { others (settings, 0); });
    ASSERT_LT (fewOthers.size(), maxOtherValuesSize);
    ASSERT_GT (fewOthers.size(), maxOtherValuesSize / 2) << "not near the limit";
    const auto pad = maxOtherValuesSize - fewOthers.size();
    ASSERT_EQ (write ([&] (juce::PropertySet& settings) { others (settings, pad); }).size(), maxOtherValuesSize);

    // The state file of the Standalone's own at its limit.
    const auto withPath = [&] (size_t pathPad, size_t otherPad, bool oneMore)
    {
        return write ([&] (juce::PropertySet& settings)
        {
            others (settings, otherPad);
            putStandaloneValues (settings, "Mic " + codePoints ({ 0xd800 }));
            settings.setValue ("lastStateFile", "/" + juce::String::repeatedString ("x", (int) pathPad));
            if (oneMore)
                settings.setValue ("one more", "1");
        });
    };
    const auto pathLine = withPath (0, pad, false).size() - write ([&] (juce::PropertySet& settings)
    {
        others (settings, pad);
        putStandaloneValues (settings, "Mic " + codePoints ({ 0xd800 }));
        settings.removeValue ("lastStateFile");
    }).size();
    const auto pathPad = maxStandaloneValueSize - pathLine;

    const auto atTheLimits = withPath (pathPad, pad, false);
    EXPECT_TRUE (zyp::standalone::isSoundSettingsText (atTheLimits));
    expectKeptAcrossStarts ("Mic " + codePoints ({ 0x110000 }));

    EXPECT_FALSE (zyp::standalone::isSoundSettingsText (withPath (pathPad, pad + 1, false))) << "one byte more of other values";
    EXPECT_FALSE (zyp::standalone::isSoundSettingsText (withPath (pathPad + 1, pad, false))) << "one byte more of a value of its own";
    EXPECT_FALSE (zyp::standalone::isSoundSettingsText (withPath (pathPad, 0, true))) << "one more value";
}
} // namespace
