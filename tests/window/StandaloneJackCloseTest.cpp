// Real windows on a private X server. Every meter's Standalone runs on ALSA's
// JACK device, with a JACK server of the test's own (the dummy driver: no
// sound card). The server stays up, is killed or is stopped; then the user
// moves the window, turns the hold switch, and closes the window through the
// window manager, as a taskbar does. Whatever became of the server, the
// program ends with success within a generous time, and its settings file is
// whole: the meter's state with the hold the user set, the window's place
// and the audio setup. (When the server is gone, the device's audio thread
// waits for it in a read that never returns, and closing the device under it
// crashes the program.) The time each program takes to end is printed. And
// once the server went, another device chosen in the JACK device's place
// plays. On a disk too full for a new settings file, every meter's
// Standalone ends as well, its settings file as it was. The programs' logs
// and the servers' go to $ZYP_TEST_OUTPUT/window.

#include "WindowTestSupport.h"

#include "TestSupport.h"

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace zyp;
using namespace zyp::test;

// The name the test's ALSA configuration gives ALSA's JACK device, as the
// plug-in's own configuration does; the audio setup in the Standalone's
// settings chooses it, as a user does in Options.
const juce::String jackDevice = "JACK Audio Connection Kit";

juce::String describeStatus (int status)
{
    if (WIFEXITED (status))
        return "status " + juce::String (WEXITSTATUS (status));
    if (WIFSIGNALED (status))
        return "signal " + juce::String (WTERMSIG (status)) + (WCOREDUMP (status) ? " (core dumped)" : "");
    return "wait status " + juce::String (status);
}

// Whether ALSA has its JACK device: the plug-in library of libasound2-plugins
// in one of the places ALSA looks for it.
bool alsaHasItsJackDevice()
{
    const juce::String plugin = "alsa-lib/libasound_module_pcm_jack.so";
    for (const auto* lib : { "/usr/lib", "/usr/lib64", "/usr/local/lib" })
    {
        const juce::File folder (lib);
        if (folder.getChildFile (plugin).existsAsFile())
            return true;
        for (const auto& machine : folder.findChildFiles (juce::File::findDirectories, false))
            if (machine.getChildFile (plugin).existsAsFile())
                return true;
    }
    return false;
}

//==============================================================================
// JACK runs at most eight servers on a machine at once (its shared registry
// has room for no more; a server started beyond them never comes up). The
// test servers of every test process on the machine share four places, so
// that tests run side by side (ctest -j) leave room for the machine's own
// servers: a place is a lock on a file of its own, taken for the life of a
// server. A test takes a free place, or waits for one; the lock goes with
// the process, however it ends. (Without the files, a test takes none.)
class JackServerPlace
{
public:
    JackServerPlace()
    {
        constexpr int places = 4;
        int lockFiles[places];

        for (int i = 0; i < places; ++i)
        {
            const auto path = "/tmp/zyp-jack-server-place-" + std::to_string (i);
            lockFiles[i] = ::open (path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        }

        // A free place if there is one, else the wait for one of them.
        for (int i = 0; i < places && held < 0; ++i)
            if (lockFiles[i] >= 0 && ::flock (lockFiles[i], LOCK_EX | LOCK_NB) == 0)
                held = lockFiles[i];

        const int waitFor = (int) (::getpid() % places);
        if (held < 0 && lockFiles[waitFor] >= 0)
        {
            int result;
            while ((result = ::flock (lockFiles[waitFor], LOCK_EX)) != 0 && errno == EINTR)
            {
            }
            if (result == 0)
                held = lockFiles[waitFor];
        }

        for (const int f : lockFiles)
            if (f >= 0 && f != held)
                ::close (f);
    }

    ~JackServerPlace()
    {
        if (held >= 0)
            ::close (held);
    }

private:
    int held = -1;

    JUCE_DECLARE_NON_COPYABLE (JackServerPlace)
};

// A JACK server of the test's own, under a name of its own (whatever server
// the machine runs under the default name), on the dummy driver: two inputs
// and two outputs at 48 kHz. It ends with the test, or when the test process
// dies. A killed server leaves its shared memory behind (the next server
// clears it when it starts): a new server of the same name starts and stops
// to clear it. What the clients of a server that went away leave in JACK's
// folder under the server's name goes too.
class JackServer
{
public:
    explicit JackServer (const juce::String& logName)
        : name ("zyp" + juce::String (::getpid()) + "n" + juce::String (++servers)),
          log (windowOutput().getChildFile (logName + "-jackd.log")),
          listing (windowOutput().getChildFile (logName + "-jack_lsp.log"))
    {
        log.deleteFile();
        start();
    }

