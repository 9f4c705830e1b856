// The controls' pictures: the knob strip, the slide and toggle switches, the
// small buttons, the trim fader knob, the display-delay counter and the pen.

#include "Artwork.h"
#include "NeedleLaw.h"
#include "Paint.h"

namespace zyp::art
{
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frame, int frameHeight, const zyp::layout::Box& at)
{
    g.setOpacity (1.0f);
    g.drawImage (strip, at.x, at.y, at.w, at.h, 0, frame * frameHeight, strip.getWidth(), frameHeight);
}

namespace
{
// A strip of frames, each drawn by paintFrame into its own band.
juce::Image frameStrip (int width, int frameHeight, int frames, const std::function<void (juce::Graphics&, int)>& paintFrame)
{
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true);

    for (int frame = 0; frame < frames; ++frame)
    {
        juce::Image cell (juce::Image::ARGB, width, frameHeight, true);
        {
            juce::Graphics g (cell);
            paintFrame (g, frame);
        }
        juce::Graphics g (strip);
        g.drawImageAt (cell, 0, frame * frameHeight);
    }

    return strip;
}

// Knob strip -------------------------------------------------------------------

constexpr float knobSkirtRadius = 16.0f;
constexpr float knobCapRadius = 12.6f;

void paintKnob (juce::Graphics& g, int frame)
{
    using namespace zyp::knob;
    const juce::Point<float> c (static_cast<float> (axisX), static_cast<float> (axisY));
    const auto pointer = pointerDirection (frame);
    const juce::Point<float> dir (static_cast<float> (pointer.x), static_cast<float> (pointer.y));
    const auto disc = [&c] (float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c); };

    // Shadow on the panel, light from the top left.
    juce::Path body;
    body.addEllipse (disc (knobSkirtRadius));
    drawSoftShadow (g, body, { 0.9f, 1.9f }, 1.4f, 0.55f);

    // Skirt: a darker cream with fine ribs that turn with the knob.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4d8bb), c.x - 8.0f, c.y - knobSkirtRadius,
                                             juce::Colour (0xff8f836a), c.x + 6.0f, c.y + knobSkirtRadius, false));
    g.fillPath (body);

    const float turn = static_cast<float> (zyp::knob::pointerDegrees (frame)) * juce::MathConstants<float>::pi / 180.0f;
    for (int rib = 0; rib < 36; ++rib)
    {
        const float a = turn + static_cast<float> (rib) * juce::MathConstants<float>::twoPi / 36.0f;
        const juce::Point<float> d (std::sin (a), -std::cos (a));
        // Ribs facing the light catch it, the others fall into shade.
        const float facing = -(d.x * 0.6f + d.y * 0.8f);
        g.setColour (facing > 0.0f ? juce::Colours::white.withAlpha (0.10f + 0.12f * facing)
                                   : juce::Colours::black.withAlpha (0.10f - 0.10f * facing));
        strokeLine (g, c + d * (knobCapRadius + 0.6f), c + d * (knobSkirtRadius - 0.6f), 0.7f);
    }

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawEllipse (disc (knobSkirtRadius - 0.3f), 0.6f);

    // Cap: ivory, domed, with a soft highlight at the top left.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (disc (knobCapRadius + 0.7f).translated (0.3f, 0.6f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffcf6e6), c.x - 6.0f, c.y - 7.0f,
                                             juce::Colour (0xffc9bc9a), c.x + 9.0f, c.y + 10.0f, true));
    g.fillEllipse (disc (knobCapRadius));
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawEllipse (disc (knobCapRadius - 0.6f), 0.5f);

    // Pointer: a dark engraved line from near the centre over the skirt's edge.
    const auto inner = c + dir * 4.0f;
    const auto outer = c + dir * (knobSkirtRadius - 0.8f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    strokeLine (g, inner.translated (0.3f, 0.7f), outer.translated (0.3f, 0.7f), 2.0f);
    g.setColour (juce::Colour (0xff2b2520));
    juce::Path line;
    line.startNewSubPath (inner);
    line.lineTo (outer);
    g.strokePath (line, juce::PathStrokeType (2.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.55f), c.x - 5.0f, c.y - 6.0f,
                                             juce::Colours::white.withAlpha (0.0f), c.x - 5.0f + 6.0f, c.y - 6.0f, true));
    g.fillEllipse (disc (knobCapRadius - 1.5f));
}

// Plates and switches ------------------------------------------------------------

