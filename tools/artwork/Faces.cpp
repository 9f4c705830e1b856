// The meter faces: the backlit VU face in five backlight colours and the dark
// PPM face, with every mark placed by the needle law, and the two over LEDs.

#include "Artwork.h"
#include "FaceScale.h"
#include "NeedleLaw.h"
#include "Paint.h"

#include "dravik/DravikLayout.h"
#include "kelvo/KelvoLayout.h"
#include "ludra/LudraLayout.h"
#include "tarsen/TarsenLayout.h"

namespace zyp::art
{
double Dial::angle (float value) const
{
    return ppm ? zyp::needle::ppmAngle (value) : zyp::needle::vuAngle (value);
}

juce::Point<float> Dial::atAngle (double a, double radius) const
{
    const auto p = zyp::needle::pointAt (pivotX, pivotY, a, radius);
    return { static_cast<float> (p.x), static_cast<float> (p.y) };
}

juce::Point<float> Dial::at (float value, double radius) const
{
    return atAngle (angle (value), radius);
}

juce::Point<float> Dial::pivot() const
{
    return atAngle (0.0, 0.0);
}

juce::Point<float> Dial::direction (float value) const
{
    return (at (value, 1.0) - pivot());
}

Dial dialFor (const zyp::layout::NeedleGeometry& needle, const zyp::layout::Box& meter, bool ppm,
              juce::Point<int> pictureOrigin)
{
    Dial dial;
    dial.meterOrigin = { static_cast<float> (meter.x - pictureOrigin.x), static_cast<float> (meter.y - pictureOrigin.y) };
    dial.pivotX = dial.meterOrigin.x + needle.pivotX;
    dial.pivotY = dial.meterOrigin.y + needle.pivotY;
    dial.ppm = ppm;
    dial.meterHeight = static_cast<float> (meter.h);
    return dial;
}

namespace
{
constexpr int faceW = zyp::layout::faceWidth;
constexpr int faceH = zyp::layout::faceHeight;

// Whether two needle meters lie at the same place on their faces.
constexpr bool sameFacePlace (const zyp::layout::Box& meterA, const zyp::layout::Box& faceA, const zyp::layout::Box& meterB,
                              const zyp::layout::Box& faceB)
{
    return meterA.x - faceA.x == meterB.x - faceB.x && meterA.y - faceA.y == meterB.y - faceB.y;
}

// Whether two needle meters turn their needles about the same pivot.
constexpr bool samePivot (const zyp::layout::NeedleGeometry& a, const zyp::layout::NeedleGeometry& b)
{
    return a.pivotX == b.pivotX && a.pivotY == b.pivotY;
}

namespace tl = zyp::tarsen::layout;
namespace kl = zyp::kelvo::layout;
namespace dl = zyp::dravik::layout;
namespace ll = zyp::ludra::layout;

// One face strip serves both VU meters, and one LED sprite every PPM face:
// the meters of each kind stand alike on their faces. The full PPM meter's
// right needle turns a pixel further right, which moves its marks but not
// the LED.
static_assert (samePivot (tl::needle, kl::needle) && sameFacePlace (tl::leftMeter, tl::leftFace, kl::meter, kl::face)
                   && sameFacePlace (tl::rightMeter, tl::rightFace, tl::leftMeter, tl::leftFace),
               "every VU face must sit alike under its needle");
static_assert (samePivot (ll::needle, dl::leftNeedle) && sameFacePlace (ll::meter, ll::face, dl::leftMeter, dl::leftFace)
                   && sameFacePlace (dl::rightMeter, dl::rightFace, dl::leftMeter, dl::leftFace),
               "every PPM face must hold its LED at the same place");

// The dial the shared pictures of a kind are drawn for.
Dial sharedDial (bool ppm)
{
    return ppm ? dialFor (ll::needle, ll::meter, true, { ll::face.x, ll::face.y })
               : dialFor (tl::needle, tl::leftMeter, false, { tl::leftFace.x, tl::leftFace.y });
}

// Backlight colours from warm amber (frame 0) to cold white (frame 4).
juce::Colour backlightColour (int frame)
{
    static const juce::Colour colours[backlightSteps] = {
        juce::Colour (0xfff6b45a), juce::Colour (0xfff4c987), juce::Colour (0xfff2dcb0),
        juce::Colour (0xffeae6d8), juce::Colour (0xffdde6f2),
    };
    return colours[juce::jlimit (0, backlightSteps - 1, frame)];
}

// The window's depth: the bezel casts a soft shadow on the top and side edges.
void paintWindowShadow (juce::Graphics& g, float strength)
{
    const float w = static_cast<float> (faceW), h = static_cast<float> (faceH);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.45f * strength), 0.0f,
                                                       juce::Colours::transparentBlack, 9.0f));
    g.fillRect (0.0f, 0.0f, w, 9.0f);
    g.setGradientFill (juce::ColourGradient::horizontal (juce::Colours::black.withAlpha (0.3f * strength), 0.0f,
                                                         juce::Colours::transparentBlack, 6.0f));
    g.fillRect (0.0f, 0.0f, 6.0f, h);
    g.setGradientFill (juce::ColourGradient::horizontal (juce::Colours::transparentBlack, w - 6.0f,
                                                         juce::Colours::black.withAlpha (0.3f * strength), w));
    g.fillRect (w - 6.0f, 0.0f, 6.0f, h);
}