    ~JackServer()
    {
        if (pid != 0)
            stop (SIGTERM);
        if (killed && start())
        {
            waitUntilAnswering();
            stop (SIGTERM);
        }

        const juce::File folder ("/dev/shm");
        const auto uid = juce::String ((int) ::getuid());
        for (const auto& pattern : { "jack_" + name + "_*", "jack_sem." + uid + "_" + name + "_*" })
            for (const auto& left : folder.findChildFiles (juce::File::findFiles, false, pattern))
                left.deleteFile();
    }

    bool isStarted() const noexcept { return pid != 0; }

    // The variables that make a program a client of this server alone.
    juce::StringPairArray clientEnvironment() const
    {
        juce::StringPairArray variables;
        variables.set ("JACK_DEFAULT_SERVER", name);
        variables.set ("JACK_NO_START_SERVER", "1");
        return variables;
    }

    // The ports the server lists (jack_lsp): nothing when it does not answer.
    std::optional<juce::StringArray> ports() const
    {
        listing.deleteFile();
        const pid_t lister = startChild ({ "jack_lsp" }, listing, -1, clientEnvironment());
        if (lister == 0)
            return std::nullopt;

        const auto status = waitForChild (lister, std::chrono::milliseconds (patience));
        if (! status)
            stopChild (lister);
        if (! status || ! WIFEXITED (*status) || WEXITSTATUS (*status) != 0)
            return std::nullopt;

        juce::StringArray lines;
        lines.addLines (listing.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    // Whether the server comes to list its own ports, within the patience.
    bool waitUntilAnswering() const
    {
        return runMessageLoopUntil ([this]
        {
            const auto listed = ports();
            return listed && listed->contains ("system:capture_1");
        }, patience);
    }

    // Whether a client other than the server itself comes to have ports.
    bool waitForAClient() const
    {
        return runMessageLoopUntil ([this]
        {
            const auto listed = ports();
            if (listed)
                for (const auto& port : *listed)
                    if (! port.startsWith ("system:"))
                        return true;
            return false;
        }, patience);
    }

    // Ends the server with a signal, and waits until it has ended.
    void stop (int signal)
    {
        ::kill (pid, signal);
        if (! waitForChild (pid, std::chrono::milliseconds (patience)))
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
            killed = true;
        }
        killed = killed || signal == SIGKILL;
        pid = 0;
    }

    const juce::String name;

private:
    bool start()
    {
        juce::StringPairArray variables;
        variables.set ("JACK_NO_AUDIO_RESERVATION", "1");
        pid = startChild ({ "jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "512", "-C", "2", "-P", "2" },
                          log, -1, variables);
        return pid != 0;
    }

    static inline int servers = 0;
    const JackServerPlace place; // taken before the server starts, given back once it has stopped
    const juce::File log, listing; // the server's output, and the last port listing
    pid_t pid = 0;
    bool killed = false;
};

// An ALSA configuration of the test's own in the folder (asound.conf):
// ALSA's JACK device on the server's first two ports, and a device that
// plays nothing ("Quiet", ALSA's null device) to choose in its place.
const juce::String quietDevice = "Quiet";

bool writeAlsaConfiguration (const juce::File& folder)
{
    return folder.getChildFile ("asound.conf").replaceWithText (R"(pcm.jack {
    type jack
    playback_ports {
        0 system:playback_1
        1 system:playback_2
    }
    capture_ports {
        0 system:capture_1
        1 system:capture_2
    }
    hint {
        show on
        description ")" + jackDevice + R"("
    }
}
pcm.quiet {
    type null
    hint {
        show on
        description ")" + quietDevice + R"("
    }
}
)");
}

//==============================================================================
// A value of the Standalone's settings file (JUCE's PROPERTIES element).
const juce::XmlElement* valueIn (const juce::XmlElement& properties, const juce::String& name)
{
    return properties.getChildByAttribute ("name", name);
}

// The meter's state in the settings: JUCE's binary XML of the meter's
// element, in base64.
std::unique_ptr<juce::XmlElement> meterStateIn (const juce::XmlElement& properties)
{
    juce::MemoryBlock state;
    if (const auto* value = valueIn (properties, "filterState"))
        if (state.fromBase64Encoding (value->getStringAttribute ("val")))
            return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return nullptr;
}

//==============================================================================
// Each meter's Standalone.
struct Meter
{
    const char* name;
    const char* program;
    const char* title;
    MeterWindow (*window)();
    const char* stateTag;
};

const Meter meters[] = {
    { "Tarsen", ZYP_TARSEN_STANDALONE, "ZYP TARSEN", tarsenWindow, "ZYPTARSENsettings" },
    { "Dravik", ZYP_DRAVIK_STANDALONE, "ZYP DRAVIK", dravikWindow, "ZYPDRAVIKsettings" },
    { "Kelvo", ZYP_KELVO_STANDALONE, "ZYP KELVO", kelvoWindow, "ZYPKELVOsettings" },
    { "Ludra", ZYP_LUDRA_STANDALONE, "ZYP LUDRA", ludraWindow, "ZYPLUDRAsettings" },
};

// The user turns the hold switch of a Standalone that shows its page to its
// last position (the hold that falls back): whether the screen shows it.
bool turnTheHold (const StandaloneWindow& shown, const MeterWindow& window)
{
    const auto holdSwitch = holdSwitchOf (window) + shown.page;
    const auto before = xServer().snapshot (holdSwitch);
    xServer().click ({ holdSwitch.getRight() - 3, holdSwitch.getCentreY() });
    return runMessageLoopUntil ([&]
    { return meanDifference (xServer().snapshot (holdSwitch), {}, before, before.getBounds()) > 2.0; }, patience);
}

// The user closes the window through the window manager, as a taskbar does;
// the program's wait status once it has ended, at most a minute later, or
// nothing (it is then ended).
std::optional<int> closeAndWait (StandaloneWindow& shown)
{
    xServer().closeWindowAt (shown.bounds.getCentre());
    const auto status = waitForChild (shown.pid, std::chrono::seconds (60));
    if (! status)
        stopChild (shown.pid);
    shown.pid = 0;
    return status;
}

// What becomes of the JACK server before the user acts and closes the
// window: nothing (the device answers), killed, or stopped as at the end of
// a session (the signal; 0 for nothing).
struct ServerFate
{
    const char* name;
    int signal;
};

const ServerFate fates[] = { { "ServerStaysUp", 0 }, { "ServerKilled", SIGKILL }, { "ServerStopped", SIGTERM } };

using Case = std::tuple<const Meter*, const ServerFate*>;

class StandaloneJackCloseTest : public ::testing::TestWithParam<Case>
{
protected:
    const Meter& meter() const { return *std::get<0> (GetParam()); }
    const ServerFate& fate() const { return *std::get<1> (GetParam()); }

