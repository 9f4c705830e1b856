#include "ZYPBox.h"
#include "CommandRoute.h"

namespace zyp
{
ZYPBox::ZYPBox (int commandId_) : commandId (commandId_)
{
    setWantsKeyboardFocus (true);
    addKeyListener (this);
}

ZYPBox::~ZYPBox()
{
    removeKeyListener (this);
}

int ZYPBox::widthOf (const juce::String& s) const
{
    return juce::roundToInt (font.getStringWidthFloat (s));
}

void ZYPBox::setText (const juce::String& newText)
{
    text = newText.substring (0, maxCharacters);

    if (widthOf (text) > textWidthLimit)
    {
        // A prefix is never wider than a longer one: bisect on the prefix
        // length. fits is known to fit (the empty prefix is taken as fitting
        // even for a negative limit), tooWide is known not to.
        int fits = 0, tooWide = text.length();

        while (tooWide - fits > 1)
        {
            const int middle = fits + (tooWide - fits) / 2;

            if (widthOf (text.substring (0, middle)) <= textWidthLimit)
                fits = middle;
            else
                tooWide = middle;
        }

        text = text.substring (0, fits);
    }

    caretIndex = text.length();
}

void ZYPBox::setImage (const juce::Image& image)
{
    caretImage = image;
    caretImageWidth = image.isValid() ? image.getWidth() : 0;
}

int ZYPBox::textLeft() const
{
    return static_cast<int> (normalWidth * 0.5 - widthOf (text) * 0.5);
}

int ZYPBox::hitIndex (float x) const
{
    // The largest index whose boundary lies left of x, where the boundary
    // behind a character is moved back by half of that character's width: a
    // click lands behind a character once it passes the character's middle.
    const int left = textLeft();

    for (int i = text.length(); i > 0; --i)
    {
        const int boundary = left + widthOf (text.substring (0, i))
                           - static_cast<int> (widthOf (text.substring (i - 1, i)) * 0.5);

        if (x >= static_cast<float> (boundary))
            return i;
    }

    return 0;
}

void ZYPBox::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (textColour);

    if (! editing)
    {
        g.drawFittedText (text, 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1, 0.7f);
        return;
    }

    const int textWidth = widthOf (text);
    const int caretOffset = caretIndex >= text.length() ? textWidth : widthOf (text.substring (0, caretIndex));
    const float caretX = static_cast<float> (caretOffset) - 2.0f;

    if (selecting)
    {
        g.setColour (selectionColour);
        g.fillRect (textLeft() + widthOf (text.substring (0, selectionStart)), 0,
                    widthOf (text.substring (selectionStart, selectionEnd)), getHeight());
        g.setColour (textColour);
    }

    g.drawFittedText (text, 0, 0, normalWidth, getHeight(), juce::Justification::centred, 1, 0.7f);

    g.setOpacity (1.0f);
    g.drawImageAt (caretImage,
                   static_cast<int> (static_cast<float> (normalWidth) * 0.5f - static_cast<float> (textWidth) * 0.5f + caretX),
                   0);
}

void ZYPBox::mouseDown (const juce::MouseEvent& e)
{
    if (! editing)
        return;

    selecting = false;
    caretIndex = hitIndex (e.position.x);
    repaint();
}

void ZYPBox::mouseDrag (const juce::MouseEvent& e)
{
    if (! editing)
        return;

    caretIndex = hitIndex (e.position.x);
    selectionStart = hitIndex (e.mouseDownPosition.x);
    selectionEnd = caretIndex;

    if (selectionStart > selectionEnd)
        std::swap (selectionStart, selectionEnd);

    if (selectionStart != selectionEnd)
        selecting = true;

    repaint();
}

void ZYPBox::mouseDoubleClick (const juce::MouseEvent&)
{
    selecting = true;
    selectionStart = 0;
    selectionEnd = text.length();
    caretIndex = text.length();

    if (! editing)
    {
        editing = true;
        setSize (normalWidth + caretImageWidth, getHeight()); // room for the pen behind the text
    }

    repaint();
}

void ZYPBox::leaveEditing()
{
    editing = false;
    selecting = false;
    setSize (normalWidth, getHeight());
    repaint();
}

void ZYPBox::focusLost (FocusChangeType)
{
    leaveEditing();
}

bool ZYPBox::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! editing)
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey)
    {
        leaveEditing();
        postToEditor (*this, commandId);
    }
    else if (code == juce::KeyPress::backspaceKey)
    {
        if (selecting)
        {
            caretIndex = selectionStart;
            text = text.substring (0, selectionStart) + text.substring (selectionEnd);
            selecting = false;
        }
        else
        {
            // At the start of the text this removes the first character.
            caretIndex = juce::jmax (0, caretIndex - 1);
            text = text.substring (0, caretIndex) + text.substring (caretIndex + 1);
        }
    }
    else if (code == juce::KeyPress::rightKey)
    {
        caretIndex = juce::jmin (caretIndex + 1, text.length());
        selecting = false;
    }
    else if (code == juce::KeyPress::leftKey)
    {
        caretIndex = juce::jmax (caretIndex - 1, 0);
        selecting = false;
    }
    else
    {
        // A key without a text character types an empty one. A control
        // character (Tab, Delete and the like, which some platforms hand over
        // with the key) is no text character: it would be stored invisibly.
        const juce::juce_wchar c = key.getTextCharacter();
        const bool isText = c >= 0x20 && c != 0x7f;
        const juce::String typed = isText ? juce::String::charToString (c) : juce::String();

        // The character goes over the selection, or else in at the caret.
        const int from = selecting ? selectionStart : caretIndex;
        const int to = selecting ? selectionEnd : caretIndex;
        const auto edited = text.substring (0, from) + typed + text.substring (to);

        // Only a text that fits is taken, so that every label the box hands
        // over is one that setText, and with it every later window, keeps
        // whole. A key that would make it wider leaves everything as it was.
        if (widthOf (edited) <= textWidthLimit && edited.length() <= maxCharacters)
        {
            text = edited;
            caretIndex = from + 1;
            selecting = false;
        }

        // The caret never moves past the end of the text.
        caretIndex = juce::jmin (caretIndex, text.length());
    }

    repaint();
    return true;
}
} // namespace zyp