// The lower lip of the window: the needle meter's component ends where it
// starts, so the needles seem to come out from under it.
void paintLowerLip (juce::Graphics& g, const Dial& dial)
{
    const float top = dial.meterOrigin.y + dial.meterHeight;
    const float w = static_cast<float> (faceW), h = static_cast<float> (faceH);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::transparentBlack, top - 4.0f,
                                                       juce::Colours::black.withAlpha (0.35f), top));
    g.fillRect (0.0f, top - 4.0f, w, 4.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2b2a29), top, juce::Colour (0xff0d0d0e), h));
    g.fillRect (0.0f, top, w, h - top);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.fillRect (0.0f, top, w, 1.0f);
}

// Points along an arc of the dial at one radius, from one needle value to another.
void addArc (juce::Path& p, const Dial& dial, float fromValue, float toValue, double radius, bool startNew)
{
    constexpr int steps = 64;
    const double a0 = dial.angle (fromValue), a1 = dial.angle (toValue);

    for (int i = 0; i <= steps; ++i)
    {
        const auto pt = dial.atAngle (a0 + (a1 - a0) * i / steps, radius);
        i == 0 && startNew ? p.startNewSubPath (pt) : p.lineTo (pt);
    }
}

// A filled ring sector between two radii, from one needle value to another.
juce::Path ringSector (const Dial& dial, float fromValue, float toValue, double innerRadius, double outerRadius)
{
    juce::Path p;
    addArc (p, dial, fromValue, toValue, outerRadius, true);
    addArc (p, dial, toValue, fromValue, innerRadius, false);
    p.closeSubPath();
    return p;
}

