// The test's X server support itself: an X error, on the test's own
// connection or on any other of the process (as a host's or a plug-in's),
// fails the test that is running and says which request failed, and the
// process goes on; a snapshot reads what of its area is on the screen.

#include "WindowTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest-spi.h>

namespace
{
using zyp::test::xServer;

// A request that the server refuses: a property of a window that does not
// exist, on a connection of its own, as a host's or a plug-in's.
void askForAPropertyOfNoWindow()
{
    auto* d = ::XOpenDisplay (xServer().getDisplayName().toRawUTF8());
    ASSERT_NE (d, nullptr);
    const ::Window none = ::XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 1, 1, 0, 0, 0);
    ::XDestroyWindow (d, none);
    ::XChangeProperty (d, none, XA_WM_NAME, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*> ("x"), 1);
    ::XSync (d, False);
    ::XCloseDisplay (d);
}
} // namespace

TEST (XServer, AnXErrorFailsTheTestThatIsRunningAndNotTheProcess)
{
    ASSERT_TRUE (xServer().isRunning());
    EXPECT_NONFATAL_FAILURE (askForAPropertyOfNoWindow(), "BadWindow");
    EXPECT_NONFATAL_FAILURE (askForAPropertyOfNoWindow(), "X_ChangeProperty");

    // A window that is not there is neither shown nor anywhere; asking
    // costs no failure.
    EXPECT_FALSE (xServer().isViewable (0x7fffffff));
    EXPECT_FALSE (xServer().screenPosition (0x7fffffff).has_value());
}

TEST (XServer, ASnapshotReadsWhatOfItsAreaIsOnTheScreen)
{
    ASSERT_TRUE (xServer().isRunning());
    const juce::Rectangle<int> screen (0, 0, 1280, 800);

    for (const auto& area : { juce::Rectangle<int> (-10, -20, 40, 50), juce::Rectangle<int> (1270, 790, 30, 20),
                              juce::Rectangle<int> (2000, 2000, 4, 4) })
    {
        const auto shown = area.getIntersection (screen);
        const auto part = xServer().snapshot (shown);
        const auto shot = xServer().snapshot (area);
        ASSERT_EQ (shot.getBounds(), area.withZeroOrigin());
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = area.getPosition() + juce::Point<int> (x, y);
                const auto expected = shown.contains (p) ? part.getPixelAt (p.x - shown.getX(), p.y - shown.getY()) : juce::Colours::black;
                ASSERT_EQ (shot.getPixelAt (x, y), expected) << area.toString() << " at " << x << ", " << y;
            }
    }
}
