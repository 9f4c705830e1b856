// Real windows on a private X server. The JUCE test host loads the built
// Tarsen VST3 and LV2, opens the editor in a window while an audio thread
// plays into the plug-in, and reads the meter from snapshots of the screen:
// the needles stand on the 0 VU mark for a sine at the reference level and
// rest on the left in silence, a click on the name plate turns the meter
// round, a track label typed past its width is shown whole by a new window.
// The Standalone Tarsen starts and shows its window, without a notice
// that its input is muted, also over a damaged settings file (or a FIFO in
// its place), which it moves aside, keeps a sound one that JUCE wrote for a
// sound card whose names are not UTF-8, and shows a trim value typed into it
// in grey.
// The snapshots go to $ZYP_TEST_OUTPUT/window.

#include "WindowTestSupport.h"

#include "NeedleLaw.h"
#include "TestSupport.h"

#include <functional>
#include <sys/stat.h>

namespace
{
using namespace zyp;
using namespace zyp::test;

class TarsenWindowTest : public MeterWindowTest
{
public:
    TarsenWindowTest() : MeterWindowTest (tarsenWindow()) {}
};
} // namespace

TEST_P (TarsenWindowTest, NeedlesFollowTheAudioAndTheMeterTurnsRound)
{
    ASSERT_NE (plugin, nullptr);
    AudioThread audio (*plugin);
    audio.peak = window.referencePeak;
    openEditor();
    const auto& needles = window.needles;
    ASSERT_TRUE (expectNeedlesAt (needles, [this] (const PageNeedle& n) { return referenceMarkAngle (window, n); },
                                  "front", "from the 0 VU mark"));

    // Silence: both needles fall back to their rest on the left.
    audio.peak = 0.0f;
    ASSERT_TRUE (expectNeedlesAt (needles, [] (const PageNeedle&) { return needle::vuAngle (0.0f); }, "silent", "from their rest"));

    // A click on the name plate shows the settings on the back; a click
    // between the knobs turns it back.
    expectTurnsRoundAndBack ({ 270, 155 }, { 330, 150 });
}

TEST_P (TarsenWindowTest, EditorOpensAndClosesWhileTheAudioRuns)
{
    expectOpensAndClosesWhileTheAudioRuns();
}

INSTANTIATE_TEST_SUITE_P (Formats, TarsenWindowTest, ::testing::Values (Format::vst3, Format::lv2), formatName);

// The track label, typed past its width in the tall window, is the label a
// new window shows. Through the VST3 alone: JUCE's LV2 host at times leaves
// its window around the plug-in's view at the size it first had, so the
// view's tall part stays hidden.
namespace
{
class TarsenWindowLabel : public TarsenWindowTest
{
};
} // namespace

TEST_P (TarsenWindowLabel, ATypedLabelIsShownWholeByANewWindow)
{
    expectATypedLabelIsShownWholeByANewWindow ("Backing Vocals Left Double Bridge And Outro Take Seven Of Eleven Comped Lead");
}

INSTANTIATE_TEST_SUITE_P (Formats, TarsenWindowLabel, ::testing::Values (Format::vst3), formatName);

TEST (TarsenStandalone, StartsAndShowsItsWindow)
{
    expectStandaloneShowsItsWindow (ZYP_TARSEN_STANDALONE, "ZYP TARSEN", tarsenWindow());
}

TEST (TarsenStandalone, TrimValueTypedInShowsInGrey)
{
    expectStandaloneTypesTheTrimInGrey (ZYP_TARSEN_STANDALONE, "ZYP TARSEN", tarsenWindow());
}

