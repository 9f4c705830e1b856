#pragma once

// A private X server for the tests that open real windows: Xvfb with the
// openbox window manager. Xvfb picks a free display number itself, so test
// processes running side by side never meet. DISPLAY names the server from
// construction on, so it must exist before anything in the process talks to
// X. Both programs end with the test process (they are told to when their
// parent dies), so nothing outlives a test, even one that is killed.
//
// An X error never ends the test process: from the server's start on, an
// error on any connection of the process (the test's own, the host's or a
// plug-in's) fails the test that is running, with the request that failed.

#include <juce_graphics/juce_graphics.h>

#include <chrono>

#include <optional>
#include <sys/types.h>

namespace zyp::test
{
class XServer
{
public:
    // logFolder receives the programs' output.
    explicit XServer (const juce::File& logFolder);
    ~XServer();

    bool isRunning() const noexcept { return connection != nullptr; }
    const juce::String& getDisplayName() const noexcept { return displayName; }

    // What the screen shows in an area (screen coordinates); what lies
    // outside the screen is black.
    juce::Image snapshot (juce::Rectangle<int> area) const;

    // A left click at a point of the screen, through the XTEST extension: the
    // server delivers it to whatever window lies there, as for a real mouse.
    void click (juce::Point<int> where) const;

    // Gives the keyboard focus to the innermost window at a point of the
    // screen, as a host does to the view of a plug-in embedded in its window.
    void focusWindowAt (juce::Point<int> where) const;

    // A double click of the left button at a point of the screen, its presses
    // and releases sent to the innermost window there alone. The window
    // manager does not see them, so the focus stays where it is: as in a host
    // that keeps the keyboard with a plug-in's embedded view while it is
    // clicked. (A click through XTEST makes the window manager focus the
    // host's window; JUCE in an embedded view then hands its keyboard focus
    // back to the control that had it before the click.)
    void doubleClickInside (juce::Point<int> where) const;

    // Key presses and releases through the XTEST extension, to the window
    // that has the keyboard focus: the characters of a text (with Shift where
    // the keyboard map needs it); a line feed presses Return.
    void type (const juce::String& text) const;

    // Where a window's top left corner is on the screen, as the server has
    // it (a program's own idea of its windows' places can lag behind the
    // window manager's moves); nothing when the window is gone.
    std::optional<juce::Point<int>> screenPosition (unsigned long window) const;

    // Whether a window is shown: mapped, with every window around it.
    bool isViewable (unsigned long window) const;

    // Gives every window below the given one that fills it from its top
    // left corner (a window a host embeds a plug-in's view in, and the view)
    // at least the given size, and says how many it resized. (JUCE's LV2
    // host embeds a plug-in's view in windows of its own, which it at times
    // leaves at their first size, 1 x 1, when it is slow, and then also
    // gives the view that size: the view is hidden but for a pixel.)
    int fitEmbeddingWindows (unsigned long window, juce::Point<int> size) const;

    // The windows below the given one, one a line, indented by depth: id,
    // size and place in the parent, and whether each is mapped. For the
    // failure message of a window that does not show what it should.
    juce::String describeWindows (unsigned long window) const;

    // The screen area of a shown (viewable) window with the given title; a
    // window that goes away while the windows are looked through is passed
    // over.
    std::optional<juce::Rectangle<int>> findWindow (const juce::String& title) const;

    // Asks for the top-level window at a point of the screen (the window
    // the window manager manages there) to be moved so that its top left
    // lies at a point, as a program may ask; the window manager moves it.
    void moveWindowAt (juce::Point<int> where, juce::Point<int> topLeft) const;

    // Asks the window manager to close the top-level window at a point of
    // the screen, as a taskbar or pager does (_NET_CLOSE_WINDOW): it asks
    // the program to close the window, as its own close button would.
    void closeWindowAt (juce::Point<int> where) const;

private:
    pid_t xvfb = 0, windowManager = 0;
    juce::String displayName;
    void* connection = nullptr; // our own Xlib connection, for snapshots and input

    JUCE_DECLARE_NON_COPYABLE (XServer)
};

// Starts a program with the given arguments (the first names it, searched on
// PATH), its output appended to a log file, ended by SIGTERM when this
// process ends; it has this process's environment with the given variables
// set. With a file size limit (in bytes; none when negative), no file it
// writes grows beyond it (RLIMIT_FSIZE, with SIGXFSZ ignored, so that a write
// across the limit is cut short and the next one fails with EFBIG), as on a
// disk that is full; its log too. Returns its process id, or 0 when it could
// not be started.
pid_t startChild (const juce::StringArray& arguments, const juce::File& log, int keepOpenFd = -1,
                  const juce::StringPairArray& environment = {}, long long fileSizeLimit = -1);

// Waits at most the given time for a child started with startChild to end:
// its wait status, or nothing while it still runs.
std::optional<int> waitForChild (pid_t pid, std::chrono::milliseconds limit);

// Ends a child started with startChild: SIGTERM, then SIGKILL after a while.
void stopChild (pid_t pid);
} // namespace zyp::test