void strokeArc (juce::Graphics& g, const Dial& dial, float fromValue, float toValue, double radius, float thickness)
{
    juce::Path p;
    addArc (p, dial, fromValue, toValue, radius, true);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void radialTick (juce::Graphics& g, const Dial& dial, float value, double inner, double outer, float thickness)
{
    strokeLine (g, dial.at (value, inner), dial.at (value, outer), thickness);
}

void paintVuScale (juce::Graphics& g, const Dial& dial)
{
    using namespace vuScale;
    const auto ink = palette::faceInk;
    const auto red = palette::faceRed;
    const float scaleEnd = decibelMarks().back().value;

    // Red zone: a band above the arc from 0 VU to the end of the scale.
    g.setColour (red);
    g.fillPath (ringSector (dial, 1.0f, scaleEnd, arcRadius, arcRadius + 5.5));

    // The scale line from rest to the end of the scale.
    g.setColour (ink);
    strokeArc (g, dial, 0.0f, scaleEnd, arcRadius, 1.3f);

    // Decibel marks and numerals.
    const auto numeralFont = Fonts::make (fonts().narrowBold, 8.6f);

    for (const auto& mark : decibelMarks())
    {
        const bool positive = mark.value > 1.001f;
        const bool zero = std::abs (mark.value - 1.0f) < 1.0e-4f;
        g.setColour (positive ? red.darker (0.25f) : ink);
        radialTick (g, dial, mark.value, arcRadius - 0.6, majorTickOuter, zero ? 2.0f : 1.5f);
        drawInkOnRay (g, numeralFont, mark.text, dial.pivot(), dial.direction (mark.value), static_cast<float> (numeralRadius),
                      positive ? red : ink);
    }

    g.setColour (ink);
    for (const auto value : decibelMinorMarks())
    {
        g.setColour (value > 1.0f ? red.darker (0.25f) : ink);
        radialTick (g, dial, value, arcRadius - 0.6, minorTickOuter, 1.0f);
    }

    // Signs beyond the ends of the decibel scale.
    const auto signFont = Fonts::make (fonts().narrowBold, 7.5f);
    const double restAngle = dial.angle (0.0f);
    drawInkCentred (g, signFont, juce::String::fromUTF8 ("\xe2\x80\x93"), dial.atAngle (restAngle + 0.07, numeralRadius + 3.5), ink);
    drawInkCentred (g, signFont, "+", dial.atAngle (dial.angle (scaleEnd) - 0.075, numeralRadius + 3.5), red);

    // Percentage scale under the arc.
    const auto percentFont = Fonts::make (fonts().narrow, 5.4f);
    g.setColour (ink);

    for (int percent = 0; percent <= 100; percent += percentStep)
    {
        const float value = static_cast<float> (percent) / 100.0f;
        const bool labelled = percent % percentLabelStep == 0;
        radialTick (g, dial, value, labelled ? percentTickInner : percentMinorInner, arcRadius + 0.6, labelled ? 1.2f : 0.9f);

        if (labelled)
            drawInkOnRay (g, percentFont, juce::String (percent), dial.at (value, percentNumeralRadius), -dial.direction (value), 0.0f, ink);
    }

    drawInkOnRay (g, percentFont, "%", dial.at (1.22f, percentNumeralRadius), -dial.direction (1.22f), 0.0f, ink);
}

void paintVuLegends (juce::Graphics& g, const Dial& dial)
{
    const auto ink = palette::faceInk;
    const auto c = dial.pivot();

    drawInkCentred (g, Fonts::make (fonts().serifBold, 15.0f, 0.04f), "VU", { c.x, c.y - 70.0f }, ink);

    // The over LED sits in a small chrome bezel printed on the face.
    const auto led = juce::Rectangle<float> (static_cast<float> (zyp::layout::vuMeterLed.w),
                                             static_cast<float> (zyp::layout::vuMeterLed.h))
                         .withPosition (dial.meterOrigin.x + static_cast<float> (zyp::layout::vuMeterLed.x),
                                        dial.meterOrigin.y + static_cast<float> (zyp::layout::vuMeterLed.y));
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillEllipse (led.reduced (0.5f).translated (0.4f, 0.8f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f4f2), led.getX(), led.getY(),
                                             juce::Colour (0xff6e6a64), led.getRight(), led.getBottom(), false));
    g.fillEllipse (led.reduced (0.5f));
    g.setColour (juce::Colour (0xff2a1a16));
    g.fillEllipse (led.reduced (3.0f));

    drawInkCentred (g, Fonts::make (fonts().sansBold, 3.9f, 0.12f), "PEAK", { led.getCentreX(), led.getY() - 4.5f }, ink);

    // The maker's mark, outside the needle's sweep.
    drawInkCentred (g, Fonts::make (fonts().gothic, 4.2f, 0.2f), "ZYPWERK", { 40.0f, 108.0f }, ink.withAlpha (0.8f));
}
} // namespace

juce::Image vuFace (int backlightFrame, const Dial& dial)
{
    juce::Image face (juce::Image::ARGB, faceW, faceH, true);
    const auto light = backlightColour (backlightFrame);
    paintedFinish (face, face.getBounds(), light, 3.0f, 0.0f, 4000 + backlightFrame);

    {
        juce::Graphics g (face);

        // The lamp glows behind the lower middle of the card; the corners fall off.
        juce::ColourGradient glow (light.brighter (0.18f).withAlpha (0.85f), dial.pivot().x, 110.0f,
                                   light.darker (0.32f).withAlpha (0.9f), dial.pivot().x + 170.0f, 110.0f, true);
        glow.addColour (0.45, light.withAlpha (0.0f));
        g.setGradientFill (glow);
        g.fillAll();

        paintVuScale (g, dial);
        paintVuLegends (g, dial);
        paintLowerLip (g, dial);
        paintWindowShadow (g, 1.0f);
    }

    return face;
}

juce::Image vuFaceStrip()
{
    const auto dial = sharedDial (false);

    juce::Image strip (juce::Image::ARGB, faceW, faceH * backlightSteps, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < backlightSteps; ++frame)
        g.drawImageAt (vuFace (frame, dial), 0, frame * faceH);

    return strip;
}

