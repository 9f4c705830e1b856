/*
 * Tests the editable label box. A fixture mounts a box on the page of a recording editor and sets
 * its width, text limit, colour, font and pen image. Its helpers double-click to start editing,
 * press keys and work out mouse x positions from font widths. The tests check that setText and
 * typing keep text within the width limit or maxCharacters, and that keys act only while editing.
 * They also check that Return and Escape commit and post the box's command while losing focus does
 * not, that clicks and drags place the caret and selection, and how the box draws at rest and
 * while editing.
 */
#include "ZYPBox.h"
#include "SignatureFont.h"
#include "WidgetTestSupport.h"
#include "ZypResources.h"

using namespace zyp::test;

namespace
{
// The command number the box is built with; after a commit the tests expect exactly this value
// among the editor's recorded commands.
constexpr int boxCommand = 13;
constexpr int normalWidth = 240; // the compact meters' box
// Ten pixels narrower than the box; setText and typing must keep the text's rounded width at or
// below it.
constexpr int widthLimit = 230;

// A box set up as a front page does, on a page inside an editor that records
// the commands posted to it.
struct BoxOnAPage
{
    // Members initialise in declaration order, so boxWidth, limit, font and pen are ready before
    // the body uses them. The box goes onto the editor's page first; a box outside an editor posts
    // nothing, as the loose-box test shows.
    BoxOnAPage (int boxWidth_, int limit_, const juce::Font& font_) : boxWidth (boxWidth_), limit (limit_), font (font_)
    {
        editor.page.addAndMakeVisible (box);
        box.setBounds (17, 167, boxWidth, 39);
        box.setNormalWidth (boxWidth);
        box.setTextWidthLimit (limit);
        box.setTextColour (juce::Colour (4, 45, 85).withAlpha (static_cast<juce::uint8> (205)));
        box.setFont (font);
        box.setImage (pen);
    }

    // Rounds to whole pixels, the measure every limit check here uses; a string 229.6 px wide
    // counts as 230 and still fits a limit of 230.
    int widthOf (const juce::String& s) const { return juce::roundToInt (font.getStringWidthFloat (s)); }

    // A double-click inside the box; the tests expect it to start editing with all the text
    // selected and the caret at the end.
    void startEditing() { box.mouseDoubleClick (mouseEvent (box, { { 100.0f, 20.0f }, { 100.0f, 20.0f }, {}, 2 })); }

    // Returns whether the box consumed the key, with the box itself given as the originating
    // component.
    bool press (const juce::KeyPress& k) { return box.keyPressed (k, &box); }

    void type (const juce::String& s)
    {
        for (auto c : s)
            press (character (c));
    }

    // Left edge of the centred text, where the hit test starts.
    int textLeft() const { return static_cast<int> (boxWidth * 0.5 - widthOf (box.getText()) * 0.5); }

    // A mouse x that lands the caret right behind the first `index` characters.
    float xBehind (int index) const
    {
        // The half-pixel nudge keeps the point clear of rounding at the start of character
        // `index`, well before that character's middle, so the caret lands at `index`; for "Snare"
        // and index 2 it falls just inside 'a'.
        return static_cast<float> (textLeft() + widthOf (box.getText().substring (0, index))) + 0.5f;
    }

