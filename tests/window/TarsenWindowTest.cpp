// Real windows on a private X server. The JUCE test host loads the built
// Tarsen VST3 and LV2, opens the editor in a window while an audio thread
// plays into the plug-in, and reads the meter from snapshots of the screen:
// the needles stand on the 0 VU mark for a sine at the reference level and
// rest on the left in silence, a click on the name plate turns the meter
// round. The Standalone Tarsen starts and shows its window, without a notice
// that its input is muted. The snapshots go to $ZYP_TEST_OUTPUT/window.

#include "XServer.h"

#include "FaceScale.h"
#include "HostedTarsen.h"
#include "NeedleLaw.h"
#include "PictureProbe.h"
#include "TestSupport.h"
#include "ZypResources.h"
#include "tarsen/TarsenLayout.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <cmath>
#include <thread>

namespace juce
{
// JUCE's own message dispatch step (the body of its dispatch loop).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace zyp;
namespace tl = zyp::tarsen::layout;

// The process's X server and a home of its own (for the LV2 host, the
// Standalone's settings and the window manager). The server stays until the
// process ends: JUCE keeps its connection to it to the last.
class WindowEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = test::makeTemporaryFolder ("home");
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        server = new test::XServer (test::outputDirectory ("window"));
        ASSERT_TRUE (server->isRunning()) << "no X server; see the logs in " << test::outputDirectory ("window").getFullPathName();
    }

    void TearDown() override { home.deleteRecursively(); }

    static test::XServer* server;

private:
    juce::File home;
};

test::XServer* WindowEnvironment::server = nullptr;
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new WindowEnvironment());

test::XServer& xServer() { return *WindowEnvironment::server; }

// Runs the message loop (the host's and, through its run loop, the
// plug-in's) until the condition holds, at most for the given time. Returns
// whether it holds.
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

void runMessageLoop (int milliseconds)
{
    runMessageLoopUntil ([] { return false; }, milliseconds);
}

// Machines under load can be slow to bring a window up; the tests wait for
// what they expect at most this long.
constexpr int patience = 20000;

// A 1 kHz sine of the given peak on both channels, played into the plug-in in
// real time, block by block, from an audio thread of its own.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<float> peak { 0.0f };

private:
    void run()
    {
        constexpr int blockSize = 512;
        constexpr double rate = 48000.0;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        long sample = 0;

        while (running)
        {
            const float a = peak;
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const float s = a * (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * (double) sample / rate);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }

            plugin.processBlock (buffer, midi);

            next += std::chrono::microseconds ((long) (blockSize * 1.0e6 / rate));
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::thread thread;
};

// The host's window around a plug-in's editor: it takes the editor's size
// whenever the editor changes it, and never imposes one of its own.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editorToShow) : editor (editorToShow)
    {
        addAndMakeVisible (editor);
        setSize (juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
        setTopLeftPosition (100, 100);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        toFront (false);
    }

    ~HostWindow() override { removeChildComponent (&editor); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == &editor)
            setSize (juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
    }

private:
    juce::Component& editor;
};

juce::Image decode (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }

// The pages as they are drawn without their moving parts.
juce::Image expectedFront()
{
    auto page = decode (res::zypTARSEN_LR_png, res::zypTARSEN_LR_pngSize).convertedToFormat (juce::Image::RGB);
    const auto faces = decode (res::png01003_png, res::png01003_pngSize);
    juce::Graphics g (page);
    for (const auto& face : { tl::leftFace, tl::rightFace })
        g.drawImage (faces, face.x, face.y, face.w, face.h, 0, 2 * face.h, face.w, face.h); // the default backlight
    return page;
}

juce::Image expectedBack()
{
    return decode (res::bmp01002_png, res::bmp01002_pngSize).convertedToFormat (juce::Image::RGB);
}

float luminance (juce::Colour c) { return test::luminance (c); }

double meanDifference (const juce::Image& a, juce::Point<int> atA, const juce::Image& b, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += std::abs (luminance (a.getPixelAt (x + atA.x, y + atA.y)) - luminance (b.getPixelAt (x, y)));
    return sum / area.getWidth() / area.getHeight();
}

// Share of the page's pixels that look like the picture's.
double likeness (const juce::Image& page, const juce::Image& picture)
{
    int alike = 0;
    for (int y = 0; y < page.getHeight(); ++y)
        for (int x = 0; x < page.getWidth(); ++x)
            alike += std::abs (luminance (page.getPixelAt (x, y)) - luminance (picture.getPixelAt (x, y))) < 24.0f;
    return (double) alike / (page.getWidth() * page.getHeight());
}