// A flush-mounted dark plate that fills its whole picture.
void paintPlate (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient::vertical (palette::plate.brighter (0.25f), area.getY(),
                                                       palette::plate.darker (0.2f), area.getBottom()));
    g.fillRect (area);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRect (area, 1.0f);
    drawRaised (g, area.reduced (1.0f), 0.0f, 0.8f);
}

juce::Font legendFont (float capHeight = 4.6f)
{
    return Fonts::make (fonts().narrowBold, capHeight, 0.08f);
}

// A horizontal groove with a lever that stands at one of several positions.
void paintSlide (juce::Graphics& g, juce::Rectangle<float> slot, int positions, int position)
{
    g.setColour (juce::Colour (0xff050506));
    g.fillRoundedRectangle (slot, 2.0f);
    drawInset (g, slot.expanded (1.0f), 2.5f, 1.0f);

    const float leverW = 10.0f;
    const float travel = slot.getWidth() - leverW - 2.0f;
    const float x = slot.getX() + 1.0f + (positions > 1 ? travel * static_cast<float> (position) / static_cast<float> (positions - 1) : 0.0f);
    const auto lever = juce::Rectangle<float> (x, slot.getY() - 2.0f, leverW, slot.getHeight() + 4.0f);

    juce::Path cap;
    cap.addRoundedRectangle (lever, 1.5f);
    drawSoftShadow (g, cap, { 0.6f, 1.2f }, 1.0f, 0.6f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffd8d9db), lever.getY(),
                                                       juce::Colour (0xff74777c), lever.getBottom()));
    g.fillPath (cap);

    // Knurled grip across the lever.
    for (float gx = lever.getX() + 2.5f; gx < lever.getRight() - 1.5f; gx += 1.6f)
    {
        g.setColour (juce::Colours::black.withAlpha (0.28f));
        g.fillRect (juce::Rectangle<float> (gx, lever.getY() + 1.5f, 0.6f, lever.getHeight() - 3.0f));
    }

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (lever.reduced (0.25f), 1.5f, 0.5f);
}

// Where the lever's centre stands for a position of a slide (for the legends).
float slideCentre (juce::Rectangle<float> slot, int positions, int position)
{
    const float leverW = 10.0f;
    const float travel = slot.getWidth() - leverW - 2.0f;
    return slot.getX() + 1.0f + leverW * 0.5f + (positions > 1 ? travel * static_cast<float> (position) / static_cast<float> (positions - 1) : 0.0f);
}

// An infinity sign drawn as two loops.
void drawInfinity (juce::Graphics& g, juce::Point<float> centre, float width, juce::Colour colour)
{
    juce::Path p;
    const float a = width * 0.5f;

    for (int i = 0; i <= 96; ++i)
    {
        const float t = juce::MathConstants<float>::twoPi * static_cast<float> (i) / 96.0f;
        const float s = std::sin (t), co = std::cos (t);
        const float d = 1.0f + s * s;
        const juce::Point<float> pt (centre.x + a * co / d, centre.y + a * s * co / d * 1.1f);
        i == 0 ? p.startNewSubPath (pt) : p.lineTo (pt);
    }

    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (1.35f));
}

// A legend row over a slide switch: the legend of the lever's position lit,
// the others dim.
void paintLegendRow (juce::Graphics& g, juce::Rectangle<float> slot, const juce::StringArray& legends, int position, float y)
{
    for (int i = 0; i < legends.size(); ++i)
    {
        const float x = slideCentre (slot, legends.size(), i);
        const auto colour = i == position ? palette::plateLegend : palette::plateLegend.withAlpha (0.5f);

        if (legends[i] == "inf")
            drawInfinity (g, { x, y }, 9.0f, colour);
        else
            drawInkCentred (g, legendFont(), legends[i], { x, y }, colour);
    }
}

