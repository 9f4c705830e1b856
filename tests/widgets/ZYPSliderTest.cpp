/*
 * Tests the slider with a coarse drag step. setBoundsAndDragExtents places the slider and derives
 * a coarse and a fine drag extent from its style. Plain drags snap to the coarse step over the
 * coarse extent, and shift drags use the fine interval over the fine extent. The fine interval is
 * back in force between drags. A fixture builds the trim fader and records each value its
 * onValueChange reports, and further tests cover a disabled slider and wheel events passed to the
 * parent.
 */
#include "ZYPSlider.h"
#include "WidgetTestSupport.h"

#include <vector>

using namespace zyp::test;

namespace
{
// Left button alone for plain drags; with shift added, for fine drags.
const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

// The full VU meter's trim fader: vertical, 32 x 126, -20 .. 20 dB in 0.1 dB
// steps, coarse 0.5 dB, no jump to the mouse position.
struct TrimSliderFixture : ::testing::Test
{
    TrimSliderFixture()
    {
        trim.setSliderStyle (juce::Slider::LinearVertical);
        trim.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        trim.setSliderSnapsToMousePosition (false);
        trim.setBoundsAndDragExtents (538, 15, 32, 126);
        trim.setRange (-20.0, 20.0, 0.1);
        // Keeps each notified value, so a test can check that every event of a drag landed on the
        // coarse grid.
        trim.onValueChange = [this] { heard.push_back (trim.getValue()); };
    }

    // Presses at (16, 60), drags through the given upward distances (pixels
    // above the press point), releases.
    void drag (std::initializer_list<float> upwards, juce::ModifierKeys mods)
    {
        const juce::Point<float> press { 16.0f, 60.0f };
        trim.mouseDown (mouseEvent (trim, { press, press, mods }));

        for (auto up : upwards)
            trim.mouseDrag (mouseEvent (trim, { { press.x, press.y - up }, press, mods }));

        // Releases at the last drag point, so the list of distances must not be empty.
        trim.mouseUp (mouseEvent (trim, { { press.x, press.y - *(upwards.end() - 1) }, press, mods }));
    }

    // The constructor argument is the 0.5 dB coarse step.
    zyp::ZYPSlider trim { 0.5 };
    std::vector<double> heard; // values the listeners were told
};

TEST (ZYPSlider, DragExtentsFollowTheStyle)
{
    struct Row
    {
        juce::Slider::SliderStyle style;
        int width, height;
        int sensitivity; // set before placing; 0 keeps JUCE's default of 250
        int coarse;
    };

    // A vertical slider's extent is its height minus 20 (126 to 106), a horizontal one's is its
    // width minus 20 (200 to 180). Rotary styles use the drag sensitivity, 250 by default or 120
    // when set. A 12 px height clamps to 1. The fine extent is always five times the coarse.
    const Row rows[] = {
        { juce::Slider::LinearVertical, 32, 126, 0, 106 },
        { juce::Slider::LinearHorizontal, 200, 30, 0, 180 },
        { juce::Slider::RotaryVerticalDrag, 43, 41, 0, 250 },
        { juce::Slider::RotaryHorizontalVerticalDrag, 43, 41, 120, 120 },
        { juce::Slider::LinearVertical, 32, 12, 0, 1 }, // too short: at least one pixel
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.coarse);
        zyp::ZYPSlider slider (1.0);
        slider.setSliderStyle (row.style);
        if (row.sensitivity > 0)
            slider.setMouseDragSensitivity (row.sensitivity);

        slider.setBoundsAndDragExtents (10, 20, row.width, row.height);

        EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (10, 20, row.width, row.height));
        EXPECT_EQ (slider.getCoarseDragExtent(), row.coarse);
        EXPECT_EQ (slider.getFineDragExtent(), 5 * row.coarse);
    }
}

TEST_F (TrimSliderFixture, PlainDragSnapsToTheCoarseStepAndTellsTheListeners)
{
    trim.setValue (1.3, juce::dontSendNotification);
    drag ({ 0.0f }, left);

    EXPECT_DOUBLE_EQ (trim.getValue(), 1.5);
    ASSERT_FALSE (heard.empty());
    EXPECT_DOUBLE_EQ (heard.back(), 1.5); // what is shown is what the owner applies
}