    void TearDown() override { home.deleteRecursively(); }

    // ALSA's JACK device in an ALSA configuration of the test's own (so the
    // machine's devices stay out of it), and a settings file whose audio
    // setup chooses that device.
    void prepareHome()
    {
        home = makeTemporaryFolder ("home");
        ASSERT_TRUE (writeAlsaConfiguration (home));
        settingsFile = home.getChildFile (".config").getChildFile (juce::String (meter().title) + ".settings");
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                                   "  <VALUE name=\"audioSetup\">\n"
                                                   "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"" + jackDevice + "\"\n"
                                                   "                 audioInputDeviceName=\"" + jackDevice + "\" audioDeviceRate=\"48000.0\"\n"
                                                   "                 audioDeviceBufferSize=\"512\"/>\n"
                                                   "  </VALUE>\n"
                                                   "</PROPERTIES>\n"));
    }

    juce::String logName() const { return juce::String (meter().name).toLowerCase() + "-standalone-close-" + fate().name; }

    juce::File home, settingsFile;
};

TEST_P (StandaloneJackCloseTest, KeepsTheSettingsAndEndsWhenItsWindowIsClosed)
{
    if (! alsaHasItsJackDevice())
        GTEST_SKIP() << "ALSA's JACK device (libasound2-plugins) is not installed";

    JackServer server (logName());
    if (! server.isStarted())
        GTEST_SKIP() << "no JACK server (jackd2) is installed";
    ASSERT_TRUE (server.waitUntilAnswering()) << "the JACK server " << server.name << " does not answer";
    ASSERT_NO_FATAL_FAILURE (prepareHome());

    StandaloneStart start { home, "standalone-close-" + juce::String (fate().name), server.clientEnvironment() };
    start.environment.set ("ALSA_CONFIG_PATH", home.getChildFile ("asound.conf").getFullPathName());
    const auto window = meter().window();
    auto shown = startStandaloneShowingItsPage (meter().program, meter().title, window, start);
    ASSERT_TRUE (shown.has_value()) << "no window named " << meter().title << " shows the meter";
    const auto log = windowOutput().getChildFile (juce::String (window.name) + "-" + start.name + ".log");
    const auto endProgram = [&shown] { stopChild (std::exchange (shown->pid, 0)); };

    if (! server.waitForAClient())
    {
        endProgram();
        FAIL() << "the Standalone does not run on ALSA's JACK device; its log:\n" << log.loadFileAsString();
    }

    if (fate().signal != 0)
        server.stop (fate().signal);

    // The user moves the window and turns the hold switch to its last
    // position (the hold that falls back); each shows on the screen.
    const juce::Point<int> place (40, 60);
    xServer().moveWindowAt (shown->bounds.getCentre(), place);
    const auto moved = [&] { const auto b = xServer().findWindow (meter().title); return b && b->getPosition() == place; };
    const bool wasMoved = runMessageLoopUntil (moved, patience);
    shown->page += place - shown->bounds.getPosition();
    shown->bounds.setPosition (place);

    const bool turned = turnTheHold (*shown, window);

    const auto closed = std::chrono::steady_clock::now();
    const auto status = closeAndWait (*shown);
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - closed);
    std::cout << meter().title << " (" << fate().name << "): " << (status ? describeStatus (*status) : "still running")
              << " " << taken.count() << " ms after its window was closed" << std::endl;

    ASSERT_TRUE (wasMoved) << "the window was not moved";
    ASSERT_TRUE (turned) << "the hold switch does not show a change";
    ASSERT_TRUE (status.has_value()) << "the Standalone did not end within a minute of the close";
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0)
        << "the Standalone ended with " << describeStatus (*status) << "; its log:\n" << log.loadFileAsString();

    // The settings file, whole, with what the user set.
    const auto settings = juce::XmlDocument::parse (settingsFile);
    ASSERT_NE (settings, nullptr) << "the settings file is not whole:\n" << settingsFile.loadFileAsString();
    ASSERT_TRUE (settings->hasTagName ("PROPERTIES")) << settingsFile.loadFileAsString();

    const auto state = meterStateIn (*settings);
    ASSERT_NE (state, nullptr) << "no meter state in the settings file:\n" << settingsFile.loadFileAsString();
    EXPECT_TRUE (state->hasTagName (meter().stateTag)) << state->toString();
    EXPECT_EQ (state->getDoubleAttribute ("hold", -1.0), 1.0) << "the hold the user set is not kept: " << state->toString();

    const auto* x = valueIn (*settings, "windowX");
    const auto* y = valueIn (*settings, "windowY");
    ASSERT_TRUE (x != nullptr && y != nullptr) << "no window place in the settings file:\n" << settingsFile.loadFileAsString();
    EXPECT_EQ (x->getIntAttribute ("val"), place.x);
    EXPECT_EQ (y->getIntAttribute ("val"), place.y);

    const auto* setup = valueIn (*settings, "audioSetup");
    const auto* device = setup != nullptr ? setup->getChildByName ("DEVICESETUP") : nullptr;
    ASSERT_NE (device, nullptr) << "no audio setup in the settings file:\n" << settingsFile.loadFileAsString();
    EXPECT_EQ (device->getStringAttribute ("deviceType"), "ALSA");
    EXPECT_EQ (device->getStringAttribute ("audioInputDeviceName"), jackDevice);
    EXPECT_EQ (device->getStringAttribute ("audioOutputDeviceName"), jackDevice);
}

