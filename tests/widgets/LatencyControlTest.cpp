/*
 * Drives a LatencyControl, a three-digit counter from 0 to 999 that posts its command id, while it
 * sits on an editor page that records every posted command. The value changes through setValue,
 * arrow clicks, drags, the wheel and typed digits, and every posting path posts the id once per
 * event. setShown puts a value in place and drains the recorded commands, so each row sees only
 * its own posts. Typing starts with a double-click in the digit window and ends with a commit or a
 * loss of focus.
 */
#include "LatencyControl.h"
#include "WidgetTestSupport.h"

#include <cmath>
#include <limits>

using namespace zyp::test;

namespace
{
// The id given to the control; every expected post is exactly this number.
constexpr int delayCommand = 2;

// The spinner on a page inside an editor that records the posted commands.
struct SpinnerFixture : ::testing::Test
{
    SpinnerFixture()
    {
        editor.page.addAndMakeVisible (spinner);
        // Only the top-left is set here; the 54 x 40 size checked below comes from the control
        // itself.
        spinner.setTopLeftPosition (529, 167);
    }

    void startTyping()
    {
        // A double-click (click count 2) at (28, 20), which lies inside the digit window, starts
        // typing.
        spinner.mouseDoubleClick (mouseEvent (spinner, { { 28.0f, 20.0f }, { 28.0f, 20.0f }, {}, 2 }));
    }

    // Returns whether the control consumed the key; it consumes keys only while typing.
    bool press (const juce::KeyPress& k) { return spinner.keyPressed (k, &spinner); }

    void setShown (int value)
    {
        // Notify 0 posts nothing, but any leftover commands are still drained.
        spinner.setValue (static_cast<float> (value), 0);
        editor.takeCommands();
    }

    RecordingEditor editor;
    zyp::LatencyControl spinner { delayCommand };
};

const std::vector<int> posted { delayCommand };
const std::vector<int> nothing;

TEST_F (SpinnerFixture, IsAFixedSizeCounterStartingAtZero)
{
    EXPECT_EQ (spinner.getBounds(), juce::Rectangle<int> (529, 167, 54, 40));
    EXPECT_EQ (spinner.getValue(), 0);
    EXPECT_EQ (spinner.getDigits(), "000");
    EXPECT_TRUE (spinner.getWantsKeyboardFocus());
}

TEST_F (SpinnerFixture, SetValueLimitsTruncatesAndPostsWhenAsked)
{
    struct Row
    {
        float in;
        int notify;
        int value;
        const char* digits;
        const std::vector<int>& commands;
    };

    // The value is limited to 0 .. 999 and truncated: 12.9 gives 12, 999.5 gives 999, -3.7 gives
    // 0, NaN gives 0 and infinity gives 999. Only notify 1 posts, and it posts even when the value
    // is unchanged. Digits are zero-padded to three.
    const Row rows[] = {
        { 1000.0f, 1, 999, "999", posted },
        { -3.7f, 1, 0, "000", posted },
        { 12.9f, 0, 12, "012", nothing },
        { 5.0f, 1, 5, "005", posted },
        { 5.0f, 1, 5, "005", posted }, // unchanged, still posted
        { 120.0f, 2, 120, "120", nothing }, // only 1 posts
        { 999.5f, 0, 999, "999", nothing },
        { std::numeric_limits<float>::quiet_NaN(), 1, 0, "000", posted },
        { std::numeric_limits<float>::infinity(), 0, 999, "999", nothing },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.in);
        spinner.setValue (row.in, row.notify);
        EXPECT_EQ (spinner.getValue(), row.value);
        EXPECT_EQ (spinner.getDigits(), row.digits);
        EXPECT_EQ (editor.takeCommands(), row.commands);
    }
}

