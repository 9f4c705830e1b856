#include "WindowTestSupport.h"

#include "NeedleLaw.h"
#include "PageControls.h"
#include "PictureProbe.h"
#include "SignatureFont.h"
#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <utility>

namespace juce
{
// JUCE's own message dispatch step (the body of its dispatch loop).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace zyp::test
{
namespace
{
// The process's X server and a home of its own (for the LV2 host, the
// Standalone's settings and the window manager). The server stays until the
// process ends: JUCE keeps its connection to it to the last.
class WindowEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = makeTemporaryFolder ("home");
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        server = new XServer (windowOutput());
        ASSERT_TRUE (server->isRunning()) << "no X server; see the logs in " << windowOutput().getFullPathName();
    }

    void TearDown() override { home.deleteRecursively(); }

    static XServer* server;

private:
    juce::File home;
};

XServer* WindowEnvironment::server = nullptr;
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new WindowEnvironment());

// The places of the front page's controls: the full and the compact pages
// place them alike, each on its own width.
const layout::FrontControls& frontControlsOf (const MeterWindow& window)
{
    return window.pageWidth == layout::fullFront::pageWidth ? layout::fullFrontControls : layout::compactFrontControls;
}
} // namespace

XServer& xServer() { return *WindowEnvironment::server; }

juce::File windowOutput() { return outputDirectory ("window"); }

bool runMessageLoopUntil (const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    for (auto lastCheck = juce::Time::getMillisecondCounter(); juce::Time::getMillisecondCounter() < end;)
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

        if (juce::Time::getMillisecondCounter() - lastCheck >= 50)
        {
            if (condition())
                return true;
            lastCheck = juce::Time::getMillisecondCounter();
        }
    }
    return condition();
}

//==============================================================================
AudioThread::AudioThread (juce::AudioPluginInstance& p) : plugin (p), thread ([this] { run(); }) {}

AudioThread::~AudioThread()
{
    running = false;
    thread.join();
}

void AudioThread::run()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    auto next = std::chrono::steady_clock::now();
    long sample = 0;

    while (running)
    {
        const float a = peak;
        const int burst = burstSamples.exchange (0);
        const float level = burstLevel; // set before the samples
        for (int i = 0; i < blockSize; ++i, ++sample)
        {
            const float s = i < burst ? level : a * (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * (double) sample / rate);
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, s);
        }

        plugin.processBlock (buffer, midi);

        next += std::chrono::microseconds ((long) (blockSize * 1.0e6 / rate));
        std::this_thread::sleep_until (next);
    }
}

bool AudioThread::burst (float level, int samples)
{
    if (burstSamples != 0)
        return false;

    burstLevel = level;
    burstSamples = std::min (samples, blockSize);
    return true;
}