INSTANTIATE_TEST_SUITE_P (Meters, StandaloneJackCloseTest,
                          ::testing::Combine (::testing::Values (&meters[0], &meters[1], &meters[2], &meters[3]),
                                              ::testing::Values (&fates[0], &fates[1], &fates[2])),
                          [] (const ::testing::TestParamInfo<Case>& c)
                          { return std::string (std::get<0> (c.param)->name) + "_" + std::get<1> (c.param)->name; });
//==============================================================================
// The server goes while the Standalone's devices play on ALSA's JACK device;
// then the user chooses another device, as in Options (a program does what
// the Standalone does, without its window). The JACK device, whose audio
// thread waits for the server for ever, is let go of; the other one plays,
// and the program ends with success. (Closing the JACK device under its
// audio thread, as JUCE does when another is chosen, crashes the program.)
class StandaloneJackDeviceChangeTest : public ::testing::TestWithParam<const ServerFate*>
{
protected:
    void TearDown() override { home.deleteRecursively(); }

    juce::File home;
};

TEST_P (StandaloneJackDeviceChangeTest, AnotherDeviceChosenAfterTheServerWentPlays)
{
    if (! alsaHasItsJackDevice())
        GTEST_SKIP() << "ALSA's JACK device (libasound2-plugins) is not installed";

    const auto name = "device-change-" + juce::String (GetParam()->name);
    JackServer server (name);
    if (! server.isStarted())
        GTEST_SKIP() << "no JACK server (jackd2) is installed";
    ASSERT_TRUE (server.waitUntilAnswering()) << "the JACK server " << server.name << " does not answer";

    home = makeTemporaryFolder ("home");
    ASSERT_TRUE (writeAlsaConfiguration (home));
    auto environment = server.clientEnvironment();
    environment.set ("ALSA_CONFIG_PATH", home.getChildFile ("asound.conf").getFullPathName());

    const auto log = windowOutput().getChildFile (name + ".log");
    log.deleteFile();
    const pid_t program = startChild ({ ZYP_DEVICE_CHANGE, jackDevice, quietDevice }, log, -1, environment);
    ASSERT_NE (program, 0);

    const auto said = [&log] (const juce::String& line) { return log.loadFileAsString().contains (line); };
    const bool played = runMessageLoopUntil ([&] { return said ("playing on " + jackDevice) || said ("failed"); }, patience);
    server.stop (GetParam()->signal);

    const auto status = waitForChild (program, std::chrono::seconds (90));
    if (! status)
        stopChild (program);

    ASSERT_TRUE (played && said ("playing on " + jackDevice)) << "it did not play on the JACK device; its log:\n" << log.loadFileAsString();
    ASSERT_TRUE (status.has_value()) << "it did not end; its log:\n" << log.loadFileAsString();
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0)
        << "it ended with " << describeStatus (*status) << "; its log:\n" << log.loadFileAsString();
    EXPECT_TRUE (said ("playing on " + quietDevice)) << log.loadFileAsString();
    EXPECT_TRUE (said ("let go of: 1")) << log.loadFileAsString();
}

