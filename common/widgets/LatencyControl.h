#pragma once

// The three-digit display-delay spinner (0 to 999 ms) on every front page: a
// self-drawn 54 x 40 counter with up and down arrows, drag, wheel and typed
// entry. Every change the user makes posts the meter's delay command to the
// editor, which then reads getValue. The editor shows a value that changed
// elsewhere with setValue without notification.

#include "FrameStrip.h"

namespace zyp
{
class LatencyControl : public juce::Component, public juce::KeyListener
{
public:
    // commandId: the command posted to the editor for every change the user makes.
    explicit LatencyControl (int commandId);
    ~LatencyControl() override;

    // Truncates toward zero and limits to 0 .. 999 (a value that is not a number
    // gives 0), shows its digits and repaints; notify 1 posts the command, even
    // when the value did not change; any other notify posts nothing.
    void setValue (float newValue, int notify);

    int getValue() const noexcept { return value; }
    juce::String getDigits() const { return hundredsDigit + tensDigit + onesDigit; }
    bool isEditing() const noexcept { return editing; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void focusLost (FocusChangeType) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

private:
    void commitTypedDigits();

    const FrameStrip faceImage; // three layers of 54 x 40: window, glass, caption
    juce::String hundredsDigit { "0" }, tensDigit { "0" }, onesDigit { "0" };
    int typingPosition = 0;
    bool editing = false;
    int value = 0;
    int lastDragOffset = 0; // kept across drags
    const int commandId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LatencyControl)
};
} // namespace zyp