//==============================================================================
HostWindow::HostWindow (juce::Component& editorToShow) : editor (editorToShow)
{
    addAndMakeVisible (editor);
    setSize (juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
    setTopLeftPosition (100, 100);
    addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
    setVisible (true);
    toFront (false);
}

HostWindow::~HostWindow() { removeChildComponent (&editor); }

void HostWindow::childBoundsChanged (juce::Component* child)
{
    if (child == &editor)
        setSize (juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
}

//==============================================================================
MeterWindowTest::MeterWindowTest (MeterWindow meterWindow) : window (std::move (meterWindow)) {}

void MeterWindowTest::SetUp()
{
    format = findPlugin (GetParam(), window.vst3, window.lv2, window.lv2Uri, types);
    ASSERT_EQ (types.size(), 1);

    juce::String error;
    plugin = format->createInstanceFromDescription (*types[0], AudioThread::rate, AudioThread::blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->enableAllBuses();
    plugin->prepareToPlay (AudioThread::rate, AudioThread::blockSize);
}

void MeterWindowTest::TearDown()
{
    closeEditor();
    if (plugin != nullptr)
        plugin->releaseResources();
    plugin.reset();
    format.reset();
}

void MeterWindowTest::openEditor (int height)
{
    editor.reset (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editorOpened = juce::Time::getMillisecondCounter();
    hostWindow = std::make_unique<HostWindow> (*editor);

    // The plug-in's view takes its size once it is attached to the window;
    // the window is shown once the window manager has mapped it.
    const juce::Point<int> size (window.pageWidth, height);
    const bool sized = runMessageLoopUntil ([this, size] { return editor->getBounds().getBottomRight() == size; }, patience);
    if (! sized)
        save (xServer().snapshot ({ 0, 0, 1280, 800 }), "screen-" + editor->getBounds().toString().replace (" ", "_"));
    ASSERT_TRUE (sized) << "the editor is " << editor->getWidth() << " x " << editor->getHeight();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return xServer().isViewable (hostWindowHandle()); }, patience)) << "the host's window is not shown";
}

unsigned long MeterWindowTest::hostWindowHandle() const
{
    const auto* peer = hostWindow != nullptr ? hostWindow->getPeer() : nullptr;
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

juce::String MeterWindowTest::hostWindows() const
{
    return "the host's window:\n" + xServer().describeWindows (hostWindowHandle());
}

void MeterWindowTest::closeEditor()
{
    hostWindow.reset();
    editor.reset();
}

std::optional<juce::Image> MeterWindowTest::frontPage (const juce::String& name)
{
    // JUCE's LV2 host may leave the view hidden for good (see
    // fitEmbeddingWindows); once it has had a few seconds to show it, the
    // test gives its windows the editor's size.
    if (GetParam() == Format::lv2 && juce::Time::getMillisecondCounter() - editorOpened > 3000)
        if (const int fitted = xServer().fitEmbeddingWindows (hostWindowHandle(), editor->getBounds().getBottomRight()); fitted > 0)
            std::cout << "JUCE's LV2 host left " << fitted << " of its windows around the plug-in's view, or the view, smaller than"
                      << " its editor; the test gave them the editor's size" << std::endl;

    // The editor's place in the host's window, from where the server has
    // that window.
    const auto host = xServer().screenPosition (hostWindowHandle());
    if (! host)
        return std::nullopt;

    constexpr int margin = 6;
    const auto area = editor->getBounds().translated (host->x, host->y).expanded (margin);
    const auto shot = xServer().snapshot (area);

    juce::Point<int> best;
    double bestDifference = 1.0e9;
    for (int dy = 0; dy <= 2 * margin; ++dy)
        for (int dx = 0; dx <= 2 * margin; ++dx)
            if (const double d = meanDifference (shot, { dx, dy }, window.front, window.plate); d < bestDifference)
            {
                bestDifference = d;
                best = { dx, dy };
            }

    if (bestDifference > 6.0)
    {
        save (shot, name + "-not-found");
        return std::nullopt;
    }

    pageOrigin = area.getPosition() + best;
    auto page = shot.getClippedImage ({ best.x, best.y, window.pageWidth, layout::smallHeight }).createCopy();
    save (page, name);
    return page;
}

std::optional<juce::Image> MeterWindowTest::expectNeedlesAt (const std::vector<PageNeedle>& needles,
                                                             const std::function<double (const PageNeedle&)>& angleOf,
                                                             const juce::String& name, const char* where)
{
    const auto offsets = [this, &needles, &angleOf] (const juce::Image& page) { return needleTips (page, window, needles, angleOf); };
    const auto inPlace = [&offsets] (const juce::Image& page)
    {
        const auto tips = offsets (page);
        return std::all_of (tips.begin(), tips.end(), [] (const auto& tip) { return tip && std::abs (*tip) <= 2.0; });
    };

    // In place on two snapshots in a row: a needle on its way through does
    // not count.
    std::optional<juce::Image> page;
    bool wasInPlace = false;
    runMessageLoopUntil ([&]
    {
        page = frontPage (name);
        const bool now = page && inPlace (*page);
        return std::exchange (wasInPlace, now) && now;
    }, patience);

    if (! page)
    {
        ADD_FAILURE() << "the front page is not on the screen; " << hostWindows();
        return std::nullopt;
    }

    for (const auto& tip : offsets (*page))
    {
        EXPECT_TRUE (tip.has_value()) << "no needle " << where;
        if (tip)
        {
            EXPECT_NEAR (*tip, 0.0, 2.0) << "the needle's tip, in pixels " << where;
        }
    }
    return page;
}

juce::Image MeterWindowTest::pageShot() const
{
    return xServer().snapshot ({ pageOrigin.x, pageOrigin.y, window.pageWidth, layout::smallHeight });
}

void MeterWindowTest::save (const juce::Image& image, const juce::String& name) const
{
    const auto kind = juce::String (GetParam() == Format::vst3 ? "vst3" : "lv2");
    writePng (image, windowOutput().getChildFile (juce::String (window.name) + "-" + kind + "-" + name + ".png"));
}

juce::AudioProcessorParameter* MeterWindowTest::findParameter (const juce::String& name) const
{
    for (auto* parameter : plugin->getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

void MeterWindowTest::expectTurnsRoundAndBack (juce::Point<int> onFront, juce::Point<int> onBack)
{
    xServer().click (pageOrigin + onFront);
    juce::Image shot;
    const auto showsTheBack = [&]
    {
        shot = pageShot();
        return likeness (shot, window.back) > 0.8 && meanDifference (shot, {}, window.front, window.plate) > 12.0;
    };
    EXPECT_TRUE (runMessageLoopUntil (showsTheBack, patience)) << "the back page is not shown";
    save (shot, "back");
    EXPECT_GT (likeness (shot, window.back), 0.8);
    EXPECT_GT (meanDifference (shot, {}, window.front, window.plate), 12.0) << "the front's name plate still shows";

    xServer().click (pageOrigin + onBack);
    EXPECT_TRUE (runMessageLoopUntil ([this] { return frontPage ("front-again").has_value(); }, patience)) << "the front page is not back";
}

void MeterWindowTest::expectOpensAndClosesWhileTheAudioRuns()
{
    ASSERT_NE (plugin, nullptr);
    AudioThread audio (*plugin);
    audio.peak = 0.5f;

    for (int opening = 0; opening < 4; ++opening)
    {
        openEditor();
        EXPECT_TRUE (runMessageLoopUntil ([this] { return frontPage ("reopened").has_value(); }, patience))
            << "opening " << opening << "; " << hostWindows();
        closeEditor();
    }
}

namespace
{
// The signature the processor stores, read from the state JUCE's VST3 host
// saves of it: the meter's own binary XML, in base64 in an element of the
// host's.
std::optional<juce::String> storedSignature (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);

    if (const auto outer = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        for (const auto* element : outer->getChildIterator())
        {
            juce::MemoryBlock inner;
            if (inner.fromBase64Encoding (element->getAllSubText().trim()))
                if (const auto xml = juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize()))
                    if (xml->hasAttribute ("signature"))
                        return xml->getStringAttribute ("signature");
        }
    return std::nullopt;
}

// Where a label's ink lies over the picture it is drawn on: the first and
// last columns it reaches and its number of pixels.
struct Ink
{
    int left = -1, right = -1, amount = 0;
};

Ink inkOver (const juce::Image& shot, const juce::Image& picture)
{
    Ink ink;
    for (int x = 0; x < picture.getWidth(); ++x)
        for (int y = 0; y < picture.getHeight(); ++y)
            if (std::abs (luminance (shot.getPixelAt (x, y)) - luminance (picture.getPixelAt (x, y))) > 40.0f)
            {
                ink.left = ink.left < 0 ? x : ink.left;
                ink.right = x;
                ++ink.amount;
            }
    return ink;
}
} // namespace

void MeterWindowTest::expectATypedLabelIsShownWholeByANewWindow (const juce::String& typed)
{
    ASSERT_NE (plugin, nullptr);
    const auto box = boundsOf (frontControlsOf (window).signatureBox);
    const auto plus = boundsOf (frontControlsOf (window).sizeButton);
    const auto saveTallPage = [this] (const juce::String& name)
    { save (xServer().snapshot ({ pageOrigin.x, pageOrigin.y, window.pageWidth, layout::tallHeight }), name); };

    openEditor();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return frontPage ("label").has_value(); }, patience))
        << "the front page is not on the screen; " << hostWindows();
    // The + opens the tall window, with the label's tape strip below the page
    // (the box's last row lies below the picture).
    const auto strip = box.getIntersection (window.front.getBounds());
    const auto showsTheStrip = [this, &strip]
    { return meanDifference (xServer().snapshot (strip + pageOrigin), -strip.getPosition(), window.front, strip) < 30.0; };
    xServer().click (pageOrigin + plus.getCentre());
    if (! runMessageLoopUntil (showsTheStrip, patience))
    {
        saveTallPage ("label-not-tall");
        FAIL() << "the tall window does not open; the editor is " << editor->getWidth() << " x " << editor->getHeight();
    }

    // A double click starts the edit, which shows the pen at the caret.
    const auto before = storedSignature (*plugin);
    ASSERT_TRUE (before.has_value()) << "no signature in the processor's state";
    const auto atRest = xServer().snapshot (box + pageOrigin);
    xServer().focusWindowAt (pageOrigin + box.getCentre());
    xServer().doubleClickInside (pageOrigin + box.getCentre());
    const bool editing = runMessageLoopUntil ([&]
    { return meanDifference (xServer().snapshot (box + pageOrigin), {}, atRest, atRest.getBounds()) > 0.5; }, patience);
    if (! editing)
    {
        saveTallPage ("label-not-editing");
        FAIL() << "the double click does not start an edit of the label";
    }

    xServer().type (typed + "\n");
    const bool stored = runMessageLoopUntil ([this, &before] { return storedSignature (*plugin) != before; }, patience);
    if (! stored)
    {
        saveTallPage ("label-typed");
        FAIL() << "the typed label does not reach the processor";
    }

    const auto signature = storedSignature (*plugin).value_or ("");
    // Past the limit the box takes only the characters that still fit.
    ASSERT_TRUE (signature.isNotEmpty() && signature.length() < typed.length())
        << "the label typed past the limit is stored as \"" << signature << "\"";

    // The stored signature as the box draws it at rest, whole, over the
    // page's picture.
    juce::Image whole (juce::Image::RGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g (whole);
        g.drawImageAt (window.front, -box.getX(), -box.getY());
        g.setFont (signatureFont());
        g.setColour (juce::Colour (4, 45, 85).withAlpha (static_cast<juce::uint8> (205)));
        g.drawFittedText (signature, 0, 0, box.getWidth(), box.getHeight(), juce::Justification::centred, 1, 0.7f);
    }

    const auto bare = window.front.getClippedImage (strip).createCopy();
    const auto expected = inkOver (whole, bare);
    ASSERT_GT (expected.amount, 0);
    const auto showsTheLabel = [&expected] (const Ink& shown)
    {
        return std::abs (shown.left - expected.left) <= 1 && std::abs (shown.right - expected.right) <= 1
               && std::abs (shown.amount - expected.amount) <= expected.amount / 20;
    };

    // The label as the window shows it once it is drawn at rest (or as last
    // seen when the patience runs out).
    const auto shownLabel = [&] (const juce::String& name)
    {
        juce::Image shot;
        runMessageLoopUntil ([&] { return showsTheLabel (inkOver (shot = xServer().snapshot (box + pageOrigin), bare)); }, patience);
        saveTallPage (name);
        return shot;
    };

    const auto typedIn = shownLabel ("label-typed");
    closeEditor();
    openEditor (layout::tallHeight);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return frontPage ("label-reopened-page").has_value(); }, patience))
        << "the front page is not on the screen; " << hostWindows();
    const auto reopened = shownLabel ("label-reopened");

    for (const auto& view : { std::pair (typedIn, "the window it was typed in"), std::pair (reopened, "a new window") })
    {
        const auto shown = inkOver (view.first, bare);
        const auto message = juce::String (view.second) + " does not show the stored label \"" + signature + "\" whole";
        EXPECT_NEAR (shown.left, expected.left, 1) << message;
        EXPECT_NEAR (shown.right, expected.right, 1) << message;
        EXPECT_NEAR (shown.amount, expected.amount, expected.amount / 20) << message;
    }
}