namespace
{
constexpr int ppmLedFrames = 3; // dark, held, lit

void paintPpmBackground (juce::Image& face)
{
    paintedFinish (face, face.getBounds(), palette::ppmFace, 2.0f, 0.0f, 5100);
    juce::Graphics g (face);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.0f), 40.0f,
                                                       juce::Colours::white.withAlpha (0.035f), 110.0f));
    g.fillRect (0, 40, faceW, faceH - 40);
}

void paintPpmLed (juce::Graphics& g, juce::Rectangle<float> led, int frame)
{
    const auto lens = led.reduced (3.5f);
    const juce::Colour lensColours[ppmLedFrames] = { juce::Colour (0xff3a0d0b), juce::Colour (0xff9c1a12), juce::Colour (0xffff3a22) };

    if (frame == ppmLedFrames - 1)
    {
        // The lit lens glows on the face around the bezel, fading to nothing
        // before the edge of the LED's square.
        const auto c = led.getCentre();
        const float reach = led.getWidth() * 0.5f - 0.5f;
        juce::ColourGradient glow (juce::Colour (0xffff4a2a).withAlpha (0.6f), c.x, c.y,
                                   juce::Colour (0xffff4a2a).withAlpha (0.0f), c.x + reach, c.y, true);
        glow.addColour (0.8, juce::Colour (0xffff4a2a).withAlpha (0.32f));
        g.setGradientFill (glow);
        g.fillEllipse (led.withSizeKeepingCentre (2.0f * reach, 2.0f * reach));
    }

    // Bezel ring, then the lens: dark, dim or lit.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb8b8b6), led.getX(), led.getY(),
                                             juce::Colour (0xff3c3c3c), led.getRight(), led.getBottom(), false));
    g.fillEllipse (led.reduced (1.5f));

    g.setGradientFill (juce::ColourGradient (lensColours[frame].brighter (0.35f), lens.getCentreX() - 2.0f, lens.getCentreY() - 2.0f,
                                             lensColours[frame].darker (0.4f), lens.getRight(), lens.getBottom(), true));
    g.fillEllipse (lens);

    if (frame == ppmLedFrames - 1)
    {
        g.setColour (juce::Colour (0xffffc8a0).withAlpha (0.8f));
        g.fillEllipse (lens.reduced (3.5f));
    }

    g.setColour (juce::Colours::white.withAlpha (frame == 0 ? 0.35f : 0.6f));
    g.fillEllipse (lens.getX() + 2.0f, lens.getY() + 1.5f, 3.5f, 2.5f);
}

void paintPpmScale (juce::Graphics& g, const Dial& dial)
{
    using namespace ppmScale;
    const auto ink = palette::ppmInk;

    // Marks every 2 dB, heavy at the numbered marks.
    for (int dB = -12; dB <= 12; dB += 2)
    {
        const bool major = dB % 4 == 0;
        g.setColour (ink);
        radialTick (g, dial, decibelValue (static_cast<float> (dB)), major ? majorTickInner : minorTickInner, tickOuter,
                    major ? 2.4f : 1.1f);
    }

    const auto numeralFont = Fonts::make (fonts().sansBold, 10.5f);

    for (int mark = firstMark; mark <= lastMark; ++mark)
    {
        const float value = markValue (mark);
        drawInkOnRay (g, numeralFont, juce::String (mark), dial.at (value, numeralRadius), -dial.direction (value), 0.0f, ink);
    }

    drawInkOnRay (g, Fonts::make (fonts().sansBold, 4.0f, 0.25f), "TEST", dial.at (markValue (testMark), numeralRadius - 14.0),
                  -dial.direction (markValue (testMark)), 0.0f, ink);

    const auto dBFont = Fonts::make (fonts().narrow, 5.0f);
    const auto grey = ink.withAlpha (0.72f);

    for (int dB = -12; dB <= 12; dB += 4)
    {
        const float value = decibelValue (static_cast<float> (dB));
        const auto text = dB > 0 ? "+" + juce::String (dB) : juce::String (dB).replace ("-", juce::String::fromUTF8 ("\xe2\x88\x92"));
        drawInkOnRay (g, dBFont, text, dial.pivot(), dial.direction (value), static_cast<float> (decibelNumeralRadius), grey);
    }

    drawInkOnRay (g, dBFont, "dB", dial.pivot(), dial.direction (decibelValue (-14.5f)), static_cast<float> (decibelNumeralRadius), grey);
}
} // namespace

