#pragma once

// The one-line signature box at the bottom of every front page, in which the
// user writes a label for the track. It draws its own text, selection and pen
// caret and keeps its own caret and selection indices. At rest the text is
// centred; a double click starts editing with all text selected; Return or
// Escape ends the edit and posts the meter's signature command to the editor,
// which reads the text with getText. Losing the focus ends the edit without
// posting. A typed character is taken only when the text it makes is no wider
// than the width limit, so every text the box hands over is one that setText
// keeps whole.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyp
{
class ZYPBox : public juce::Component, public juce::KeyListener
{
public:
    // commandId: the command posted to the editor when an edit ends.
    explicit ZYPBox (int commandId);
    ~ZYPBox() override;

    // Keeps the longest prefix whose width is not above the width limit and
    // puts the caret at its end. Does not repaint.
    void setText (const juce::String&);
    juce::String getText() const { return text; }

    // The pen drawn at the caret while editing; the box widens by its width.
    void setImage (const juce::Image&);

    void setFont (const juce::Font& f) { font = f; }
    void setTextColour (juce::Colour c) { textColour = c; }
    void setNormalWidth (int w) { normalWidth = w; }
    void setTextWidthLimit (int w) { textWidthLimit = w; }

    bool isEditing() const noexcept { return editing; }
    bool isSelecting() const noexcept { return selecting; }
    int getCaretIndex() const noexcept { return caretIndex; }
    juce::Range<int> getSelection() const noexcept { return { selectionStart, selectionEnd }; }

    // Most characters the box keeps. Far more than any visible label fits; it
    // bounds the work for texts of characters without width.
    static constexpr int maxCharacters = 256;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void focusLost (FocusChangeType) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

private:
    int widthOf (const juce::String&) const;
    int textLeft() const;               // left edge of the centred text
    int hitIndex (float x) const;       // character index for a mouse x
    void leaveEditing();

    int caretIndex = 0;
    juce::Image caretImage;
    bool editing = false;
    bool selecting = false;
    int selectionStart = 0, selectionEnd = 0;
    juce::String text;
    juce::Font font;
    juce::Colour textColour { juce::Colour (0, 0, 0) };
    juce::Colour selectionColour { juce::Colour (170, 170, 170).withAlpha (static_cast<juce::uint8> (150)) };
    int normalWidth = 0;
    int caretImageWidth = 0;
    int textWidthLimit = 0;
    const int commandId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZYPBox)
};
} // namespace zyp