void paintSmallButton (juce::Graphics& g, const juce::String& symbol, bool highlighted)
{
    const auto c = juce::Point<float> (5.5f, 5.5f);
    const auto disc = juce::Rectangle<float> (10.0f, 10.0f).withCentre (c);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (disc.translated (0.0f, 0.5f));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff4a4b4e), disc.getY(), juce::Colour (0xff17181a), disc.getBottom()));
    g.fillEllipse (disc.reduced (0.5f));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawEllipse (disc.reduced (0.9f), 0.6f);

    const auto ink = highlighted ? palette::amber : juce::Colour (0xffbdb9b0);

    if (highlighted)
    {
        g.setGradientFill (juce::ColourGradient (palette::amber.withAlpha (0.35f), c.x, c.y,
                                                 palette::amber.withAlpha (0.0f), c.x + 5.0f, c.y, true));
        g.fillEllipse (disc);
    }

    g.setColour (ink);

    if (symbol == "+" || symbol == "-")
    {
        g.fillRect (juce::Rectangle<float> (3.0f, 5.0f, 5.0f, 1.2f));
        if (symbol == "+")
            g.fillRect (juce::Rectangle<float> (4.9f, 3.1f, 1.2f, 5.0f));
    }
    else
    {
        drawInkCentred (g, Fonts::make (fonts().sansBold, 5.6f), symbol, c, ink);
    }
}

// The bat-handle toggle of the oversampling switch, up or down: a knurled
// round nut with the lever coming out of its middle towards the viewer.
void paintToggle (juce::Graphics& g, juce::Point<float> nut, bool up)
{
    const auto disc = [&nut] (float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (nut); };

    juce::Path ring;
    ring.addEllipse (disc (8.5f));
    drawSoftShadow (g, ring, { 0.6f, 1.4f }, 1.2f, 0.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6e7e9), nut.x - 5.0f, nut.y - 7.0f,
                                             juce::Colour (0xff4d5055), nut.x + 5.0f, nut.y + 8.0f, false));
    g.fillPath (ring);

    for (int i = 0; i < 28; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * static_cast<float> (i) / 28.0f;
        const juce::Point<float> d (std::cos (a), std::sin (a));
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        strokeLine (g, nut + d * 7.0f, nut + d * 8.4f, 0.6f);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9da2), nut.x - 3.0f, nut.y - 4.0f,
                                             juce::Colour (0xff2e3033), nut.x + 3.0f, nut.y + 5.0f, false));
    g.fillEllipse (disc (5.6f));
    g.setColour (juce::Colour (0xff0d0d0e));
    g.fillEllipse (disc (3.0f));

    // The lever: a shaft widening towards a ball at its tip.
    const float sign = up ? -1.0f : 1.0f;
    const auto tip = nut.translated (0.0f, sign * 19.0f);
    juce::Path lever;
    lever.startNewSubPath (nut.x - 1.6f, nut.y);
    lever.lineTo (tip.x - 2.4f, tip.y);
    lever.lineTo (tip.x + 2.4f, tip.y);
    lever.lineTo (nut.x + 1.6f, nut.y);
    lever.closeSubPath();
    lever.addEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (tip));
    drawSoftShadow (g, lever, { 1.5f, 2.2f }, 1.4f, 0.5f);
    g.setGradientFill (juce::ColourGradient::horizontal (juce::Colour (0xffc9ccd1), tip.x - 3.5f, juce::Colour (0xff4a4d52), tip.x + 3.5f));
    g.fillPath (lever);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    strokeLine (g, { nut.x - 0.6f, nut.y + sign * 2.0f }, { tip.x - 1.2f, tip.y - sign * 2.0f }, 0.7f);
    g.fillEllipse (juce::Rectangle<float> (2.4f, 2.0f).withCentre (tip.translated (-1.3f, -1.3f)));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (lever, juce::PathStrokeType (0.5f));
}
} // namespace

juce::Image knobStrip()
{
    using namespace zyp::knob;
    return frameStrip (frameWidth, frameHeight, frameCount, paintKnob);
}

juce::Image smallButton (const juce::String& symbol)
{
    return frameStrip (11, 11, 2, [&symbol] (juce::Graphics& g, int frame) { paintSmallButton (g, symbol, frame == 1); });
}

juce::Image holdSwitch()
{
    // Frames: lever at OFF (left), at HOLD (right), at infinity (middle).
    static const int positionOfFrame[3] = { 0, 2, 1 };
    return frameStrip (86, 24, 3, [] (juce::Graphics& g, int frame) {
        const auto area = juce::Rectangle<float> (0.0f, 0.0f, 86.0f, 24.0f);
        paintPlate (g, area);
        const auto slot = juce::Rectangle<float> (9.0f, 13.5f, 68.0f, 5.0f);
        paintLegendRow (g, slot, { "OFF", "inf", "HOLD" }, positionOfFrame[frame], 6.5f);
        paintSlide (g, slot, 3, positionOfFrame[frame]);
    });
}