namespace
{
// Where the over LED lies on a PPM face.
juce::Rectangle<float> ppmLedBounds (const Dial& dial)
{
    const auto& box = zyp::layout::ppmMeterLed;
    return juce::Rectangle<float> (static_cast<float> (box.w), static_cast<float> (box.h))
        .withPosition (dial.meterOrigin.x + static_cast<float> (box.x), dial.meterOrigin.y + static_cast<float> (box.y));
}

// The PPM face with everything printed on it but the LED itself.
juce::Image ppmFaceWithoutLed (const Dial& dial)
{
    juce::Image face (juce::Image::ARGB, faceW, faceH, true);
    paintPpmBackground (face);

    juce::Graphics g (face);
    paintPpmScale (g, dial);

    const auto c = dial.pivot();
    drawInkCentred (g, Fonts::make (fonts().sansBold, 6.0f, 0.3f), "PPM", { c.x, c.y - 52.0f }, palette::ppmInk.withAlpha (0.55f));

    const auto led = ppmLedBounds (dial);
    drawInkCentred (g, Fonts::make (fonts().sansBold, 3.9f, 0.12f), "OVER", { led.getX() - 9.5f, led.getCentreY() },
                    palette::ppmInk.withAlpha (0.8f));

    drawInkCentred (g, Fonts::make (fonts().gothic, 4.2f, 0.2f), "ZYPWERK", { 40.0f, 108.0f }, palette::ppmInk.withAlpha (0.45f));
    paintLowerLip (g, dial);
    paintWindowShadow (g, 1.0f);
    return face;
}
} // namespace

juce::Image ppmFace (const Dial& dial)
{
    auto face = ppmFaceWithoutLed (dial);
    juce::Graphics g (face);
    paintPpmLed (g, ppmLedBounds (dial), 0);
    return face;
}

juce::Image ppmLed()
{
    // Every frame is the LED painted on the very face it is drawn over, cut
    // out at the LED's place, so each joins the face without a seam.
    const auto dial = sharedDial (true);
    const auto ground = ppmFaceWithoutLed (dial);
    const auto led = ppmLedBounds (dial).toNearestInt();

    juce::Image strip (juce::Image::ARGB, led.getWidth(), led.getHeight() * ppmLedFrames, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < ppmLedFrames; ++frame)
    {
        auto face = ground.createCopy();
        {
            juce::Graphics onFace (face);
            paintPpmLed (onFace, led.toFloat(), frame);
        }

        g.drawImage (face, 0, frame * led.getHeight(), led.getWidth(), led.getHeight(), led.getX(), led.getY(), led.getWidth(), led.getHeight());
    }

    return strip;
}

juce::Image vuLed()
{
    juce::Image strip (juce::Image::ARGB, 20, 60, true);
    juce::Graphics g (strip);
    const juce::Colour lensColours[3] = { juce::Colour (0xff4a120e), juce::Colour (0xffb0241a), juce::Colour (0xffff4a2a) };

    for (int frame = 0; frame < 3; ++frame)
    {
        const auto cell = juce::Rectangle<float> (0.0f, static_cast<float> (frame * 20), 20.0f, 20.0f);
        const auto lens = cell.reduced (3.5f);

        if (frame == 2)
        {
            // A glow around the lit lens, fading to nothing before the cell's edge.
            juce::ColourGradient glow (juce::Colour (0xffff6a3a).withAlpha (0.55f), cell.getCentreX(), cell.getCentreY(),
                                       juce::Colour (0xffff6a3a).withAlpha (0.0f), cell.getCentreX() + 9.5f, cell.getCentreY(), true);
            g.setGradientFill (glow);
            g.fillEllipse (cell.reduced (0.5f));
        }

        g.setGradientFill (juce::ColourGradient (lensColours[frame].brighter (0.4f), lens.getCentreX() - 2.0f, lens.getCentreY() - 2.5f,
                                                 lensColours[frame].darker (0.5f), lens.getRight(), lens.getBottom(), true));
        g.fillEllipse (lens);

        if (frame == 2)
        {
            g.setColour (juce::Colour (0xffffd2b0).withAlpha (0.85f));
            g.fillEllipse (lens.reduced (3.5f));
        }

        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (lens, 0.7f);
        g.setColour (juce::Colours::white.withAlpha (frame == 0 ? 0.4f : 0.65f));
        g.fillEllipse (lens.getX() + 2.2f, lens.getY() + 1.6f, 4.0f, 2.6f);
    }

    return strip;
}
} // namespace zyp::art