//==============================================================================
namespace
{
// The luminance of every pixel of a picture, row by row.
std::vector<float> luminances (const juce::Image& image)
{
    std::vector<float> values;
    values.reserve ((size_t) (image.getWidth() * image.getHeight()));
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            values.push_back (luminance (pixels.getPixelColour (x, y)));
    return values;
}

// Where a snapshot shows the meter's front page: found by its name plate.
std::optional<juce::Point<int>> pageIn (const juce::Image& shot, const MeterWindow& window)
{
    // The mean difference over the plate, as meanDifference takes it, below
    // 6; a place is given up as soon as its sum cannot get below that.
    const auto plate = luminances (window.front.getClippedImage (window.plate));
    const auto screen = luminances (shot);
    const int w = window.plate.getWidth(), h = window.plate.getHeight(), stride = shot.getWidth();
    const double limit = 6.0 * w * h;

    for (int y = 0; y + h <= shot.getHeight(); ++y)
        for (int x = 0; x + w <= stride; ++x)
        {
            double sum = 0.0;
            for (int py = 0; py < h && sum < limit; ++py)
                for (int px = 0; px < w; ++px)
                    sum += std::abs (screen[(size_t) ((y + py) * stride + x + px)] - plate[(size_t) (py * w + px)]);
            if (sum < limit)
                return juce::Point<int> (x, y) - window.plate.getPosition();
        }
    return std::nullopt;
}

// Whether a condition on another program's window comes to hold within the
// patience, checked every 100 ms.
bool waitUntil (const std::function<bool()>& condition)
{
    for (const auto deadline = juce::Time::getMillisecondCounter() + patience; juce::Time::getMillisecondCounter() < deadline;)
    {
        if (condition())
            return true;
        juce::Thread::sleep (100);
    }
    return condition();
}

// Starts a meter's Standalone as asked: in a home of its own when one is
// given, its output in <meter>-<name>.log.
pid_t startStandalone (const char* program, const MeterWindow& window, const StandaloneStart& start)
{
    juce::StringPairArray variables;
    if (start.home != juce::File())
    {
        variables.set ("HOME", start.home.getFullPathName());
        variables.set ("XDG_CONFIG_HOME", start.home.getChildFile (".config").getFullPathName());
    }
    variables.addArray (start.environment);
    return startChild ({ program }, windowOutput().getChildFile (juce::String (window.name) + "-" + start.name + ".log"), -1,
                       variables, start.fileSizeLimit);
}

// A Standalone's window of the given title, once it shows the meter's front
// page (or as last seen when the patience runs out), and its snapshot.
struct ShownWindow
{
    std::optional<juce::Rectangle<int>> bounds;
    juce::Image shot;
};

ShownWindow waitForTheMeter (const juce::String& title, const MeterWindow& window)
{
    ShownWindow shown;
    for (const auto deadline = juce::Time::getMillisecondCounter() + patience; juce::Time::getMillisecondCounter() < deadline;)
    {
        juce::Thread::sleep (200);
        shown.bounds = xServer().findWindow (title);
        if (shown.bounds && pageIn (shown.shot = xServer().snapshot (*shown.bounds), window))
            break;
    }
    return shown;
}
} // namespace