TEST_F (TrimSliderFixture, DragsMoveByTheirIntervalOverTheirExtent)
{
    struct Row
    {
        const char* what;
        bool plainDragFirst; // a plain drag has set the fine extent
        juce::ModifierKeys mods;
        float up;
        double value;
    };

    // Values past the range clamp: 53 px over 106 px is exactly the 40 dB span, reaching 20, and
    // 106 px down would be 40 dB, held at -20.
    const Row rows[] = {
        { "plain, one pixel", false, left, 1.0f, 0.5 },       // 0.38 dB, onto the 0.5 grid
        { "plain, 10 pixels", false, left, 10.0f, 4.0 },      // 3.77 dB
        { "plain, full range up", false, left, 53.0f, 20.0 }, // 106 px for 40 dB
        { "plain, full range down", false, left, -106.0f, -20.0 },
        { "shift after a plain drag, one pixel", true, shiftLeft, 1.0f, 0.1 }, // 0.075 dB, 0.1 grid
        { "shift after a plain drag, 53 pixels", true, shiftLeft, 53.0f, 4.0 }, // 530 px for 40 dB
        { "shift before any plain drag, 25 pixels", false, shiftLeft, 25.0f, 4.0 }, // JUCE's 250 px
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        zyp::ZYPSlider slider (0.5);
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setSliderSnapsToMousePosition (false);
        slider.setBoundsAndDragExtents (538, 15, 32, 126);
        slider.setRange (-20.0, 20.0, 0.1);
        slider.setValue (0.0);

        const juce::Point<float> press { 16.0f, 60.0f };

        // A press, drag and release without movement leaves the value at 0 but sets the fine
        // extent the following shift drag uses.
        if (row.plainDragFirst)
        {
            slider.mouseDown (mouseEvent (slider, { press, press, left }));
            slider.mouseDrag (mouseEvent (slider, { press, press, left }));
            slider.mouseUp (mouseEvent (slider, { press, press, left }));
        }

        slider.mouseDown (mouseEvent (slider, { press, press, row.mods }));
        slider.mouseDrag (mouseEvent (slider, { { press.x, press.y - row.up }, press, row.mods }));
        slider.mouseUp (mouseEvent (slider, { { press.x, press.y - row.up }, press, row.mods }));

        EXPECT_NEAR (slider.getValue(), row.value, 1e-9);
    }
}

TEST_F (TrimSliderFixture, EveryEventOfAPlainDragMovesInCoarseSteps)
{
    drag ({ 1.0f, 3.0f, 6.0f, 8.0f }, left);

    // Every reported value must be a whole multiple of 0.5, not just the final one.
    for (double v : heard)
        EXPECT_NEAR (v * 2.0, std::round (v * 2.0), 1e-9) << v;

    EXPECT_DOUBLE_EQ (trim.getValue(), 3.0); // 8 px: 3.02 dB
    EXPECT_DOUBLE_EQ (trim.getInterval(), 0.1); // the fine interval is back between drags
}

TEST_F (TrimSliderFixture, DisabledSliderIgnoresDrags)
{
    trim.setValue (1.3, juce::dontSendNotification);
    // A disabled slider must neither move nor notify on any part of the drag.
    trim.setEnabled (false);
    drag ({ 0.0f, 10.0f }, left);

    EXPECT_DOUBLE_EQ (trim.getValue(), 1.3);
    EXPECT_TRUE (heard.empty());
}

TEST_F (TrimSliderFixture, WheelMovesInFineStepsOrScrollsTheParent)
{
    struct Parent : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
        {
            ++events;
            position = e.position;
        }

        int events = 0;
        juce::Point<float> position;
    };

    struct Row
    {
        const char* what;
        bool enabled, wheelEnabled;
        double value;      // after one wheel step of 0.1 from 0
        int parentEvents;
    };

    // When the slider is disabled or its wheel is off, the value stays at 0 and the event reaches
    // the parent exactly once.
    const Row rows[] = {
        { "enabled", true, true, 0.6, 0 }, // 0.6 dB: the fine interval is in force
        { "disabled", false, true, 0.0, 1 },
        { "wheel not used", true, false, 0.0, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        Parent parent;
        parent.setBounds (0, 0, 600, 200);
        parent.addAndMakeVisible (trim);
        trim.setValue (0.0, juce::dontSendNotification);
        trim.setEnabled (row.enabled);
        trim.setScrollWheelEnabled (row.wheelEnabled);

        trim.mouseWheelMove (mouseEvent (trim, { { 16.0f, 60.0f }, { 16.0f, 60.0f }, {} }), wheel (0.1f));

        EXPECT_NEAR (trim.getValue(), row.value, 1e-9);
        EXPECT_EQ (parent.events, row.parentEvents);
        if (row.parentEvents > 0)
        {
            EXPECT_EQ (parent.position, juce::Point<float> (538.0f + 16.0f, 15.0f + 60.0f)); // in the parent's coordinates
        }

        // Detaches trim so the next row can attach it to a fresh parent.
        parent.removeChildComponent (&trim);
    }
}
} // namespace