namespace
{
// A settings file at the Standalone's place on which JUCE's own reading
// would hang: the Standalone moves it aside, whole, says so on its standard
// error, and starts on its defaults (and when it cannot be moved, leaves it
// unread and unchanged).
bool isFifo (const juce::File& f)
{
    struct stat info {};
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}

struct DamagedSettings
{
    const char* name;
    std::function<void (const juce::File&)> make;
    bool movable = true; // false: every name for it beside is taken, and it stays where it is
};

void writeText (const juce::File& f, const char* text)
{
    ASSERT_TRUE (f.replaceWithText (text, false, false, "\n"));
}

const DamagedSettings damagedSettings[] = {
    { "ProcessingInstructionInTheFile",
      [] (const juce::File& f) { writeText (f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <?x?>x\n</PROPERTIES>\n"); } },
    { "ProcessingInstructionInTheAudioSetup", [] (const juce::File& f)
      {
          writeText (f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                        "  <VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP deviceType=&quot;ALSA&quot;&gt;&lt;?x?&gt;x&lt;/DEVICESETUP&gt;\"/>\n"
                        "</PROPERTIES>\n");
      } },
    { "Fifo", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); } },
    { "FifoWithEveryNameBesideTaken", [] (const juce::File& f)
      {
          ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0);
          for (int n = 1; n <= 100; ++n)
              writeText (f.getSiblingFile (f.getFileName() + ".damaged" + (n == 1 ? juce::String() : "-" + juce::String (n))), "older");
      },
      false },
};

class TarsenStandaloneSettings : public ::testing::TestWithParam<DamagedSettings>
{
};
} // namespace

TEST_P (TarsenStandaloneSettings, WindowShowsAndTheDamagedFileIsKept)
{
    const auto home = makeTemporaryFolder ("home");
    const auto settings = home.getChildFile (".config").getChildFile ("ZYP TARSEN.settings");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    GetParam().make (settings);
    const bool fifo = isFifo (settings);
    const auto text = fifo ? juce::String() : settings.loadFileAsString();

    const auto name = "standalone-" + juce::String (GetParam().name);
    windowOutput().getChildFile ("tarsen-" + name + ".log").deleteFile();
    expectStandaloneShowsItsWindow (ZYP_TARSEN_STANDALONE, "ZYP TARSEN", tarsenWindow(), { home, name });

    const auto aside = settings.getSiblingFile ("ZYP TARSEN.settings.damaged");
    if (! GetParam().movable)
    {
        EXPECT_TRUE (isFifo (settings)) << "the FIFO is not where it was";
        EXPECT_EQ (aside.loadFileAsString(), "older");
        EXPECT_TRUE (windowOutput().getChildFile ("tarsen-" + name + ".log").loadFileAsString().contains ("could not be moved"))
            << "the Standalone does not say that it left the file";
        home.deleteRecursively();
        return;
    }

    if (fifo)
        EXPECT_TRUE (isFifo (aside)) << "the FIFO is not kept";
    else
        EXPECT_EQ (aside.loadFileAsString(), text) << "the damaged file is not kept as it was";
    EXPECT_TRUE (windowOutput().getChildFile ("tarsen-" + name + ".log").loadFileAsString().contains (aside.getFullPathName()))
        << "the Standalone does not say where the file went";
    home.deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (Files, TarsenStandaloneSettings, ::testing::ValuesIn (damagedSettings),
                          [] (const ::testing::TestParamInfo<DamagedSettings>& c) { return std::string (c.param.name); });

// A settings file as JUCE writes it for a sound card whose names are not
// UTF-8 (JUCE decodes such bytes to a surrogate, or to a code point beyond
// Unicode, and writes each as a reference): the Standalone keeps the file,
// with the card's names, and starts as usual.
TEST (TarsenStandalone, KeepsASettingsFileWithDeviceNamesBeyondUnicode)
{
    const auto home = makeTemporaryFolder ("home");
    const auto settings = home.getChildFile (".config").getChildFile ("ZYP TARSEN.settings");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    writeText (settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                         "  <VALUE name=\"audioSetup\">\n"
                         "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Mic &#55296; In\"\n"
                         "                 audioInputDeviceName=\"Mic &#1114112; In\" audioDeviceRate=\"48000.0\"/>\n"
                         "  </VALUE>\n"
                         "  <VALUE name=\"windowX\" val=\"40\"/>\n"
                         "</PROPERTIES>\n");

    const juce::String name = "standalone-device-names-beyond-unicode";
    expectStandaloneShowsItsWindow (ZYP_TARSEN_STANDALONE, "ZYP TARSEN", tarsenWindow(), { home, name });

    EXPECT_FALSE (settings.getSiblingFile ("ZYP TARSEN.settings.damaged").exists()) << "the settings file was moved aside";
    const auto kept = settings.loadFileAsString();
    EXPECT_TRUE (kept.contains ("Mic &#55296; In") && kept.contains ("Mic &#1114112; In")) << kept;
    EXPECT_FALSE (windowOutput().getChildFile ("tarsen-" + name + ".log").loadFileAsString().contains ("damaged"));
    home.deleteRecursively();
}