// A needle meter's pivot on the page.
needle::Point pivotOf (const layout::Box& meter)
{
    return needle::pointAt ((float) meter.x + tl::needle.pivotX, (float) meter.y + tl::needle.pivotY, 0.0, 0.0);
}

// Where a needle stands on the page: the angle (counter-clockwise from the x
// axis) of the darkening that it adds to the face, looked for within 20
// degrees of an expected angle.
std::optional<double> needleAngle (const juce::Image& page, const juce::Image& face, const layout::Box& meter, double around)
{
    const auto c = pivotOf (meter);
    double weightedAngle = 0.0, weight = 0.0;

    for (int y = meter.y; y < meter.bottom(); ++y)
        for (int x = meter.x; x < meter.right(); ++x)
        {
            const double dx = x + 0.5 - c.x, dy = c.y - (y + 0.5);
            const double r = std::sqrt (dx * dx + dy * dy), a = std::atan2 (dy, dx);
            if (r < 50.0 || r > 125.0 || std::abs (a - around) > 0.35)
                continue;

            const double darker = luminance (face.getPixelAt (x, y)) - luminance (page.getPixelAt (x, y));
            if (darker > 40.0)
            {
                weightedAngle += darker * a;
                weight += darker;
            }
        }

    if (weight < 2000.0)
        return std::nullopt;
    return weightedAngle / weight;
}

// The angle of the 0 VU mark printed on a face, read from its ink.
double zeroVuMarkAngle (const juce::Image& page, const layout::Box& meter)
{
    const auto c = pivotOf (meter);
    const double nominal = needle::vuAngle (1.0f);
    const double probe = 0.5 * (art::vuScale::decibelProbeInner + art::vuScale::decibelProbeOuter);
    const auto reading = test::readMark (page, c.x, c.y, nominal, art::vuScale::decibelProbeInner, art::vuScale::decibelProbeOuter,
                                         2.0, test::Print::darkOnLight, 255.0f);
    EXPECT_GT (reading.inkOnLine, 40.0) << "no 0 VU mark on the face";
    return nominal - reading.offset / probe; // an offset across the line turns it the other way
}

constexpr double needleTip = 134.0; // the needle's outer radius

using test::Format;
using test::formatName;

class TarsenWindowTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        format = test::findTarsen (GetParam(), types);
        ASSERT_EQ (types.size(), 1);

        juce::String error;
        plugin = format->createInstanceFromDescription (*types[0], 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->enableAllBuses();
        plugin->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        closeEditor();
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
        format.reset();
    }

    void openEditor()
    {
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<HostWindow> (*editor);

        // The plug-in's view takes its size once it is attached to the window.
        const bool sized = runMessageLoopUntil ([this] { return editor->getBounds().getBottomRight() == juce::Point<int> (586, 167); }, patience);
        if (! sized)
            save (xServer().snapshot ({ 0, 0, 1280, 800 }), "screen-" + editor->getBounds().toString().replace (" ", "_"));
        ASSERT_TRUE (sized) << "the editor is " << editor->getWidth() << " x " << editor->getHeight();
        runMessageLoop (300);
    }

    void closeEditor()
    {
        window.reset();
        editor.reset();
    }

    // The meter's page as the screen shows it: the editor's area, found to
    // the pixel by the name plate (which nothing covers), or nothing when the
    // screen does not show the front page there.
    std::optional<juce::Image> frontPage (const juce::String& name)
    {
        constexpr int margin = 6;
        const auto area = editor->getScreenBounds().expanded (margin);
        const auto shot = xServer().snapshot (area);

        const juce::Rectangle<int> plate (222, 145, 104, 20);
        juce::Point<int> best;
        double bestDifference = 1.0e9;
        for (int dy = 0; dy <= 2 * margin; ++dy)
            for (int dx = 0; dx <= 2 * margin; ++dx)
                if (const double d = meanDifference (shot, { dx, dy }, front, plate); d < bestDifference)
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
        auto page = shot.getClippedImage ({ best.x, best.y, tl::pageWidth, zyp::layout::smallHeight }).createCopy();
        save (page, name);
        return page;
    }

    void save (const juce::Image& image, const juce::String& name) const
    {
        const auto kind = juce::String (GetParam() == Format::vst3 ? "vst3" : "lv2");
        test::writePng (image, test::outputDirectory ("window").getChildFile ("tarsen-" + kind + "-" + name + ".png"));
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
    const juce::Image front = expectedFront(), back = expectedBack();
    juce::Point<int> pageOrigin;
};
} // namespace

