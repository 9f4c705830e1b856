#include "LatencyControl.h"
#include "CommandRoute.h"
#include "ZypResources.h"

namespace zyp
{
namespace
{
constexpr int layerWidth = 54, layerHeight = 40;
constexpr int digitTop = 15, digitWidth = 6;
constexpr int digitLeft[3] = { 17, 24, 31 };

bool inside (juce::Point<int> p, int left, int right, int top, int bottom) noexcept
{
    return p.x > left && p.x < right && p.y > top && p.y < bottom;
}
} // namespace

LatencyControl::LatencyControl (int commandId_)
    : faceImage (res::kontrolka_latencji_png, res::kontrolka_latencji_pngSize, layerWidth, layerHeight),
      commandId (commandId_)
{
    setSize (layerWidth, layerHeight);
    setWantsKeyboardFocus (true);
    addKeyListener (this);
}

LatencyControl::~LatencyControl()
{
    removeKeyListener (this);
}

void LatencyControl::setValue (float newValue, int notify)
{
    int n;

    if (! (newValue > 0.0f)) // also a value that is not a number
        n = 0;
    else if (newValue >= 999.0f)
        n = 999;
    else
        n = static_cast<int> (newValue);

    value = n;
    hundredsDigit = juce::String (n / 100);
    tensDigit = juce::String ((n / 10) % 10);
    onesDigit = juce::String (n % 10);

    repaint();

    if (notify == 1)
        postToEditor (*this, commandId);
}

void LatencyControl::paint (juce::Graphics& g)
{
    faceImage.draw (g, 0, getLocalBounds());

    if (editing && typingPosition >= 0 && typingPosition < 3)
    {
        g.setColour (juce::Colour (255, 255, 255));
        g.fillRect (digitLeft[typingPosition], digitTop, digitWidth, 11);
    }

    g.setFont (13.0f);
    g.setColour (juce::Colour (0, 0, 0));

    const juce::String* digits[3] = { &hundredsDigit, &tensDigit, &onesDigit };

    for (int i = 0; i < 3; ++i)
        g.drawFittedText (*digits[i], digitLeft[i], digitTop, digitWidth, 12, juce::Justification::centred, 1, 0.7f);

    faceImage.draw (g, 1, getLocalBounds());
    faceImage.draw (g, 2, getLocalBounds());
}

void LatencyControl::mouseDown (const juce::MouseEvent& e)
{
    const auto press = e.getMouseDownPosition();

    if (inside (press, 24, 32, 7, 14))
        setValue (static_cast<float> (value + 10), 1);
    else if (inside (press, 24, 32, 29, 36))
        setValue (static_cast<float> (value - 10), 1);
}

void LatencyControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (inside (e.getMouseDownPosition(), 16, 40, 14, 30))
    {
        editing = true;
        typingPosition = 0;
        repaint();
    }
}

void LatencyControl::mouseDrag (const juce::MouseEvent& e)
{
    // One step per drag event, whatever the distance: down decreases, anything
    // else (up or sideways) increases.
    const int step = e.mods.isShiftDown() ? 1 : 10;
    const int offset = e.getDistanceFromDragStartY();

    if (offset > lastDragOffset)
        setValue (static_cast<float> (value - step), 1);
    else
        setValue (static_cast<float> (value + step), 1);

    lastDragOffset = offset;
}

void LatencyControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A whole delta moves by its whole part. JUCE 7 reports a single notch of
    // an ordinary wheel as a fraction (about 0.2 on Linux), which would leave
    // the wheel dead, so any smaller movement still counts as one step.
    int step = static_cast<int> (wheel.deltaY);
    if (step == 0 && wheel.deltaY != 0.0f)
        step = wheel.deltaY > 0.0f ? 1 : -1;

    setValue (static_cast<float> (value + step), 1);
}

void LatencyControl::focusLost (FocusChangeType)
{
    editing = false;
    setValue (static_cast<float> (value), 0); // throws away digits typed but not committed
    repaint();
}

void LatencyControl::commitTypedDigits()
{
    editing = false;
    setValue (static_cast<float> (hundredsDigit.getIntValue() * 100 + tensDigit.getIntValue() * 10
                                  + onesDigit.getIntValue()),
              1);
}

bool LatencyControl::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! editing)
        return false;

    // A digit key without modifiers describes itself as just that digit.
    const auto description = key.getTextDescription();

    if (description.isNotEmpty() && description.containsOnly ("0123456789"))
    {
        juce::String* digits[3] = { &hundredsDigit, &tensDigit, &onesDigit };

        if (typingPosition >= 0 && typingPosition < 3)
            *digits[typingPosition] = description;

        if (++typingPosition > 2)
            commitTypedDigits(); // the third digit commits at once
    }
    else if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        commitTypedDigits();
    }

    repaint();
    return true;
}
} // namespace zyp