TEST_F (SpinnerFixture, ArrowsStepByTenAndPost)
{
    struct Row
    {
        int start;
        float x, y;
        int value;
        const std::vector<int>& commands;
    };

    // The up arrow covers x 25 .. 31 and y 8 .. 13; the down arrow is hit at (28, 32) but not at x
    // 32 or y 29. Each arrow click steps by 10 within 0 .. 999, so 995 goes to 999 and 5 goes to
    // 0.
    const Row rows[] = {
        { 995, 28, 10, 999, posted }, // up arrow, limited
        { 5, 28, 32, 0, posted },     // down arrow, limited
        { 500, 25, 8, 510, posted },
        { 500, 31, 13, 510, posted },
        { 500, 24, 10, 500, nothing }, // arrow edges are outside
        { 500, 28, 14, 500, nothing },
        { 500, 32, 32, 500, nothing },
        { 500, 28, 29, 500, nothing },
        { 500, 5, 5, 500, nothing },   // elsewhere: only focuses
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.x) + ", " + juce::String (row.y));
        setShown (row.start);
        spinner.mouseDown (mouseAt (spinner, row.x, row.y));
        EXPECT_EQ (spinner.getValue(), row.value);
        EXPECT_EQ (editor.takeCommands(), row.commands);
    }
}

TEST_F (SpinnerFixture, EachDragEventMovesOneStep)
{
    struct Row
    {
        const char* what;
        std::vector<juce::Point<float>> moves; // offsets from the press point
        bool shift;
        int value; // from 500
    };

    // Each drag event moves one step: 10, or 1 with Shift. It moves down when the offset's y is
    // larger than the last remembered y, and up otherwise. For example, y 5, 40, 8 from 0 gives
    // down, down, up, so 500 ends at 490. Sideways moves keep y equal, so they count as up.
    const Row rows[] = {
        { "down, down, back up", { { 0, 5 }, { 0, 40 }, { 0, 8 } }, false, 490 },
        { "sideways counts as up", { { 10, 0 }, { 20, 0 } }, false, 520 },
        { "sideways with shift", { { 10, 0 }, { 20, 0 } }, true, 502 },
        { "down with shift", { { 0, 3 }, { 0, 60 } }, true, 498 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        setShown (500);

        // End every row's drag where it started, so that the next one starts
        // from the same remembered offset.
        const juce::Point<float> press { 5.0f, 20.0f };
        const juce::ModifierKeys mods = row.shift ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                                        | juce::ModifierKeys::shiftModifier)
                                                  : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        spinner.mouseDown (mouseEvent (spinner, { press, press, mods }));

        for (auto move : row.moves)
            spinner.mouseDrag (mouseEvent (spinner, { press + move, press, mods }));

        EXPECT_EQ (spinner.getValue(), row.value);
        // Each drag event posts once, whether or not the value changed.
        EXPECT_EQ (editor.takeCommands(), std::vector<int> (row.moves.size(), delayCommand));

        // The drag back to the press point resets the remembered offset to 0, and its post is
        // drained.
        spinner.mouseDrag (mouseEvent (spinner, { press, press, mods }));
        editor.takeCommands();
    }
}

TEST_F (SpinnerFixture, NextDragComparesWithTheLastOffsetOfThePreviousOne)
{
    setShown (500);
    const juce::Point<float> press { 5.0f, 20.0f };

    spinner.mouseDown (mouseAt (spinner, press.x, press.y));
    spinner.mouseDrag (mouseEvent (spinner, { press + juce::Point<float> (0, 15), press })); // down: 490

    spinner.mouseDown (mouseAt (spinner, press.x, press.y));
    // The remembered y of 15 survives the new mouseDown, so a drag to 4 counts as up and brings
    // 490 back to 500.
    spinner.mouseDrag (mouseEvent (spinner, { press + juce::Point<float> (0, 4), press })); // 4 < 15: up

    EXPECT_EQ (spinner.getValue(), 500);
}

TEST_F (SpinnerFixture, WheelMovesByItsWholeDeltaAndANotchByOne)
{
    struct Row
    {
        float deltaY;
        int value; // from 500
    };

    // The wheel moves by the truncated delta (3.7 moves 3, -2.2 moves -2), and a non-zero delta
    // below one notch moves 1 (0.2 moves +1, -0.9 moves -1). A delta of 0 moves nothing.
    const Row rows[] = { { 0.0f, 500 }, { 0.2f, 501 }, { -0.9f, 499 }, { 3.7f, 503 }, { -2.2f, 498 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.deltaY);
        setShown (500);
        spinner.mouseWheelMove (mouseAt (spinner, 20.0f, 20.0f, {}), wheel (row.deltaY));
        EXPECT_EQ (spinner.getValue(), row.value);
        EXPECT_EQ (editor.takeCommands(), posted); // posted even when nothing changed
    }
}