TEST_P (TarsenWindowTest, NeedlesFollowTheAudioAndTheMeterTurnsRound)
{
    ASSERT_NE (plugin, nullptr);
    AudioThread audio (*plugin);
    audio.peak = 0.125893f; // -18 dBFS: the reference level
    openEditor();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return frontPage ("front").has_value(); }, patience))
        << "the front page is not on the screen";
    runMessageLoop (1000); // the needles settle within half a second

    const auto playing = frontPage ("front");
    ASSERT_TRUE (playing.has_value());

    for (const auto& meter : { tl::leftMeter, tl::rightMeter })
    {
        const double mark = zeroVuMarkAngle (front, meter);
        const auto angle = needleAngle (*playing, front, meter, mark);
        ASSERT_TRUE (angle.has_value()) << "no needle near 0 VU";
        EXPECT_NEAR (needleTip * *angle, needleTip * mark, 2.0) << "the needle's tip, in pixels from the 0 VU mark";
    }

    // Silence: both needles fall back to their rest on the left.
    audio.peak = 0.0f;
    runMessageLoop (2000);
    const auto silent = frontPage ("silent");
    ASSERT_TRUE (silent.has_value());
    for (const auto& meter : { tl::leftMeter, tl::rightMeter })
    {
        const double rest = needle::vuAngle (0.0f);
        const auto angle = needleAngle (*silent, front, meter, rest);
        ASSERT_TRUE (angle.has_value()) << "no needle at rest";
        EXPECT_NEAR (needleTip * *angle, needleTip * rest, 2.0);
    }

    // A click on the name plate shows the settings on the back.
    const auto page = [this] { return xServer().snapshot ({ pageOrigin.x, pageOrigin.y, tl::pageWidth, zyp::layout::smallHeight }); };
    xServer().click (pageOrigin + juce::Point<int> (270, 155));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return likeness (page(), back) > 0.8; }, patience)) << "the back page is not shown";
    runMessageLoop (200);
    const auto shot = page();
    save (shot, "back");
    EXPECT_GT (likeness (shot, back), 0.8);
    EXPECT_LT (likeness (shot, front), 0.5);

    // A click between the knobs turns it back.
    xServer().click (pageOrigin + juce::Point<int> (330, 150));
    EXPECT_TRUE (runMessageLoopUntil ([this] { return frontPage ("front-again").has_value(); }, patience));
}

TEST_P (TarsenWindowTest, EditorOpensAndClosesWhileTheAudioRuns)
{
    ASSERT_NE (plugin, nullptr);
    AudioThread audio (*plugin);
    audio.peak = 0.5f;

    for (int opening = 0; opening < 4; ++opening)
    {
        openEditor();
        EXPECT_TRUE (runMessageLoopUntil ([this] { return frontPage ("reopened").has_value(); }, patience)) << "opening " << opening;
        closeEditor();
        runMessageLoop (100);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, TarsenWindowTest, ::testing::Values (Format::vst3, Format::lv2), formatName);

TEST (TarsenStandalone, StartsAndShowsItsWindow)
{
    const auto folder = test::outputDirectory ("window");
    const pid_t app = test::startChild ({ ZYP_TARSEN_STANDALONE }, folder.getChildFile ("standalone.log"));
    ASSERT_NE (app, 0);

    // The window, once it shows the meter's name plate somewhere.
    const auto plate = expectedFront().getClippedImage ({ 222, 145, 104, 20 });
    const auto showsTheMeter = [&plate] (const juce::Image& shot)
    {
        for (int y = 0; y + plate.getHeight() <= shot.getHeight(); ++y)
            for (int x = 0; x + plate.getWidth() <= shot.getWidth(); ++x)
                if (meanDifference (shot, { x, y }, plate, plate.getBounds()) < 6.0)
                    return true;
        return false;
    };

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

    std::optional<juce::Rectangle<int>> shown;
    juce::Image shot;
    for (const auto deadline = juce::Time::getMillisecondCounter() + patience; juce::Time::getMillisecondCounter() < deadline;)
    {
        juce::Thread::sleep (200);
        shown = xServer().findWindow ("ZYP TARSEN");
        if (shown && showsTheMeter (shot = xServer().snapshot (*shown)))
            break;
    }

    ASSERT_TRUE (shown.has_value()) << "no window named ZYP TARSEN";
    test::writePng (shot, folder.getChildFile ("tarsen-standalone.png"));
    EXPECT_GE (shown->getWidth(), tl::pageWidth);
    EXPECT_GE (shown->getHeight(), zyp::layout::smallHeight);
    EXPECT_TRUE (showsTheMeter (shot)) << "the window does not show the meter";
    EXPECT_FALSE (showsTheMuteNotice (shot)) << "the window says that the input is muted";

    test::stopChild (app);
}
