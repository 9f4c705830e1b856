#include "XServer.h"

// Before Xlib's headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zyp::test
{
namespace
{
::Display* asDisplay (void* p) { return static_cast<::Display*> (p); }

//==============================================================================
// X errors. Xlib's own handler ends the whole process at the first error, on
// any connection of the process: the test's own and those of the JUCE copies
// of the host and the plug-ins (which install no handler of their own outside
// a JUCE application). The test's handler, installed for the whole process
// with the server, turns an error into a failure of the test that is running,
// saying which request failed. An error that the test's own requests may
// expect (a window that went away between two of them) is caught by an
// ErrorTrap around them instead, and the caller decides.
::Display* ownConnection = nullptr;

class ErrorTrap;
ErrorTrap* currentTrap = nullptr;

juce::String describe (::Display* d, const XErrorEvent& e)
{
    char error[160] = {}, request[160] = {};
    ::XGetErrorText (d, e.error_code, error, (int) sizeof (error));
    const juce::String code (e.request_code);
    ::XGetErrorDatabaseText (d, "XRequest", code.toRawUTF8(), ("request " + code).toRawUTF8(), request, (int) sizeof (request));
    return juce::String (error) + " in " + juce::String (request) + " (resource 0x" + juce::String::toHexString ((juce::int64) e.resourceid) + ")";
}

// Collects the errors of the test's own requests made while it lives.
class ErrorTrap
{
public:
    explicit ErrorTrap (::Display* d) : display (d), outer (std::exchange (currentTrap, this)) {}
    ~ErrorTrap()
    {
        ::XSync (display, False);
        currentTrap = outer;
    }

    // Whether a request made so far failed, once the server has answered them all.
    bool failed()
    {
        ::XSync (display, False);
        return error.isNotEmpty();
    }

    void caught (const juce::String& description)
    {
        if (error.isEmpty())
            error = description;
    }

    juce::String error; // the first error caught

private:
    ::Display* display;
    ErrorTrap* outer;

    JUCE_DECLARE_NON_COPYABLE (ErrorTrap)
};

// The children of a window, bottom to top, as the server has them; nothing
// when the window is gone.
std::optional<std::vector<::Window>> childrenOf (::Display* d, ::Window w)
{
    ErrorTrap trap (d);
    ::Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    const bool listed = ::XQueryTree (d, w, &rootReturn, &parent, &children, &count) != 0;
    std::vector<::Window> list;
    if (children != nullptr)
    {
        list.assign (children, children + count);
        ::XFree (children);
    }
    if (! listed || trap.failed())
        return std::nullopt;
    return list;
}

int onXError (::Display* d, XErrorEvent* e)
{
    if (d == ownConnection && currentTrap != nullptr)
    {
        currentTrap->caught (describe (d, *e));
        return 0;
    }

    ADD_FAILURE() << "X error: " << describe (d, *e)
                  << (d == ownConnection ? ", on the test's own connection" : ", on a connection of the host or a plug-in");
    return 0;
}

juce::String findOnPath (const juce::String& program)
{
    if (program.containsChar ('/'))
        return program;

    juce::StringArray folders;
    folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"), ":", "");
    for (const auto& folder : folders)
    {
        const juce::File candidate (folder + "/" + program);
        if (candidate.existsAsFile() && candidate.hasReadAccess())
            return candidate.getFullPathName();
    }
    return {};
}

bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return true;
}

// The display number Xvfb writes to its -displayfd pipe when it is ready.
juce::String readDisplayNumber (int fd)
{
    juce::String number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p { fd, POLLIN, 0 };
        if (::poll (&p, 1, 100) <= 0)
            continue;

        char c = 0;
        if (::read (fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return number;
        number << juce::String::charToString (c);
    }
    return {};
}
} // namespace

pid_t startChild (const juce::StringArray& arguments, const juce::File& log, int keepOpenFd, const juce::StringPairArray& environment,
                  long long fileSizeLimit)
{
    const auto program = findOnPath (arguments[0]);
    if (program.isEmpty())
        return 0;

    // Everything the child needs is prepared before fork: after it, only
    // calls that are safe in a copy of a threaded process are made.
    std::vector<std::string> strings;
    for (const auto& a : arguments)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);
    const std::string path = program.toStdString();
    const std::string logPath = log.getFullPathName().toStdString();
    const pid_t parent = ::getpid();

    // This process's environment with the given variables in place of its own.
    std::vector<std::string> variables;
    for (auto** v = environ; *v != nullptr; ++v)
    {
        const std::string variable (*v);
        if (! environment.containsKey (juce::String (variable.substr (0, variable.find ('=')))))
            variables.push_back (variable);
    }
    for (const auto& name : environment.getAllKeys())
        variables.push_back ((name + "=" + environment[name]).toStdString());
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back (v.data());
    envp.push_back (nullptr);

    const pid_t pid = ::fork();
    if (pid != 0)
        return pid < 0 ? 0 : pid;

    ::prctl (PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit (1);

    const int out = ::open (logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int in = ::open ("/dev/null", O_RDONLY);
    if (out >= 0)
    {
        ::dup2 (out, 1);
        ::dup2 (out, 2);
    }
    if (in >= 0)
        ::dup2 (in, 0);

    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepOpenFd)
            ::close (fd);

    if (fileSizeLimit >= 0)
    {
        ::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { (rlim_t) fileSizeLimit, (rlim_t) fileSizeLimit };
        if (::setrlimit (RLIMIT_FSIZE, &limit) != 0)
            ::_exit (126);
    }

    ::execve (path.c_str(), argv.data(), envp.data());
    ::_exit (127);
}

std::optional<int> waitForChild (pid_t pid, std::chrono::milliseconds limit)
{
    int status = 0;
    pid_t ended = 0;
    waitFor ([&] { return (ended = ::waitpid (pid, &status, WNOHANG)) != 0; }, limit);
    return ended == pid ? std::optional<int> (status) : std::nullopt;
}

void stopChild (pid_t pid)
{
    if (pid <= 0)
        return;

    ::kill (pid, SIGTERM);
    if (! waitForChild (pid, std::chrono::seconds (5)))
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
}

XServer::XServer (const juce::File& logFolder)
{
    int fds[2] = { -1, -1 };
    if (::pipe (fds) != 0)
        return;
    ::fcntl (fds[0], F_SETFD, FD_CLOEXEC);

    xvfb = startChild ({ "Xvfb", "-displayfd", juce::String (fds[1]), "-screen", "0", "1280x800x24",
                         "-nolisten", "tcp" },
                       logFolder.getChildFile ("xvfb.log"), fds[1]);
    ::close (fds[1]);

    const auto number = xvfb != 0 ? readDisplayNumber (fds[0]) : juce::String();
    ::close (fds[0]);
    if (number.isEmpty())
        return;

    displayName = ":" + number;
    ::setenv ("DISPLAY", displayName.toRawUTF8(), 1);

    connection = ::XOpenDisplay (displayName.toRawUTF8());
    if (connection == nullptr)
        return;
    ownConnection = asDisplay (connection);
    ::XSetErrorHandler (onXError);

    windowManager = startChild ({ "openbox", "--sm-disable" }, logFolder.getChildFile ("openbox.log"));

    // The window manager announces itself on the root window.
    auto* d = asDisplay (connection);
    const Atom check = ::XInternAtom (d, "_NET_SUPPORTING_WM_CHECK", False);
    waitFor ([&]
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = ::XGetWindowProperty (d, DefaultRootWindow (d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                                 &count, &after, &data) == Success && count == 1;
        if (data != nullptr)
            ::XFree (data);
        return found;
    }, std::chrono::seconds (20));
}

XServer::~XServer()
{
    if (connection != nullptr)
        ::XCloseDisplay (asDisplay (connection));

    stopChild (windowManager);
    stopChild (xvfb);
}

juce::Image XServer::snapshot (juce::Rectangle<int> area) const
{
    juce::Image image (juce::Image::RGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true);
    if (connection == nullptr)
        return image;

    // Only the part of the area on the screen is read (the server refuses an
    // area that is not all on it); the rest stays black.
    auto* d = asDisplay (connection);
    const juce::Rectangle<int> screen (0, 0, DisplayWidth (d, DefaultScreen (d)), DisplayHeight (d, DefaultScreen (d)));
    const auto shown = area.getIntersection (screen);
    if (shown.isEmpty())
        return image;

    ErrorTrap trap (d);
    auto* x = ::XGetImage (d, DefaultRootWindow (d), shown.getX(), shown.getY(), (unsigned) shown.getWidth(),
                           (unsigned) shown.getHeight(), AllPlanes, ZPixmap);
    if (x == nullptr)
    {
        ADD_FAILURE() << "no snapshot of the screen's area " << shown.toString() << (trap.failed() ? ": " + trap.error : juce::String());
        return image;
    }

    const auto channel = [] (unsigned long pixel, unsigned long mask)
    {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        return (juce::uint8) (((pixel >> shift) & mask) * 255 / (mask == 0 ? 1 : mask));
    };

    const auto offset = shown.getPosition() - area.getPosition();
    for (int py = 0; py < shown.getHeight(); ++py)
        for (int px = 0; px < shown.getWidth(); ++px)
        {
            const auto p = XGetPixel (x, px, py);
            image.setPixelAt (px + offset.x, py + offset.y,
                              juce::Colour (channel (p, x->red_mask), channel (p, x->green_mask), channel (p, x->blue_mask)));
        }

    XDestroyImage (x);
    return image;
}

namespace
{
// Moves the pointer to a point of the screen through the XTEST extension, as
// a real mouse does, and gives the windows a moment to hear of it.
void movePointerTo (::Display* d, juce::Point<int> where)
{
    ::XTestFakeMotionEvent (d, -1, where.x, where.y, CurrentTime);
    ::XSync (d, False);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
}

// The innermost window at a point of the screen, and the point in it.
std::pair<::Window, juce::Point<int>> innermostWindowAt (::Display* d, juce::Point<int> where)
{
    const ::Window root = DefaultRootWindow (d);
    ::Window innermost = root, child = None;
    int x = where.x, y = where.y;
    while (::XTranslateCoordinates (d, root, innermost, where.x, where.y, &x, &y, &child) && child != None)
        innermost = child;
    return { innermost, { x, y } };
}

// The server's time now: the time stamp of a change to a property of a
// window of our own.
::Time serverTime (::Display* d)
{
    static ::Window clock = None;
    if (clock == None)
    {
        ::XSetWindowAttributes attributes {};
        attributes.event_mask = PropertyChangeMask;
        clock = ::XCreateWindow (d, DefaultRootWindow (d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                 CWEventMask, &attributes);
    }

    const Atom tick = ::XInternAtom (d, "ZYP_TEST_CLOCK", False);
    ::XChangeProperty (d, clock, tick, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    ::XWindowEvent (d, clock, PropertyChangeMask, &event);
    return event.xproperty.time;
}
} // namespace

void XServer::click (juce::Point<int> where) const
{
    if (connection == nullptr)
        return;

    auto* d = asDisplay (connection);
    movePointerTo (d, where);
    ::XTestFakeButtonEvent (d, 1, True, CurrentTime);
    ::XSync (d, False);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    ::XTestFakeButtonEvent (d, 1, False, CurrentTime);
    ::XSync (d, False);
}

void XServer::focusWindowAt (juce::Point<int> where) const
{
    if (connection == nullptr)
        return;

    auto* d = asDisplay (connection);
    ErrorTrap trap (d);
    const auto window = innermostWindowAt (d, where).first;
    ::XSetInputFocus (d, window, RevertToParent, CurrentTime);
    if (trap.failed())
        ADD_FAILURE() << "the keyboard focus cannot go to the window at " << where.toString() << ": " << trap.error;
}

void XServer::doubleClickInside (juce::Point<int> where) const
{
    if (connection == nullptr)
        return;

    auto* d = asDisplay (connection);
    movePointerTo (d, where); // as for a real click

    const auto [window, inside] = innermostWindowAt (d, where);
    ::Time time = serverTime (d);
    for (int click = 0; click < 2; ++click)
        for (const bool press : { true, false })
        {
            XEvent event {};
            auto& b = event.xbutton;
            b.type = press ? ButtonPress : ButtonRelease;
            b.display = d;
            b.window = window;
            b.root = DefaultRootWindow (d);
            b.time = time += 50;
            b.x = inside.x;
            b.y = inside.y;
            b.x_root = where.x;
            b.y_root = where.y;
            b.state = press ? 0 : Button1Mask;
            b.button = Button1;
            b.same_screen = True;
            ::XSendEvent (d, window, False, press ? ButtonPressMask : ButtonReleaseMask, &event);
            ::XSync (d, False);
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
}

namespace
{
// A press and release of the key that gives a key symbol, with Shift held
// when the symbol is not on the key's first level.
void typeSymbol (::Display* d, KeySym symbol)
{
    const KeyCode code = ::XKeysymToKeycode (d, symbol);
    if (code == 0)
        return;

    const KeyCode shift = ::XKeysymToKeycode (d, XK_Shift_L);
    const bool shifted = ::XkbKeycodeToKeysym (d, code, 0, 0) != symbol;

    const auto send = [d] (KeyCode key, bool down)
    {
        ::XTestFakeKeyEvent (d, key, down ? True : False, CurrentTime);
        ::XSync (d, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    };

    if (shifted)
        send (shift, true);
    send (code, true);
    send (code, false);
    if (shifted)
        send (shift, false);
}
} // namespace

void XServer::type (const juce::String& text) const
{
    if (connection == nullptr)
        return;

    // Latin-1 characters are their own key symbols.
    for (const auto c : text)
        typeSymbol (asDisplay (connection), c == '\n' ? (KeySym) XK_Return : (KeySym) c);
}

std::optional<juce::Point<int>> XServer::screenPosition (unsigned long window) const
{
    if (connection == nullptr)
        return std::nullopt;

    auto* d = asDisplay (connection);
    ErrorTrap trap (d);
    int x = 0, y = 0;
    ::Window child = 0;
    if (! ::XTranslateCoordinates (d, (::Window) window, DefaultRootWindow (d), 0, 0, &x, &y, &child) || trap.failed())
        return std::nullopt;
    return juce::Point<int> (x, y);
}

bool XServer::isViewable (unsigned long window) const
{
    if (connection == nullptr)
        return false;

    auto* d = asDisplay (connection);
    ErrorTrap trap (d);
    XWindowAttributes attributes;
    return ::XGetWindowAttributes (d, (::Window) window, &attributes) != 0 && ! trap.failed() && attributes.map_state == IsViewable;
}

int XServer::fitEmbeddingWindows (unsigned long window, juce::Point<int> size) const
{
    if (connection == nullptr)
        return 0;

    auto* d = asDisplay (connection);
    int resized = 0;
    std::vector<::Window> todo { (::Window) window };
    while (! todo.empty())
    {
        const ::Window w = todo.back();
        todo.pop_back();

        for (const ::Window child : childrenOf (d, w).value_or (std::vector<::Window>()))
        {
            ErrorTrap trap (d);
            XWindowAttributes a;
            if (::XGetWindowAttributes (d, child, &a) == 0 || trap.failed() || a.x != 0 || a.y != 0)
                continue;
            if (a.width < size.x || a.height < size.y)
            {
                ::XResizeWindow (d, child, (unsigned) std::max (a.width, size.x), (unsigned) std::max (a.height, size.y));
                resized += trap.failed() ? 0 : 1;
            }
            todo.push_back (child);
        }
    }
    return resized;
}

juce::String XServer::describeWindows (unsigned long window) const
{
    if (connection == nullptr)
        return {};

    auto* d = asDisplay (connection);
    juce::String text;
    std::vector<std::pair<::Window, int>> todo { { (::Window) window, 0 } };
    while (! todo.empty())
    {
        const auto [w, depth] = todo.back();
        todo.pop_back();

        ErrorTrap trap (d);
        XWindowAttributes a;
        const bool known = ::XGetWindowAttributes (d, w, &a) != 0 && ! trap.failed();
        const auto children = known ? childrenOf (d, w) : std::nullopt;
        if (! children)
        {
            text << juce::String::repeatedString ("  ", depth) << "0x" << juce::String::toHexString ((juce::int64) w) << " gone\n";
            continue;
        }

        text << juce::String::repeatedString ("  ", depth) << "0x" << juce::String::toHexString ((juce::int64) w) << " " << a.width << "x"
             << a.height << "+" << a.x << "+" << a.y
             << (a.map_state == IsViewable ? " viewable" : a.map_state == IsUnviewable ? " mapped, unviewable" : " unmapped") << "\n";
        for (auto child = children->rbegin(); child != children->rend(); ++child)
            todo.emplace_back (*child, depth + 1);
    }
    return text;
}

std::optional<juce::Rectangle<int>> XServer::findWindow (const juce::String& title) const
{
    if (connection == nullptr)
        return std::nullopt;

    auto* d = asDisplay (connection);
    const ::Window root = DefaultRootWindow (d);
    std::vector<::Window> todo { root };

    while (! todo.empty())
    {
        const ::Window w = todo.back();
        todo.pop_back();

        // A window that goes away while it is read is passed over, with
        // its children.
        ErrorTrap trap (d);

        if (w != root)
        {
            // JUCE writes WM_NAME as UTF8_STRING, which XFetchName does not read.
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* name = nullptr;
            bool match = false;
            if (::XGetWindowProperty (d, w, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format, &count, &after, &name) == Success
                && name != nullptr)
                match = format == 8 && title == juce::String::fromUTF8 (reinterpret_cast<const char*> (name), (int) count);
            if (name != nullptr)
                ::XFree (name);

            XWindowAttributes attributes;
            if (match && ::XGetWindowAttributes (d, w, &attributes) != 0 && attributes.map_state == IsViewable)
            {
                int x = 0, y = 0;
                ::Window child = 0;
                ::XTranslateCoordinates (d, w, root, 0, 0, &x, &y, &child);
                if (! trap.failed())
                    return juce::Rectangle<int> (x, y, attributes.width, attributes.height);
            }
        }

        if (trap.failed())
            continue;
        if (const auto children = childrenOf (d, w))
            todo.insert (todo.end(), children->begin(), children->end());
    }

    return std::nullopt;
}

namespace
{
// The top-level window of a program at a point of the screen: the window
// there, or the first window around it, that the window manager manages (it
// carries WM_STATE). None when there is none.
::Window managedWindowAt (::Display* d, juce::Point<int> where)
{
    const Atom wmState = ::XInternAtom (d, "WM_STATE", False);
    const ::Window root = DefaultRootWindow (d);

    for (::Window w = innermostWindowAt (d, where).first; w != root && w != None;)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool managed = ::XGetWindowProperty (d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success
                             && type != None;
        if (data != nullptr)
            ::XFree (data);
        if (managed)
            return w;

        ::Window rootReturn = 0, parent = None, *children = nullptr;
        unsigned int numChildren = 0;
        if (::XQueryTree (d, w, &rootReturn, &parent, &children, &numChildren) == 0)
            return None;
        if (children != nullptr)
            ::XFree (children);
        w = parent;
    }
    return None;
}
} // namespace

void XServer::moveWindowAt (juce::Point<int> where, juce::Point<int> topLeft) const
{
    if (connection == nullptr)
        return;

    auto* d = asDisplay (connection);
    if (const auto w = managedWindowAt (d, where); w != None)
        ::XMoveWindow (d, w, topLeft.x, topLeft.y);
    ::XSync (d, False);
}

void XServer::closeWindowAt (juce::Point<int> where) const
{
    if (connection == nullptr)
        return;

    auto* d = asDisplay (connection);
    const auto w = managedWindowAt (d, where);
    if (w == None)
        return;

    XEvent event {};
    auto& message = event.xclient;
    message.type = ClientMessage;
    message.window = w;
    message.message_type = ::XInternAtom (d, "_NET_CLOSE_WINDOW", False);
    message.format = 32;
    message.data.l[0] = CurrentTime;
    message.data.l[1] = 2; // the request comes from a pager or taskbar
    ::XSendEvent (d, DefaultRootWindow (d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    ::XSync (d, False);
}
} // namespace zyp::test
