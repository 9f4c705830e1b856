/*
 * Turns the stored values into drawing: each paint rebuilds both needle paths from the face's law
 * and the geometry, strokes them, and places the LED below or above them. repaintChanged picks the
 * regions to redraw by comparing each value with the one held at its previous call.
 */
#include "NeedleMeter.h"
#include "NeedleLaw.h"

namespace zyp
{
namespace
{
constexpr int ledSize = 20;
constexpr float needleThickness = 2.4f;
constexpr float holdThickness = 2.8f;
} // namespace

// The previous values start at the rest value, so the first repaintChanged compares against the
// needle's rest position.
NeedleMeter::NeedleMeter (const Face& f, const Geometry& g, const char* ledData, int ledDataSize, float restValue)
    : level (restValue),
      hold (restValue),
      previousLevel (restValue),
      previousHold (restValue),
      face (f),
      geometry (g),
      ledImage (ledData, ledDataSize, ledSize, ledSize)
{
}

// For example, a needle moving from 0.3 to 0.7 matches none of the three pairs and gets the wide
// band. A value that is not a number fails every comparison and also gets the wide band.
juce::Rectangle<int> NeedleMeter::bandFor (float now, float before, const Bands& bands) noexcept
{
    if (now < 0.5f && before < 0.5f)
        return bands.low;

    const double nowD = now, beforeD = before;

    if (nowD >= 1.1 && beforeD >= 1.1)
        return bands.high;

    if (now >= 0.5f && before >= 0.5f && nowD < 1.1 && beforeD < 1.1)
        return bands.middle;

    return bands.wide;
}

void NeedleMeter::repaintChanged()
{
    // Component::repaint clips each region to the bounds and skips an empty one.
    repaint (bandFor (level, previousLevel, face.needleBands));

    // A hold needle that has just been hidden is repainted once more, so
    // that it does not stay on the screen.
    if (holdVisible || holdWasVisible)
        repaint (bandFor (hold, previousHold, face.holdBands));

    repaint (face.ledArea);

    // The previous values are recorded only after both regions are chosen, because bandFor needs
    // the old ones.
    previousLevel = level;
    previousHold = hold;
    holdWasVisible = holdVisible;
}

void NeedleMeter::buildNeedle (juce::Path& path, float value, float innerRadius, float outerRadius) const
{
    const double angle = face.angleOf (value);
    const auto inner = needle::pointAt (geometry.pivotX, geometry.pivotY, angle, innerRadius);
    const auto outer = needle::pointAt (geometry.pivotX, geometry.pivotY, angle, outerRadius);

    path.clear();
    path.startNewSubPath (static_cast<float> (inner.x), static_cast<float> (inner.y));
    path.lineTo (static_cast<float> (outer.x), static_cast<float> (outer.y));
    path.closeSubPath();
}

void NeedleMeter::drawLed (juce::Graphics& g) const
{
    int frame;

    // Only the exact states 1, 0 and -1 pick the bright, dim and dark frame; any other state draws
    // nothing.
    if (ledState == 1.0f)
        frame = 2;
    else if (ledState == 0.0f)
        frame = 1;
    else if (ledState == -1.0f)
        frame = 0;
    else
        return;

    g.setOpacity (1.0f);
    ledImage.draw (g, frame, face.ledArea);
}

void NeedleMeter::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);

    buildNeedle (needlePath, level, geometry.needleInnerRadius, geometry.needleOuterRadius);
    buildNeedle (holdPath, hold, geometry.holdInnerRadius, geometry.holdOuterRadius);

    if (! face.ledOnTop)
        drawLed (g);

    g.setColour (face.needleColour);
    // Butt caps end the stroke at exactly the two radii.
    g.strokePath (needlePath, juce::PathStrokeType (needleThickness, juce::PathStrokeType::mitered,
                                                    juce::PathStrokeType::butt));

    if (holdVisible)
    {
        g.setColour (face.holdColour);
        g.strokePath (holdPath, juce::PathStrokeType (holdThickness, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
    }

    if (face.ledOnTop)
        drawLed (g);
}

void NeedleMeter::mouseDown (const juce::MouseEvent&)
{
    holdResetRequested = true;
    overResetRequested = true;
}
} // namespace zyp