juce::Image lrmsSwitch()
{
    return frameStrip (87, 24, 2, [] (juce::Graphics& g, int frame) {
        paintPlate (g, { 0.0f, 0.0f, 87.0f, 24.0f });
        const auto slot = juce::Rectangle<float> (27.0f, 9.5f, 33.0f, 5.0f);
        const auto lit = palette::plateLegend, dim = palette::plateLegend.withAlpha (0.45f);
        const auto font = Fonts::make (fonts().narrowBold, 5.6f, 0.3f);
        drawInkCentred (g, font, "L R", { 14.0f, 12.0f }, frame == 0 ? lit : dim);
        drawInkCentred (g, font, "M S", { 73.0f, 12.0f }, frame == 1 ? lit : dim);
        paintSlide (g, slot, 2, frame);
    });
}

juce::Image typeSwitch()
{
    return frameStrip (65, 41, 2, [] (juce::Graphics& g, int frame) {
        paintPlate (g, { 0.0f, 0.0f, 65.0f, 41.0f });
        const auto slot = juce::Rectangle<float> (12.0f, 22.5f, 41.0f, 6.0f);
        const auto font = Fonts::make (fonts().sansBold, 6.5f);
        for (int i = 0; i < 2; ++i)
            drawInkCentred (g, font, i == 0 ? "A" : "B", { slideCentre (slot, 2, i), 11.0f },
                            i == frame ? palette::plateLegend : palette::plateLegend.withAlpha (0.45f));
        paintSlide (g, slot, 2, frame);
    });
}

juce::Image tarsenMidAttenSwitch()
{
    return frameStrip (70, 41, 3, [] (juce::Graphics& g, int frame) {
        paintPlate (g, { 0.0f, 0.0f, 70.0f, 41.0f });
        const auto slot = juce::Rectangle<float> (8.0f, 22.5f, 54.0f, 6.0f);
        paintLegendRow (g, slot, { "M0", "M3", "M6" }, frame, 11.0f);
        paintSlide (g, slot, 3, frame);
    });
}

juce::Image dravikMidAttenSwitch()
{
    return frameStrip (70, 67, 3, [] (juce::Graphics& g, int frame) {
        paintPlate (g, { 0.0f, 0.0f, 70.0f, 67.0f });
        drawInkCentred (g, Fonts::make (fonts().narrowBold, 4.8f, 0.16f), "MID ATTEN", { 35.0f, 9.0f }, palette::plateLegend);
        g.setColour (palette::plateLegend.withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float> (10.0f, 15.0f, 50.0f, 0.8f));
        const auto slot = juce::Rectangle<float> (8.0f, 34.5f, 54.0f, 6.0f);
        paintLegendRow (g, slot, { "M0", "M3", "M6" }, frame, 24.0f);
        paintSlide (g, slot, 3, frame);
        const juce::StringArray gains { "0 dB", juce::String::fromUTF8 ("\xe2\x88\x92" "3 dB"), juce::String::fromUTF8 ("\xe2\x88\x92" "6 dB") };
        for (int i = 0; i < 3; ++i)
            drawInkCentred (g, Fonts::make (fonts().narrow, 3.8f), gains[i], { slideCentre (slot, 3, i), 52.0f },
                            palette::plateLegend.withAlpha (i == frame ? 0.85f : 0.4f));
    });
}

juce::Image overSamplingSwitch()
{
    // Frame 0: lever down at CPU SAFE; frame 1: lever up at PRECISE.
    return frameStrip (54, 97, 2, [] (juce::Graphics& g, int frame) {
        paintPlate (g, { 0.0f, 0.0f, 54.0f, 97.0f });
        drawInkCentred (g, Fonts::make (fonts().narrowBold, 5.0f, 0.14f), "MEASURE", { 27.0f, 8.0f }, palette::plateLegend);
        g.setColour (palette::plateLegend.withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float> (8.0f, 14.0f, 38.0f, 0.8f));
        const bool up = frame == 1;
        drawInkCentred (g, legendFont(), "PRECISE", { 27.0f, 22.5f }, up ? palette::amber : palette::plateLegend.withAlpha (0.5f));
        drawInkCentred (g, legendFont(), "CPU SAFE", { 27.0f, 86.5f }, up ? palette::plateLegend.withAlpha (0.5f) : palette::amber);
        paintToggle (g, { 27.0f, 54.5f }, up);
    });
}