INSTANTIATE_TEST_SUITE_P (Fates, StandaloneJackDeviceChangeTest, ::testing::Values (&fates[1], &fates[2]),
                          [] (const ::testing::TestParamInfo<const ServerFate*>& c) { return std::string (c.param->name); });

//==============================================================================
// A disk too full for the Standalone's settings file: no file the program
// writes may grow beyond half the size of the settings file it finds (a
// whole one of fifty values of the user's beside its own), so the write of
// its new file is cut short and the next one fails, as when a disk fills up.
// The user turns the hold switch and closes the window: the program ends
// with success, its settings file as it was, byte for byte, nothing else
// beside it, and one line on its standard error says that the settings
// could not be saved and why. The next run, with room again, saves what
// the user set, beside the user's values.
class StandaloneFullDiskTest : public ::testing::TestWithParam<const Meter*>
{
protected:
    void TearDown() override { home.deleteRecursively(); }

    const Meter& meter() const { return *GetParam(); }

    // A run of the Standalone in which the user turns the hold switch and
    // closes the window; its wait status, and its log.
    std::pair<std::optional<int>, juce::String> run (const juce::String& name, long long fileSizeLimit)
    {
        const StandaloneStart start { home, name, {}, fileSizeLimit };
        const auto window = meter().window();
        const auto log = windowOutput().getChildFile (juce::String (window.name) + "-" + name + ".log");
        log.deleteFile();

        auto shown = startStandaloneShowingItsPage (meter().program, meter().title, window, start);
        if (! shown)
        {
            ADD_FAILURE() << "no window named " << meter().title << " shows the meter";
            return {};
        }
        EXPECT_TRUE (turnTheHold (*shown, window)) << "the hold switch does not show a change";
        const auto status = closeAndWait (*shown);
        EXPECT_TRUE (status.has_value()) << "the Standalone did not end within a minute of the close";
        return { status, log.loadFileAsString() };
    }