void expectStandaloneShowsItsWindow (const char* program, const juce::String& title, const MeterWindow& window,
                                     const StandaloneStart& start)
{
    const pid_t app = startStandalone (program, window, start);
    ASSERT_NE (app, 0);

    // JUCE's notice that the input is muted: a light goldenrod bar across
    // the window above the meter. The Standalone meters its input from the
    // first start, so it never shows.
    const auto showsTheMuteNotice = [] (const juce::Image& shot)
    {
        const auto notice = juce::Colours::lightgoldenrodyellow;
        const auto isNotice = [&notice] (juce::Colour c)
        {
            return std::abs (c.getRed() - notice.getRed()) + std::abs (c.getGreen() - notice.getGreen())
                       + std::abs (c.getBlue() - notice.getBlue()) <= 6;
        };

        for (int y = 0; y < shot.getHeight(); ++y)
        {
            int width = 0;
            for (int x = 0; x < shot.getWidth(); ++x)
                width += isNotice (shot.getPixelAt (x, y)) ? 1 : 0;
            if (width > shot.getWidth() / 2)
                return true;
        }
        return false;
    };

    const auto [shown, shot] = waitForTheMeter (title, window);

    stopChild (app);
    ASSERT_TRUE (shown.has_value()) << "no window named " << title;
    writePng (shot, windowOutput().getChildFile (juce::String (window.name) + "-" + start.name + ".png"));
    EXPECT_GE (shown->getWidth(), window.pageWidth);
    EXPECT_GE (shown->getHeight(), layout::smallHeight);
    EXPECT_TRUE (pageIn (shot, window).has_value()) << "the window does not show the meter";
    EXPECT_FALSE (showsTheMuteNotice (shot)) << "the window says that the input is muted";
}