juce::Image activeCaption()
{
    return frameStrip (43, 14, 2, [] (juce::Graphics& g, int frame) {
        paintPlate (g, { 0.0f, 0.0f, 43.0f, 14.0f });
        const bool lit = frame == 1;
        const auto led = juce::Rectangle<float> (4.0f, 4.5f, 5.0f, 5.0f);

        if (lit)
        {
            g.setGradientFill (juce::ColourGradient (palette::amber.withAlpha (0.6f), led.getCentreX(), led.getCentreY(),
                                                     palette::amber.withAlpha (0.0f), led.getCentreX() + 5.0f, led.getCentreY(), true));
            g.fillEllipse (led.expanded (3.0f));
        }

        g.setColour (lit ? juce::Colour (0xffffd080) : juce::Colour (0xff4a3a22));
        g.fillEllipse (led);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (led, 0.5f);

        const auto font = Fonts::make (fonts().narrowBold, 5.2f, 0.18f);
        if (lit)
            drawInkCentred (g, font, "ACTIVE", { 25.5f, 7.0f }, palette::amber.withAlpha (0.35f).brighter (0.2f));
        drawInkCentred (g, font, "ACTIVE", { 25.0f, 7.0f }, lit ? palette::amber : juce::Colour (0xff77736b));
    });
}

juce::Image trimHandle()
{
    // Frame 0 lit (trim active), frame 1 grey.
    return frameStrip (zyp::trim::thumbWidth, zyp::trim::thumbHeight, 2, [] (juce::Graphics& g, int frame) {
        const auto cap = juce::Rectangle<float> (1.0f, 1.0f, 30.0f, 16.5f);
        juce::Path body;
        body.addRoundedRectangle (cap, 3.0f);
        drawSoftShadow (g, body, { 0.0f, 0.7f }, 0.5f, 0.6f);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff5e6065), cap.getY(), juce::Colour (0xff1d1e21), cap.getBottom()));
        g.fillPath (body);

        // Grip: ridges above and below the centre line.
        for (float y : { 3.5f, 5.5f, 13.5f, 15.5f })
        {
            g.setColour (juce::Colours::white.withAlpha (0.22f));
            g.fillRect (juce::Rectangle<float> (3.0f, y, 26.0f, 0.7f));
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillRect (juce::Rectangle<float> (3.0f, y + 0.7f, 26.0f, 0.7f));
        }

        // The centre line on the knob's middle row, where the scale is read.
        const float mid = static_cast<float> (zyp::trim::thumbHeight) * 0.5f;
        const auto line = juce::Rectangle<float> (2.0f, mid - 1.0f, 28.0f, 2.0f);
        if (frame == 0)
        {
            g.setColour (palette::amber.withAlpha (0.35f));
            g.fillRect (line.expanded (0.0f, 1.0f));
            g.setColour (juce::Colour (0xffffc060));
        }
        else
        {
            g.setColour (juce::Colour (0xff9a9893));
        }
        g.fillRect (line);

        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.drawRoundedRectangle (cap.reduced (0.5f), 2.5f, 0.6f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawRoundedRectangle (cap, 3.0f, 0.6f);
    });
}