    juce::File home;
};

TEST_P (StandaloneFullDiskTest, KeepsTheSettingsFileAsItWasAndSavesOnceThereIsRoom)
{
    home = makeTemporaryFolder ("home");
    const auto folder = home.getChildFile (".config");
    const auto settingsFile = folder.getChildFile (juce::String (meter().title) + ".settings");
    {
        juce::PropertiesFile settings (settingsFile, {});
        for (int i = 0; i < 50; ++i)
            settings.setValue ("user" + juce::String (i), "a value of the user's, number " + juce::String (i) + " of fifty");
        settings.setValue ("windowX", 40);
        settings.setValue ("windowY", 60);
        ASSERT_TRUE (settings.save());
    }
    juce::MemoryBlock before;
    ASSERT_TRUE (settingsFile.loadFileAsData (before));
    ASSERT_GT (before.getSize(), 3000u);
    // The files beside it (the full meters keep their own settings in a
    // folder there).
    const auto filesInFolder = [&folder]
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        return names.joinIntoString (", ");
    };
    const auto onlyTheFile = settingsFile.getFileName();

    const auto [full, fullLog] = run ("standalone-full-disk", (long long) before.getSize() / 2);
    ASSERT_TRUE (full.has_value());
    EXPECT_TRUE (WIFEXITED (*full) && WEXITSTATUS (*full) == 0) << "the Standalone ended with " << describeStatus (*full) << "; its log:\n" << fullLog;
    juce::MemoryBlock after;
    EXPECT_TRUE (settingsFile.loadFileAsData (after) && after == before)
        << "the settings file is not as it was (" << after.getSize() << " bytes of " << before.getSize() << "):\n" << after.toString();
    EXPECT_EQ (filesInFolder(), onlyTheFile);
    // What it said of its settings: one line.
    juce::StringArray lines, ofTheSettings;
    lines.addLines (fullLog);
    for (const auto& line : lines)
        if (line.contains ("settings"))
            ofTheSettings.add (line);
    EXPECT_EQ (ofTheSettings.joinIntoString ("\n"), juce::String (meter().title) + ": the settings could not be saved to "
                                                         + settingsFile.getFullPathName().quoted() + " (" + juce::String (std::strerror (EFBIG))
                                                         + "); the file that was there is kept")
        << fullLog;

    const auto [roomy, roomyLog] = run ("standalone-room-again", -1);
    ASSERT_TRUE (roomy.has_value());
    EXPECT_TRUE (WIFEXITED (*roomy) && WEXITSTATUS (*roomy) == 0) << "the Standalone ended with " << describeStatus (*roomy) << "; its log:\n" << roomyLog;
    EXPECT_FALSE (roomyLog.contains ("settings")) << roomyLog;
    EXPECT_EQ (filesInFolder(), onlyTheFile);

    const auto settings = juce::XmlDocument::parse (settingsFile);
    ASSERT_NE (settings, nullptr) << "the settings file is not whole:\n" << settingsFile.loadFileAsString();
    const auto state = meterStateIn (*settings);
    ASSERT_NE (state, nullptr) << "no meter state in the settings file:\n" << settingsFile.loadFileAsString();
    EXPECT_EQ (state->getDoubleAttribute ("hold", -1.0), 1.0) << "the hold the user set is not kept: " << state->toString();
    const auto* last = valueIn (*settings, "user49");
    ASSERT_NE (last, nullptr) << "the user's values are not kept:\n" << settingsFile.loadFileAsString();
    EXPECT_EQ (last->getStringAttribute ("val"), "a value of the user's, number 49 of fifty");
}

INSTANTIATE_TEST_SUITE_P (Meters, StandaloneFullDiskTest, ::testing::Values (&meters[0], &meters[1], &meters[2], &meters[3]),
                          [] (const ::testing::TestParamInfo<const Meter*>& c) { return std::string (c.param->name); });
} // namespace