TEST_F (SpinnerFixture, TypedDigitsReplaceFromTheLeftAndCommit)
{
    const auto digit = [] (char d) { return character (static_cast<juce::juce_wchar> (d)); };
    const auto returnKey = key (juce::KeyPress::returnKey);

    struct Row
    {
        const char* what;
        std::vector<juce::KeyPress> keys;
        int value;            // from 123
        bool editingAfter;
        const std::vector<int>& commands;
    };

    // Digits overwrite from the left: 7 on 123 shows 723, and a third digit commits immediately.
    // Return commits whatever is shown and posts. Escape, letters, F1 and a shifted digit are
    // consumed but leave the value at 123 and typing on.
    const Row rows[] = {
        { "three digits commit by themselves", { digit ('7'), digit ('0'), digit ('5') }, 705, false, posted },
        { "one digit and Return", { digit ('7'), returnKey }, 723, false, posted },
        { "two digits and Return", { digit ('4'), digit ('5'), returnKey }, 453, false, posted },
        { "Return alone commits what is shown", { returnKey }, 123, false, posted },
        { "Escape does nothing", { digit ('9'), key (juce::KeyPress::escapeKey) }, 123, true, nothing },
        { "letters do nothing", { character ('a'), key (juce::KeyPress::F1Key) }, 123, true, nothing },
        { "a digit with a modifier is not a digit",
          { juce::KeyPress ('5', juce::ModifierKeys::shiftModifier, '5') }, 123, true, nothing },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        setShown (123);
        startTyping();
        ASSERT_TRUE (spinner.isEditing());

        for (const auto& k : row.keys)
            EXPECT_TRUE (press (k)); // every key is consumed while typing

        EXPECT_EQ (spinner.getValue(), row.value);
        EXPECT_EQ (spinner.isEditing(), row.editingAfter);
        EXPECT_EQ (editor.takeCommands(), row.commands);

        // Ends any typing still open, so the next row starts from a plain counter.
        spinner.focusLost (juce::Component::focusChangedByMouseClick);
    }
}

TEST_F (SpinnerFixture, LosingTheFocusThrowsTypedDigitsAway)
{
    setShown (123);
    startTyping();
    press (character ('9'));
    // The typed 9 replaced only the leftmost digit.
    EXPECT_EQ (spinner.getDigits(), "923");

    spinner.focusLost (juce::Component::focusChangedByMouseClick);

    EXPECT_FALSE (spinner.isEditing());
    // The shown digits return to the committed value, and nothing is posted.
    EXPECT_EQ (spinner.getDigits(), "123");
    EXPECT_EQ (spinner.getValue(), 123);
    EXPECT_TRUE (editor.takeCommands().empty());
}

TEST_F (SpinnerFixture, TypingStartsOnlyInTheDigitWindow)
{
    struct Row
    {
        float x, y;
        bool editing;
    };

    // The digit window includes (17, 15) and (28, 20) but not x 16, x 40, y 14 or y 30.
    const Row rows[] = { { 28, 20, true }, { 17, 15, true }, { 16, 20, false }, { 40, 20, false },
                         { 28, 14, false }, { 28, 30, false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.x) + ", " + juce::String (row.y));
        // Ends any typing left from the previous row before the double-click is tried.
        spinner.focusLost (juce::Component::focusChangedByMouseClick);
        spinner.mouseDoubleClick (mouseEvent (spinner, { { row.x, row.y }, { row.x, row.y }, {}, 2 }));
        EXPECT_EQ (spinner.isEditing(), row.editing);
        EXPECT_EQ (press (character ('1')), row.editing); // keys are handled only while typing
    }
}
} // namespace