juce::Image latencyControl()
{
    // Three layers of 54 x 40: the counter window with the arrow recesses, the
    // glass, then the caption, unit and the light arrows.
    const auto window = juce::Rectangle<float> (16.0f, 14.0f, 22.0f, 15.0f);
    const auto upArrow = [] (float y0, float y1) {
        juce::Path p;
        p.addTriangle (28.0f, y0, 24.8f, y1, 31.2f, y1);
        return p;
    };
    const auto upper = upArrow (8.5f, 12.5f);
    const auto lower = upArrow (34.5f, 30.5f);

    return frameStrip (54, 40, 3, [&] (juce::Graphics& g, int layer) {
        if (layer == 0)
        {
            juce::Path frame;
            frame.addRoundedRectangle (window.expanded (2.0f), 2.5f);
            drawSoftShadow (g, frame, { 0.5f, 1.0f }, 1.0f, 0.55f);
            g.setColour (juce::Colour (0xff101112));
            g.fillPath (frame);

            // Three drums: light cells that darken towards their curved edges.
            for (int cell = 0; cell < 3; ++cell)
            {
                const auto drum = juce::Rectangle<float> (17.0f + 7.0f * static_cast<float> (cell), 14.5f, 6.0f, 14.0f);
                juce::ColourGradient shade = juce::ColourGradient::vertical (juce::Colour (0xff8f8b83), drum.getY(),
                                                                            juce::Colour (0xff8f8b83), drum.getBottom());
                shade.addColour (0.3, juce::Colour (0xfff2eee4));
                shade.addColour (0.7, juce::Colour (0xfff2eee4));
                g.setGradientFill (shade);
                g.fillRect (drum);
            }

            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillPath (upper, juce::AffineTransform::translation (0.0f, 0.7f));
            g.fillPath (lower, juce::AffineTransform::translation (0.0f, 0.7f));
        }
        else if (layer == 1)
        {
            // Glass: a highlight over the top of the window, a faint tint below.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.45f), window.getY(),
                                                               juce::Colours::white.withAlpha (0.05f), window.getCentreY()));
            g.fillRect (window.withHeight (window.getHeight() * 0.5f));
            g.setColour (juce::Colours::black.withAlpha (0.08f));
            g.fillRect (window.withTrimmedTop (window.getHeight() * 0.5f));
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.fillRect (juce::Rectangle<float> (window.getX(), window.getY() + 0.5f, window.getWidth(), 0.6f));
        }
        else
        {
            const auto legend = juce::Colour (0xffe8e4da);
            const auto font = Fonts::make (fonts().narrowBold, 4.0f, 0.12f);
            drawInkCentred (g, font, "LAG", { 7.5f, 18.0f }, legend);
            drawInkCentred (g, font, "TIME", { 7.5f, 25.0f }, legend);
            drawInkCentred (g, Fonts::make (fonts().sansBold, 6.2f, 0.04f), "ms", { 46.0f, 23.0f }, legend);
            g.setColour (legend);
            g.fillPath (upper);
            g.fillPath (lower);
        }
    });
}

juce::Image markerPen()
{
    // A felt-tip marker lying from its tip at the lower left up to the right,
    // in pen coordinates: x from the tip (0) to the end of the cap, y across.
    juce::Image pen (juce::Image::ARGB, 47, 33, true);
    juce::Graphics g (pen);
    const juce::Point<float> tip (1.5f, 31.5f);
    const float angle = std::atan2 (2.5f - tip.y, 45.5f - tip.x);
    const auto along = juce::AffineTransform::rotation (angle).translated (tip);
    constexpr float length = 47.0f;

    const auto part = [] (float x0, float x1, float halfWidth0, float halfWidth1) {
        juce::Path p;
        p.startNewSubPath (x0, -halfWidth0);
        p.lineTo (x1, -halfWidth1);
        p.lineTo (x1, halfWidth1);
        p.lineTo (x0, halfWidth0);
        p.closeSubPath();
        return p.createPathWithRoundedCorners (0.8f);
    };

    const juce::Path whole = part (0.0f, length, 1.0f, 4.4f);
    {
        juce::Path shadow (whole);
        shadow.applyTransform (along.translated (1.0f, 1.8f));
        drawSoftShadow (g, shadow, { 0.0f, 0.0f }, 1.3f, 0.3f);
    }

    const auto ink = juce::Colour (0xff0b2d58);
    g.addTransform (along);
    const auto fill = [&g] (const juce::Path& p, juce::Colour light, juce::Colour dark) {
        g.setGradientFill (juce::ColourGradient (light, 0.0f, -4.5f, dark, 0.0f, 4.5f, false));
        g.fillPath (p);
    };
    fill (part (0.0f, 3.5f, 0.9f, 1.7f), ink.brighter (0.5f), ink.darker (0.4f));                    // felt tip
    fill (part (3.5f, 8.5f, 1.7f, 3.6f), juce::Colour (0xffcfd2d6), juce::Colour (0xff6d7178));      // cone
    fill (part (8.5f, 33.0f, 3.8f, 3.8f), juce::Colour (0xfff7f7f4), juce::Colour (0xffa9aaa6));     // barrel
    fill (part (15.0f, 26.0f, 3.85f, 3.85f), ink.brighter (0.6f), ink.darker (0.3f));                // label band
    fill (part (33.0f, length, 4.2f, 4.2f), ink.brighter (0.4f), ink.darker (0.5f));                 // cap
    fill (part (35.5f, 44.5f, 4.9f, 4.9f), ink.brighter (0.7f), ink.darker (0.2f));                  // clip
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.fillRect (juce::Rectangle<float> (9.0f, -2.9f, 23.5f, 0.8f));
    g.fillRect (juce::Rectangle<float> (33.5f, -3.3f, 13.0f, 0.7f));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (whole, juce::PathStrokeType (0.5f));
    return pen;
}
} // namespace zyp::art
