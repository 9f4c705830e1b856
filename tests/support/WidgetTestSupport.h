#pragma once

// Helpers for driving the widgets as a user would, without a display:
// synthetic mouse and key events on real components, an editor that records
// the commands its pages' controls post, and rendering into images.

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace juce
{
// JUCE's own message dispatch step (the body of its dispatch loop).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace zyp::test
{
// Delivers every message posted so far (command messages among them).
inline void deliverPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// The editor of a page: records the commands posted to it. A control under
// test sits on `page`, whose parent this is, as on a real front page.
struct RecordingEditor : juce::Component
{
    RecordingEditor()
    {
        setBounds (0, 0, 600, 220);
        page.setBounds (getLocalBounds());
        addAndMakeVisible (page);
    }

    void handleCommandMessage (int commandId) override { commands.push_back (commandId); }

    // The commands posted since the last call.
    std::vector<int> takeCommands()
    {
        deliverPostedMessages();
        return std::exchange (commands, {});
    }

    juce::Component page;
    std::vector<int> commands;
};

struct MouseAction
{
    juce::Point<float> position;
    juce::Point<float> pressPosition;
    juce::ModifierKeys mods { juce::ModifierKeys::leftButtonModifier };
    int clicks = 1;
};

inline juce::MouseEvent mouseEvent (juce::Component& c, const MouseAction& a)
{
    static juce::int64 clock = 1000;
    const juce::Time now (clock += 100); // every event is a new one (JUCE ignores repeated wheel events)
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), a.position, a.mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, a.pressPosition, now, a.clicks, a.position != a.pressPosition);
}

inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return mouseEvent (c, { { x, y }, { x, y }, mods });
}

inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails w;
    w.deltaX = 0.0f;
    w.deltaY = deltaY;
    w.isReversed = false;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}

inline juce::KeyPress key (int code, juce::juce_wchar character = 0, juce::ModifierKeys mods = {})
{
    return juce::KeyPress (code, mods, character);
}

inline juce::KeyPress character (juce::juce_wchar c)
{
    return juce::KeyPress (static_cast<int> (c), juce::ModifierKeys(), c);
}

inline juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

// The component painted on its own into a transparent image of its size.
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

inline juce::Image transparentImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

// Whether the area of `drawn` holds exactly the given rows of `picture`.
inline ::testing::AssertionResult sameRows (const juce::Image& drawn, juce::Rectangle<int> area,
                                            const juce::Image& picture, juce::Rectangle<int> source)
{
    if (! picture.isValid())
        return ::testing::AssertionFailure() << "the picture did not decode";

    if (area.getWidth() != source.getWidth() || area.getHeight() != source.getHeight())
        return ::testing::AssertionFailure() << "areas differ in size";

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto d = drawn.getPixelAt (area.getX() + x, area.getY() + y).getPixelARGB();
            const auto p = picture.getPixelAt (source.getX() + x, source.getY() + y).getPixelARGB();

            if (d.getNativeARGB() != p.getNativeARGB())
                return ::testing::AssertionFailure()
                       << "pixel (" << area.getX() + x << ", " << area.getY() + y << ") differs from picture pixel ("
                       << source.getX() + x << ", " << source.getY() + y << ")";
        }

    return ::testing::AssertionSuccess();
}

// Whether everything of `drawn` outside `area` is fully transparent.
inline ::testing::AssertionResult transparentOutside (const juce::Image& drawn, juce::Rectangle<int> area)
{
    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            if (! area.contains (x, y) && drawn.getPixelAt (x, y).getAlpha() != 0)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is drawn";

    return ::testing::AssertionSuccess();
}

// Whether a needle meter's LED square shows the frame of its sprite that
// starts at sourceY (20 x 20 frames), or nothing at all for -1.
inline ::testing::AssertionResult showsLedFrame (const juce::Image& drawn, juce::Rectangle<int> led, const juce::Image& sprite, int sourceY)
{
    if (sourceY < 0)
        return sameRows (drawn, led, transparentImage (led.getWidth(), led.getHeight()), led.withZeroOrigin());

    return sameRows (drawn, led, sprite, { 0, sourceY, led.getWidth(), led.getHeight() });
}

inline ::testing::AssertionResult sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return ::testing::AssertionFailure() << "sizes differ";

    return sameRows (a, a.getBounds(), b, b.getBounds());
}

// Where the pixels of a needle drawn around a pivot lie (the pivot's centre
// in the image's coordinates): within a ring of radii, the mean angle in
// degrees (counter-clockwise from the x axis, y down) weighted by coverage,
// and the outermost radius drawn with at least half coverage anywhere.
struct NeedlePixels
{
    double degrees = 0.0;
    double outerRadius = 0.0;
    double coverage = 0.0;
};

inline bool anyColour (juce::Colour) { return true; }

inline NeedlePixels needlePixels (const juce::Image& image, juce::Point<double> pivot, double innerRadius,
                                  double outerRadius, bool (*wanted) (juce::Colour) = anyColour)
{
    double sum = 0.0, weight = 0.0, outer = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() == 0 || ! wanted (c))
                continue;

            const double dx = x + 0.5 - pivot.x, dy = pivot.y - (y + 0.5);
            const double r = std::hypot (dx, dy);

            if (c.getAlpha() >= 128)
                outer = std::max (outer, r);

            if (r < innerRadius || r > outerRadius)
                continue;

            sum += std::atan2 (dy, dx) * 180.0 / juce::MathConstants<double>::pi * c.getFloatAlpha();
            weight += c.getFloatAlpha();
        }

    return { weight > 0.0 ? sum / weight : 0.0, outer, weight };
}

// Records the regions a component asks to repaint (in its own coordinates,
// after JUCE has clipped them to its bounds). The component owns it.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    // Starts recording the repaints of a (then visible) component.
    static RepaintRecorder& attachTo (juce::Component& c)
    {
        c.setVisible (true); // an invisible component asks for nothing
        auto* recorder = new RepaintRecorder (c);
        c.setCachedComponentImage (recorder);
        recorder->regions.clear();
        return *recorder;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (component.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        regions.push_back (area);
        return false;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> take() { return std::exchange (regions, {}); }

private:
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    juce::Component& component;
    std::vector<juce::Rectangle<int>> regions;
};
} // namespace zyp::test