    const int boxWidth, limit;
    const juce::Font font;
    // Decoded from embedded resource bytes; while editing, the box widens by this image's width.
    juce::Image pen = decode (zyp::res::marker_png, zyp::res::marker_pngSize);
    RecordingEditor editor;
    // Declared last, so it is destroyed first, before the editor whose page holds it.
    zyp::ZYPBox box { boxCommand };
};

struct SignatureBoxFixture : ::testing::Test, BoxOnAPage
{
    // The compact page: a 240 px box, a 230 px limit and a 20-point default font.
    SignatureBoxFixture() : BoxOnAPage (normalWidth, widthLimit, juce::Font (20.0f)) {}
};

TEST_F (SignatureBoxFixture, SetTextKeepsTheLongestPrefixThatFits)
{
    // Twenty copies of a 17-character phrase, far wider than 230 px at 20 points, so setText must
    // cut it.
    const juce::String wide = juce::String::repeatedString ("Lead vocal, take ", 20);

    struct Row
    {
        const char* what;
        juce::String text;
    };

    // Runs from empty to 65536 copies of the phrase, so the cut is checked on huge input as well
    // as ordinary input.
    const Row rows[] = {
        { "empty", {} },
        { "short", "Lead vocal" },
        { "too wide", wide },
        { "a megabyte", juce::String::repeatedString ("Lead vocal, take ", 1 << 16) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        box.setText (row.text);
        const auto kept = box.getText();

        // Together these prove the kept text is the longest fitting prefix: it starts the input
        // and fits, and if anything was cut, one more character would overflow.
        EXPECT_TRUE (row.text.startsWith (kept));
        EXPECT_LE (widthOf (kept), widthLimit);
        if (kept.length() < row.text.length())
        {
            EXPECT_GT (widthOf (row.text.substring (0, kept.length() + 1)), widthLimit);
        }
        // After setText the caret stands at the end of the kept text.
        EXPECT_EQ (box.getCaretIndex(), kept.length());
    }

    box.setText (wide);
    // Text that is too wide is cut short but never emptied.
    EXPECT_TRUE (box.getText().isNotEmpty());
}

TEST_F (SignatureBoxFixture, TextOfCharactersWithoutWidthIsBounded)
{
    // A typeface whose glyphs take no room: the width never reaches the limit.
    auto empty = new juce::CustomTypeface();
    empty->setCharacteristics ("Nothing", 0.8f, false, false, ' ');
    // Only 'a' to 'z' get glyphs, each an empty path with zero advance, so any run of 'x' measures
    // 0 px and width never limits it.
    for (juce::juce_wchar c = 'a'; c <= 'z'; ++c)
        empty->addGlyph (c, juce::Path(), 0.0f);
    box.setFont (juce::Font (juce::Typeface::Ptr (empty)).withHeight (20.0f));

    box.setText (juce::String::repeatedString ("x", 1 << 20));
    // With width no constraint, maxCharacters is the only cap on length.
    EXPECT_EQ (box.getText().length(), zyp::ZYPBox::maxCharacters);

    startEditing();
    // Right moves the caret to the end and drops the select-all, so the typed letters would append
    // and must be refused at the cap rather than replace the text.
    press (key (juce::KeyPress::rightKey));
    type ("abc");
    EXPECT_EQ (box.getText().length(), zyp::ZYPBox::maxCharacters);
}

TEST_F (SignatureBoxFixture, DoubleClickStartsEditingWithEverythingSelected)
{
    box.setText ("Bass");

    startEditing();
    EXPECT_TRUE (box.isEditing());
    EXPECT_TRUE (box.isSelecting());
    EXPECT_EQ (box.getSelection(), juce::Range<int> (0, 4));
    EXPECT_EQ (box.getCaretIndex(), 4);
    // While editing, the box grows to the right by the pen's width; its left, top and height stay
    // the same.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (17, 167, normalWidth + pen.getWidth(), 39)); // room for the pen

    // Left clears the selection, so the second double-click is checked for selecting everything
    // again.
    press (key (juce::KeyPress::leftKey));
    startEditing(); // again while editing: select all, caret at the end, no further widening
    EXPECT_EQ (box.getSelection(), juce::Range<int> (0, 4));
    EXPECT_EQ (box.getCaretIndex(), 4);
    EXPECT_EQ (box.getWidth(), normalWidth + pen.getWidth());
}

TEST_F (SignatureBoxFixture, KeysEditTheText)
{
    const int f1 = juce::KeyPress::F1Key;

    struct Row
    {
        const char* what;
        int caret;                 // caret placed with the cursor keys; -1 keeps everything selected
        std::vector<juce::KeyPress> keys;
        const char* text;
        int caretAfter;
    };

    const auto k = [] (int code) { return key (code); };
    const auto c = [] (char ch) { return character (static_cast<juce::juce_wchar> (ch)); };
    // Delete carries 0x7f, Tab carries '\t' and Ctrl+A carries 0x01; the rows below expect each to
    // act like a key without a character.
    const auto del = key (juce::KeyPress::deleteKey, 0x7f);
    const auto tab = key (juce::KeyPress::tabKey, '\t');
    const auto ctrlA = key ('a', 0x01, juce::ModifierKeys::ctrlModifier);

    // Each row starts from "Drums". A key without a character moves the caret one place, e.g. 2 to
    // 3, and not past 5. With a selection, that key clears the text. A line feed changes nothing,
    // and a space is typed normally.
    const Row rows[] = {
        { "typing replaces the selection", -1, { c ('x') }, "x", 1 },
        { "erasing removes the selection", -1, { k (juce::KeyPress::backspaceKey) }, "", 0 },
        { "typing inserts at the caret", 1, { c ('x'), c ('y') }, "Dxyrums", 3 },
        { "erasing behind the caret", 3, { k (juce::KeyPress::backspaceKey) }, "Drms", 2 },
        { "erasing at the start removes the first character", 0, { k (juce::KeyPress::backspaceKey) }, "rums", 0 },
        { "right stops at the end", 5, { k (juce::KeyPress::rightKey) }, "Drums", 5 },
        { "left stops at the start", 0, { k (juce::KeyPress::leftKey) }, "Drums", 0 },
        { "a key without a character moves the caret", 2, { k (f1) }, "Drums", 3 },
        { "... but not past the end", 5, { k (f1), k (juce::KeyPress::backspaceKey) }, "Drum", 4 },
        { "with a selection it removes it", -1, { k (f1) }, "", 0 },
        // Keys that come with a control character count as keys without one.
        { "Delete", 2, { del }, "Drums", 3 },
        { "Delete on a selection", -1, { del }, "", 0 },
        { "Tab", 2, { tab }, "Drums", 3 },
        { "Tab on a selection", -1, { tab }, "", 0 },
        { "Ctrl+A", 2, { ctrlA }, "Drums", 3 },
        { "a line feed", 5, { c ('\n') }, "Drums", 5 },
        { "the first character past the controls", 2, { c (' ') }, "Dr ums", 3 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        box.setText ("Drums");
        startEditing();

        // Five Rights put the caret at the end of "Drums" and drop the selection; Lefts then step
        // back, e.g. three of them for caret 2.
        if (row.caret >= 0)
        {
            for (int i = 0; i < 5; ++i)
                press (key (juce::KeyPress::rightKey));
            for (int i = 5; i > row.caret; --i)
                press (key (juce::KeyPress::leftKey));
            ASSERT_FALSE (box.isSelecting());
        }

        for (const auto& key : row.keys)
            EXPECT_TRUE (press (key)); // every key is consumed while editing

        EXPECT_EQ (box.getText(), juce::String (row.text));
        EXPECT_EQ (box.getCaretIndex(), row.caretAfter);
        EXPECT_FALSE (box.isSelecting());
        EXPECT_TRUE (box.isEditing());
        // Escape ends the edit before the next row; each such commit posts a command.
        press (key (juce::KeyPress::escapeKey));
    }

    // Drains the commands posted by the rows' Escape presses.
    editor.takeCommands();
}

// The two boxes the pages make, with the signature typeface: the full
// meters' and the compact meters'.
struct Page
{
    const char* name;
    int boxWidth, limit;
};

class SignatureBoxAtTheLimit : public ::testing::TestWithParam<Page>, public BoxOnAPage
{
public:
    // Each instance builds its box from the page's width and limit with the signature font.
    SignatureBoxAtTheLimit() : BoxOnAPage (GetParam().boxWidth, GetParam().limit, zyp::signatureFont()) {}

protected:
    // The longest text that fits made of `text` and copies of `filler` after it.
    juce::String filledUp (juce::String text, const juce::String& filler) const
    {
        // Keeps appending while one more copy still fits; if even one copy would overflow, the
        // text comes back unchanged.
        while (widthOf (text + filler) <= limit)
            text << filler;
        return text;
    }
};

TEST_P (SignatureBoxAtTheLimit, EveryTextTheBoxCommitsIsShownWholeByANewBox)
{
    struct Row
    {
        const char* what;
        juce::String before;
        juce::Range<int> selected; // empty: the caret at the end, nothing selected
        juce::String typed;
        juce::String after;        // the text the keys leave; nothing else changes when it is the one before
    };

    const auto wide = filledUp ({}, "W");              // one more W would pass the limit
    const auto narrowAtTheEnd = filledUp (wide, "i");  // as wide as it goes, ending in narrow characters
    const int lastNarrow = narrowAtTheEnd.length() - 1;
    const auto narrow = filledUp ({}, "i");
    // Ten more i's than fit, so typing must be refused once the text reaches narrow's length.
    const auto tooMany = juce::String::repeatedString ("i", narrow.length() + 10);

    // These preconditions make the rows meaningful. One more W overflows `wide`. Swapping the last
    // i of narrowAtTheEnd for a W overflows. narrow stops on width before maxCharacters.
    ASSERT_GT (widthOf (wide + "W"), limit);
    ASSERT_GT (widthOf (narrowAtTheEnd.substring (0, lastNarrow) + "W"), limit);
    ASSERT_LT (narrow.length(), zyp::ZYPBox::maxCharacters);

    const Row rows[] = {
        { "narrow characters typed until refused", {}, {}, tooMany, narrow },
        { "a wide character at the caret where it passes the limit", wide, {}, "W", wide },
        { "a wide character over a selected narrow one at the limit", narrowAtTheEnd, { lastNarrow, lastNarrow + 1 }, "W", narrowAtTheEnd },
        { "a replacement of the whole selection that fits", narrowAtTheEnd, { 0, narrowAtTheEnd.length() }, "W", "W" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        box.setText (row.before);
        ASSERT_EQ (box.getText(), row.before);
        startEditing();

        // An empty range means Right drops the select-all and leaves the caret at the end.
        if (row.selected.isEmpty())
        {
            press (key (juce::KeyPress::rightKey));
        }
        else if (row.selected != juce::Range<int> (0, row.before.length()))
        {
            // A partial selection is made by dragging from just behind its end back to its start;
            // a whole-text selection is already what the double-click gives.
            const float from = xBehind (row.selected.getEnd()), to = xBehind (row.selected.getStart());
            box.mouseDown (mouseAt (box, from, 20.0f));
            box.mouseDrag (mouseEvent (box, { { to, 20.0f }, { from, 20.0f } }));
        }
        ASSERT_EQ (box.isSelecting(), ! row.selected.isEmpty());
        if (box.isSelecting())
        {
            ASSERT_EQ (box.getSelection(), row.selected);
        }

        const int caretBefore = box.getCaretIndex();
        // A character that would pass the limit is refused, but the key is still consumed.
        for (auto c : row.typed)
            EXPECT_TRUE (press (character (c))); // consumed, taken or not

        EXPECT_EQ (box.getText(), row.after);
        // A refused key must leave the caret and selection as they were; a taken one clears the
        // selection.
        if (row.after == row.before)
        {
            EXPECT_EQ (box.getCaretIndex(), caretBefore);
            EXPECT_EQ (box.isSelecting(), ! row.selected.isEmpty());
            if (box.isSelecting())
            {
                EXPECT_EQ (box.getSelection(), row.selected);
            }
        }
        else
        {
            EXPECT_FALSE (box.isSelecting());
        }

        press (key (juce::KeyPress::returnKey));
        // Return posts exactly one command, the box's.
        EXPECT_EQ (editor.takeCommands(), std::vector<int> { boxCommand });
        const auto committed = box.getText();
        EXPECT_LE (widthOf (committed), limit);

        // What a window opened later shows of the stored label.
        BoxOnAPage later (boxWidth, limit, font);
        later.box.setText (committed);
        EXPECT_EQ (later.box.getText(), committed);
    }
}

// Runs on the full page (a 506 px box, limit 496) and the compact page (240, limit 230); each
// page's name becomes the test-name suffix.
INSTANTIATE_TEST_SUITE_P (Pages, SignatureBoxAtTheLimit,
                          ::testing::Values (Page { "Full", 506, 496 }, Page { "Compact", 240, 230 }),
                          [] (const ::testing::TestParamInfo<Page>& p) { return std::string (p.param.name); });

TEST_F (SignatureBoxFixture, ReturnAndEscapeCommitAndPostTheCommand)
{
    for (int code : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        SCOPED_TRACE (code);
        box.setText ("Gtr");
        startEditing();
        press (key (juce::KeyPress::rightKey));
        type (" 2");

        // Either key consumes the event and ends the edit: the width returns to normalWidth, the
        // typed text stays and one command is posted.
        EXPECT_TRUE (press (key (code)));
        EXPECT_FALSE (box.isEditing());
        EXPECT_EQ (box.getWidth(), normalWidth);
        EXPECT_EQ (box.getText(), "Gtr 2");
        EXPECT_EQ (editor.takeCommands(), std::vector<int> { boxCommand });
    }
}

TEST_F (SignatureBoxFixture, KeysAreNotHandledAtRest)
{
    box.setText ("Keys");

    // At rest keyPressed returns false for every key, so other handlers get them, and the text is
    // untouched.
    EXPECT_FALSE (press (character ('x')));
    EXPECT_FALSE (press (key (juce::KeyPress::returnKey)));
    EXPECT_FALSE (press (key (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (box.getText(), "Keys");
    EXPECT_TRUE (editor.takeCommands().empty());
}

TEST_F (SignatureBoxFixture, LosingTheFocusEndsTheEditWithoutPosting)
{
    box.setText ("Pno");
    startEditing();
    type ("Piano");

    // Losing focus ends the edit and shrinks the box back, but posts no command.
    box.focusLost (juce::Component::focusChangedByMouseClick);

    EXPECT_FALSE (box.isEditing());
    EXPECT_FALSE (box.isSelecting());
    EXPECT_EQ (box.getWidth(), normalWidth);
    EXPECT_EQ (box.getText(), "Piano"); // shown, but the processor never hears of it
    EXPECT_TRUE (editor.takeCommands().empty());
}

TEST_F (SignatureBoxFixture, BoxOutsideAnEditorPostsNothing)
{
    // Built with command 15 and never added to an editor's page.
    zyp::ZYPBox loose (15);
    loose.setSize (100, 39);
    loose.mouseDoubleClick (mouseAt (loose, 5.0f, 5.0f));
    // Return is still consumed and ends the edit, with no editor to post to.
    EXPECT_TRUE (loose.keyPressed (key (juce::KeyPress::returnKey), &loose));
    EXPECT_FALSE (loose.isEditing());
}

TEST_F (SignatureBoxFixture, ClicksPlaceTheCaretBehindACharacterPastItsMiddle)
{
    box.setText ("MiW");
    startEditing();

    const float left = static_cast<float> (textLeft());
    // The caret goes behind a character only once the click passes its middle: 2 px before W's
    // middle gives caret 2, and 2 px past it gives 3.
    const float middleOfW = left + static_cast<float> (widthOf ("Mi")) + static_cast<float> (widthOf ("W")) * 0.5f;

    struct Row
    {
        float x;
        int caret;
    };

    const Row rows[] = {
        { 2.0f, 0 },                                       // left of the text
        { left + 1.0f, 0 },
        { middleOfW - 2.0f, 2 },                           // before the middle of W
        { middleOfW + 2.0f, 3 },                           // past it
        { static_cast<float> (normalWidth) - 2.0f, 3 },    // right of the text
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.x);
        box.mouseDown (mouseAt (box, row.x, 20.0f));
        EXPECT_EQ (box.getCaretIndex(), row.caret);
        EXPECT_FALSE (box.isSelecting());
    }
}

TEST_F (SignatureBoxFixture, DraggingSelectsBetweenPressAndMouse)
{
    box.setText ("Snare");
    startEditing();

    const float left = static_cast<float> (textLeft());
    const float right = left + static_cast<float> (widthOf ("Snare"));
    // Half a pixel past "Sn", just inside 'a', so the press puts the caret at 2.
    const float afterN = left + static_cast<float> (widthOf ("Sn")) + 0.5f;

    struct Row
    {
        float from, to;
        juce::Range<int> selection;
        int caret;
        bool selecting;
    };

    // A drag that crosses no character boundary leaves an empty range at the press point and no
    // selection.
    const Row rows[] = {
        { afterN, right + 5.0f, { 2, 5 }, 5, true },
        { right + 5.0f, afterN, { 2, 5 }, 2, true }, // backwards: the ends are swapped, the caret follows the mouse
        { afterN, afterN + 0.2f, { 2, 2 }, 2, false }, // no character crossed: nothing selected
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.from) + " to " + juce::String (row.to));
        box.mouseDown (mouseAt (box, row.from, 20.0f));
        box.mouseDrag (mouseEvent (box, { { row.to, 20.0f }, { row.from, 20.0f } }));

        EXPECT_EQ (box.getSelection(), row.selection);
        EXPECT_EQ (box.getCaretIndex(), row.caret);
        EXPECT_EQ (box.isSelecting(), row.selecting);
    }
}

TEST_F (SignatureBoxFixture, MouseDoesNothingAtRest)
{
    box.setText ("Tom");
    box.mouseDown (mouseAt (box, 5.0f, 20.0f));
    box.mouseDrag (mouseEvent (box, { { 200.0f, 20.0f }, { 5.0f, 20.0f } }));

    // At rest the mouse is ignored: the caret stays at the end set by setText, which is 3 for
    // "Tom".
    EXPECT_EQ (box.getCaretIndex(), 3);
    EXPECT_FALSE (box.isSelecting());
}

TEST_F (SignatureBoxFixture, AtRestTheTextIsCentred)
{
    box.setText ("Overheads");
    const auto image = render (box);

    // first starts past the right edge and last at -1, so any drawn pixel updates both; the ASSERT
    // below catches a blank image.
    int first = image.getWidth(), last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                first = std::min (first, x);
                last = std::max (last, x);
            }

    ASSERT_GE (last, first);
    // The gap before the first drawn column must match the gap after the last, within 3 px.
    EXPECT_NEAR (first, normalWidth - 1 - last, 3); // as much room left as right
}

TEST_F (SignatureBoxFixture, WhileEditingThePenStandsAtTheCaretOverTheSelection)
{
    // Empty text: only the pen, its tip at the centre.
    startEditing();
    auto image = render (box);
    // The pen's left edge is expected 2 px left of the box's centre, at 118 in a 240 px box.
    const int penLeft = normalWidth / 2 - 2;
    EXPECT_TRUE (sameRows (image, { penLeft, 0, pen.getWidth(), pen.getHeight() }, pen, pen.getBounds()));

    // With text selected: the selection colour behind it, the pen past its end.
    box.setText ("Kick");
    startEditing();
    image = render (box);
    const int textEnd = textLeft() + widthOf ("Kick");
    const int clearOfText = 4; // the pen overlaps the last two pixels of the text
    // Pen columns from 2 + 4 onward must match the box from 4 px past the text end, so the pen's
    // left edge stands 2 px left of the text's end, as it stands 2 px left of centre when the text
    // is empty.
    EXPECT_TRUE (sameRows (image, { textEnd + clearOfText, 0, pen.getWidth() - 2 - clearOfText, pen.getHeight() },
                           pen, { 2 + clearOfText, 0, pen.getWidth() - 2 - clearOfText, pen.getHeight() }));

    // A bottom-row pixel just inside the text's start must show the selection colour: alpha 150,
    // red about 170.
    const auto selection = image.getPixelAt (textLeft() + 1, image.getHeight() - 1);
    EXPECT_EQ (selection.getAlpha(), 150);
    EXPECT_NEAR (selection.getRed(), 170, 2);
}
} // namespace