void expectStandaloneTypesTheTrimInGrey (const char* program, const juce::String& title, const MeterWindow& window)
{
    const auto folder = windowOutput();
    const auto shown = startStandaloneShowingItsPage (program, title, window, { {}, "standalone-trim" });
    ASSERT_TRUE (shown.has_value()) << "no window named " << title << " shows the meter";
    const pid_t app = shown->pid;
    const auto page = shown->page;

    const auto box = boundsOf (frontControlsOf (window).trimLabel);
    const juce::Rectangle<int> area (page.x, page.y, window.pageWidth, layout::smallHeight);

    // What is drawn over the page's picture in the box: the pixels that are
    // white in every channel, and those of the label's grey at full cover.
    const auto inkOf = [&window, &box] (const juce::Image& shot)
    {
        std::pair<int, int> whiteAndGrey;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto c = shot.getPixelAt (x, y);
                if (std::abs (luminance (c) - luminance (window.front.getPixelAt (x, y))) < 40.0f)
                    continue;
                const int low = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
                const int high = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
                whiteAndGrey.first += low > 190 ? 1 : 0;
                whiteAndGrey.second += low >= 150 && high <= 190 ? 1 : 0;
            }
        return whiteAndGrey;
    };

    // A click opens the value for typing, all of it selected (drawn in the
    // look's colours for a selection, its ink white); what is typed replaces
    // it. The typing field lets the page show through, so what is typed is
    // the ink over the picture, besides the caret (coloured).
    const auto before = xServer().snapshot (area);
    xServer().click (page + box.getCentre());
    const auto opened = waitUntil ([&] { return meanDifference (xServer().snapshot (area), {}, before, box) > 2.0; });
    xServer().type ("-12");
    juce::Image shot;
    const auto typed = waitUntil ([&] { const auto [white, grey] = inkOf (shot = xServer().snapshot (area)); return white == 0 && grey > 0; });
    writePng (shot, folder.getChildFile (juce::String (window.name) + "-standalone-trim-typed.png"));
    stopChild (app);

    EXPECT_TRUE (opened) << "the click opens no field to type in";
    EXPECT_TRUE (typed) << "the typed value is not in the label's grey";
    const auto [white, grey] = inkOf (shot);
    EXPECT_EQ (white, 0) << "white ink in the typed value";
    EXPECT_GT (grey, 0) << "no grey ink in the typed value";
}

std::optional<StandaloneWindow> startStandaloneShowingItsPage (const char* program, const juce::String& title,
                                                               const MeterWindow& window, const StandaloneStart& start)
{
    const pid_t app = startStandalone (program, window, start);
    if (app == 0)
        return std::nullopt;

    const auto shown = waitForTheMeter (title, window);
    const auto at = shown.bounds ? pageIn (shown.shot, window) : std::nullopt;
    if (! at)
    {
        stopChild (app);
        writePng (shown.shot, windowOutput().getChildFile (juce::String (window.name) + "-" + start.name + "-not-found.png"));
        ADD_FAILURE() << (shown.bounds ? "the window named " + title + " does not show the meter" : "no window named " + title);
        return std::nullopt;
    }
    return StandaloneWindow { app, *shown.bounds, shown.bounds->getPosition() + *at };
}

juce::Rectangle<int> holdSwitchOf (const MeterWindow& window)
{
    return boundsOf (frontControlsOf (window).holdSwitch);
}
} // namespace zyp::test
