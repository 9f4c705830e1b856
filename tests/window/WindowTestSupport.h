#pragma once

// Real windows on a private X server (Xvfb with openbox, one per test process,
// started before the first test): a meter's built VST3 or LV2 in the JUCE
// test host, its editor in a window while an audio thread plays into the
// plug-in, the screen read back from snapshots; and a Standalone started as
// a program of its own. The snapshots go to $ZYP_TEST_OUTPUT/window.
//
// A meter's window test describes its window (MeterWindow) and derives its
// fixture from MeterWindowTest:
//
//     class KelvoWindowTest : public MeterWindowTest
//     {
//     public:
//         KelvoWindowTest() : MeterWindowTest (kelvoWindow()) {}
//     };
//     TEST_P (KelvoWindowTest, ...) { AudioThread audio (*plugin); openEditor(); ... }
//     INSTANTIATE_TEST_SUITE_P (Formats, KelvoWindowTest, ::testing::Values (Format::vst3, Format::lv2), formatName);

#include "XServer.h"

#include "HostedTarsen.h"
#include "MeterPages.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace zyp::test
{
// The process's X server.
XServer& xServer();

// The folder of the snapshots and the programs' logs.
juce::File windowOutput();

// Runs the message loop (the host's and, through its run loop, the
// plug-in's) until the condition holds, at most for the given time. Returns
// whether it holds.
bool runMessageLoopUntil (const std::function<bool()>& condition, int milliseconds);

// Machines under load can be slow to bring a window up; the tests wait for
// what they expect at most this long.
constexpr int patience = 60000;

// A 1 kHz sine of the given peak on both channels, played into the plug-in in
// real time, block by block (512 samples at 48 kHz), from an audio thread of
// its own. A burst takes the place of the first samples of the next block.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance&);
    ~AudioThread();

    static constexpr int blockSize = 512;
    static constexpr double rate = 48000.0;

    std::atomic<float> peak { 0.0f };

    // The next block starts with samples (at most a block) of the level on
    // both channels; false while the burst asked for before has not played.
    bool burst (float level, int samples);

private:
    void run();

    juce::AudioPluginInstance& plugin;
    std::atomic<float> burstLevel { 0.0f };
    std::atomic<int> burstSamples { 0 };
    std::atomic<bool> running { true };
    std::thread thread;
};

// The host's window around a plug-in's editor: it takes the editor's size
// whenever the editor changes it, and never imposes one of its own.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editorToShow);
    ~HostWindow() override;

    void childBoundsChanged (juce::Component*) override;

private:
    juce::Component& editor;
};


// The meter's built plug-in (the test's parameter says which format) at
// 48 kHz, with its editor in a host window on demand.
class MeterWindowTest : public ::testing::TestWithParam<Format>
{
protected:
    explicit MeterWindowTest (MeterWindow);

    void SetUp() override;
    void TearDown() override;

    // Opens the editor in a host window; done when the editor has the size
    // the processor keeps for it (the small one unless the tall one was
    // chosen: the page width x 167 or 205) and the window is shown.
    void openEditor (int height = layout::smallHeight);
    void closeEditor();

    // The host window's X window (0 when it has none), and the windows in
    // it as the server has them, for a failure's message.
    unsigned long hostWindowHandle() const;
    juce::String hostWindows() const;

    // The meter's front page as the screen shows it: the editor's area, found
    // to the pixel by the name plate, or nothing when the screen does not
    // show the front page there. Sets pageOrigin and saves the snapshot.
    std::optional<juce::Image> frontPage (const juce::String& name);

    // Waits until the front page shows every needle still, its tip within
    // two pixels of where it should stand (at the angle angleOf gives), at
    // most the patience; then expects that of the page (saved under the
    // name), and returns the page, or nothing when the front page is not on
    // the screen. "where" says where the needles should stand.
    std::optional<juce::Image> expectNeedlesAt (const std::vector<PageNeedle>& needles,
                                                const std::function<double (const PageNeedle&)>& angleOf,
                                                const juce::String& name, const char* where);

    // What the screen shows at the page's place, page width x 167.
    juce::Image pageShot() const;

    // Saves a picture as <meter>-<format>-<name>.png.
    void save (const juce::Image&, const juce::String& name) const;

    // The hosted plug-in's parameter of that name, or none.
    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;

    // Clicks the front page's point that turns the meter round and expects
    // the back page (saved as "back"), then the back page's point that turns
    // it back and expects the front page again.
    void expectTurnsRoundAndBack (juce::Point<int> onFront, juce::Point<int> onBack);

    // Opens and closes the editor a few times while the audio runs, and
    // expects its front page every time.
    void expectOpensAndClosesWhileTheAudioRuns();

    // Opens the tall window, double-clicks the track label, types a text
    // wider than the label takes and Return; then closes the editor and opens
    // a new one on the same processor. Both windows show the label that the
    // processor stores, whole, where the box draws it. (The VST3 build: the
    // processor's label is read from the state JUCE's VST3 host saves.)
    void expectATypedLabelIsShownWholeByANewWindow (const juce::String& typed);

    const MeterWindow window;
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> hostWindow;
    juce::Point<int> pageOrigin;
    juce::uint32 editorOpened = 0; // when the editor was last opened (the millisecond counter)
};

// How a Standalone is started: in a home of its own (by default the test
// process's), with its snapshot and log named <meter>-<name>.png and .log,
// with more environment variables where a test needs them (set last, over
// any others), and with a limit to the size of the files it writes where a
// test gives one (startChild).
struct StandaloneStart
{
    juce::File home;
    juce::String name = "standalone";
    juce::StringPairArray environment {};
    long long fileSizeLimit = -1;
};

// Starts a meter's Standalone and checks that it shows a window of the given
// title, at least a page in size, in which the name plate appears; saves the
// window's snapshot and ends the program.
void expectStandaloneShowsItsWindow (const char* program, const juce::String& title, const MeterWindow&,
                                     const StandaloneStart& start = {});

// Starts a meter's Standalone, clicks the trim value on its front page and
// types a value: while it is typed it shows in the label's grey, never in
// white. The snapshot is saved as <name>-standalone-trim-typed.png. (The
// Standalone, as in JUCE's test host the keys never reach a text field in
// the plug-in's embedded window, though the click opens it.)
void expectStandaloneTypesTheTrimInGrey (const char* program, const juce::String& title, const MeterWindow&);

// A Standalone whose window shows the meter's front page: the program, the
// window's area on the screen and the page's top left on the screen.
struct StandaloneWindow
{
    pid_t pid = 0;
    juce::Rectangle<int> bounds;
    juce::Point<int> page;
};

// Starts a meter's Standalone as asked and waits (at most the patience)
// until its window of the given title shows the meter's front page; the
// program goes on. Nothing when no such window came (the program is ended).
std::optional<StandaloneWindow> startStandaloneShowingItsPage (const char* program, const juce::String& title, const MeterWindow&,
                                                               const StandaloneStart&);

// Where the hold switch lies on the meter's front page.
juce::Rectangle<int> holdSwitchOf (const MeterWindow&);
} // namespace zyp::test
