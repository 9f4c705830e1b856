// The page pictures of the four meters: fronts with their meter windows, trim
// scale, legends, name plate and tape strip; backs with the knob scales and
// switch legends. Every position comes from the meter's layout header, every
// printed mark from the needle law, the knob frame rules or the trim fader's
// own layout.

#include "Artwork.h"
#include "NeedleLaw.h"
#include "Paint.h"
#include "TrimScale.h"

#include "dravik/DravikLayout.h"
#include "kelvo/KelvoLayout.h"
#include "ludra/LudraLayout.h"
#include "tarsen/TarsenLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyp::art
{
namespace
{
using zyp::layout::Box;

enum class Family
{
    vu,
    ppm
};

juce::Colour legendColour (Family family)
{
    return family == Family::vu ? palette::vuLegend : palette::ppmLegend;
}

// Converts a layout Box field by field into a float rectangle so layout positions can feed JUCE
// drawing calls directly.
juce::Rectangle<float> rect (const Box& b)
{
    return { static_cast<float> (b.x), static_cast<float> (b.y), static_cast<float> (b.w), static_cast<float> (b.h) };
}

// The caption face used for every legend here. Callers that omit the height get 5, which matches
// the trim numerals and knob labels.
juce::Font captionFont (float capHeight = 5.0f)
{
    return Fonts::make (fonts().narrowBold, capHeight, 0.14f);
}

// Every front and back page starts from this image: a transparent ARGB page of the given width and
// the shared tall height, covered entirely by the family's finish. The seed is passed on to the
// finish painter, and each page passes a different one (100, 150, 200 and so on).
juce::Image panel (int width, Family family, int seed)
{
    juce::Image image (juce::Image::ARGB, width, zyp::layout::tallHeight, true);

    if (family == Family::vu)
        brushedMetal (image, image.getBounds(), palette::vuPanel, 9.0f, seed);
    else
        paintedFinish (image, image.getBounds(), palette::ppmPanel, 4.0f, 8.0f, seed);

    juce::Graphics g (image);
    // A faint rim around the edge of the panel.
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    // Shrinking by half a pixel centres the one-pixel stroke on the outermost pixel row, so the
    // whole rim lies inside the image instead of half of it being clipped.
    g.drawRect (image.getBounds().toFloat().reduced (0.5f), 1.0f);
    return image;
}

// A recess a flush-mounted plate sits in.
void plateRecess (juce::Graphics& g, const Box& b)
{
    // Growing the box by one pixel leaves a one-pixel band of the inset showing around the plate
    // that is later drawn into the box itself.
    drawInset (g, rect (b).expanded (1.0f), 0.0f, 1.0f);
}

// The bezel around a meter window: a dark frame with a lit lower lip.
void meterBezel (juce::Graphics& g, const Box& face)
{
    // The frame reaches 4 px beyond the window on every side. It gets a soft shadow, then a
    // vertical gradient from top to bottom, then a raised edge.
    const auto window = rect (face);
    const auto outer = window.expanded (4.0f);
    juce::Path ring;
    ring.addRoundedRectangle (outer, 4.0f);
    drawSoftShadow (g, ring, { 0.6f, 1.2f }, 1.5f, 0.45f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3b3c3f), outer.getY(), juce::Colour (0xff121314), outer.getBottom()));
    g.fillPath (ring);
    drawRaised (g, outer, 4.0f, 1.0f);
    g.setColour (juce::Colours::black);
    // The black fill is one pixel larger than the window, so a dark border stays visible around
    // the face image that front later draws at the window's own origin.
    g.fillRect (window.expanded (1.0f));
}

// Legend with fine rules either side, as above the meter windows.
void ruledCaption (juce::Graphics& g, const juce::String& text, float centreX, float y, float halfWidth, juce::Colour colour)
{
    const auto font = captionFont (5.0f);
    // textHalf is half the ink width plus a 5 px gap, so each rule stops 5 px clear of the text.
    // For example, with halfWidth 60 and ink 30 wide, textHalf is 20 and each rule is 40 long,
    // running from 60 to 20 px out from the centre.
    const float textHalf = textPath (font, text).getBounds().getWidth() * 0.5f + 5.0f;
    drawInkCentred (g, font, text, { centreX, y }, colour);
    g.setColour (colour.withAlpha (0.45f));
    // Each rule is 0.8 px tall and centred on y. It is drawn at 45% alpha so the text stays the
    // stronger mark.
    g.fillRect (juce::Rectangle<float> (centreX - halfWidth, y - 0.4f, halfWidth - textHalf, 0.8f));
    g.fillRect (juce::Rectangle<float> (centreX + textHalf, y - 0.4f, halfWidth - textHalf, 0.8f));
}

// Trim scale --------------------------------------------------------------------

constexpr float trimNumeralHeight = 5.0f;

// Zero alone carries the unit. Other values print their magnitude, and negatives get the UTF-8
// prefix in front. So 20 gives "20", and -10 gives the prefix followed by "10".
juce::String trimNumeral (int dB)
{
    if (dB == 0)
        return "0dB";

    return (dB < 0 ? juce::String::fromUTF8 ("\xe2\x88\x92") : juce::String()) + juce::String (std::abs (dB));
}

void trimScale (juce::Graphics& g, const Box& trim, Family family)
{
    const auto colour = legendColour (family);
    // top and bottom are the rows where the knob's centre stands for +20 and -20 dB, the ends of
    // the printed range. The slot reaches 7 px past each end, which is why its height is bottom -
    // top + 14.
    const float top = trimKnobCentre (trim, 20.0), bottom = trimKnobCentre (trim, -20.0);
    const float midX = static_cast<float> (trim.x) + static_cast<float> (trim.w) * 0.5f;

    // The fader's slot.
    const auto slot = juce::Rectangle<float> (midX - 2.0f, top - 7.0f, 4.0f, bottom - top + 14.0f);
    g.setColour (juce::Colour (0xff060607));
    g.fillRoundedRectangle (slot, 2.0f);
    drawInset (g, slot.expanded (1.0f), 2.5f, 1.0f);

    // Marks left of the fader, numerals right of it, each on the row where the
    // middle of the fader knob stands for its value.
    const auto font = Fonts::make (fonts().narrowBold, trimNumeralHeight, 0.02f);
    // Ticks end 1 px left of the trim box and numerals start 1.5 px right of it, so neither is
    // drawn inside the fader's own box.
    const float tickRight = static_cast<float> (trim.x) - 1.0f;
    const float numeralsLeft = static_cast<float> (trim.right()) + 1.5f;

    // Nine rows from -20 to +20 in 5 dB steps. The multiples of 10 get a 4 px, fully opaque tick
    // and a numeral. The rest (-15, -5, 5, 15) get a 2.5 px tick at 70% alpha. dB % 10 is also 0
    // for negative multiples such as -20.
    for (int dB = -20; dB <= 20; dB += 5)
    {
        const float y = trimKnobCentre (trim, dB);
        const bool labelled = dB % 10 == 0;
        const float length = labelled ? 4.0f : 2.5f;
        g.setColour (colour.withAlpha (labelled ? 1.0f : 0.7f));
        g.fillRect (juce::Rectangle<float> (tickRight - length, y - 0.5f, length, 1.0f));

        if (labelled)
        {
            const auto text = trimNumeral (dB);
            const auto ink = textPath (font, text).getBounds();
            // Centring each numeral at numeralsLeft plus half its ink width puts its left edge at
            // numeralsLeft, so all numerals are left-aligned whatever their length.
            drawInkCentred (g, font, text, { numeralsLeft + ink.getWidth() * 0.5f, y }, colour);
        }
    }
}

// The dark window of the trim value label.
void labelWindow (juce::Graphics& g, const Box& label)
{
    // Inset 2 px left and right and 1 px top and bottom inside the label box, then given a dark
    // rounded fill and an inset edge.
    const auto r = rect (label).reduced (2.0f, 1.0f);
    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillRoundedRectangle (r, 2.0f);
    drawInset (g, r, 2.0f, 1.0f);
}

// Knob scales --------------------------------------------------------------------

constexpr float knobLabelHeight = 5.0f;
// The radii out from the knob axis grow in this order: well edge 17.2, ticks from 18.5 to 21,
// labels at 22.5. Each ring therefore clears the one inside it.
constexpr float knobWellRadius = 17.2f;
constexpr float tickInner = 18.5f;
constexpr float tickOuter = 21.0f;
constexpr float labelRadius = 22.5f;

// The knob's axis in page coordinates: the box origin plus the fixed axis offset the knob
// namespace defines for every knob frame.
juce::Point<float> knobAxis (const Box& knob)
{
    return { static_cast<float> (knob.x + zyp::knob::axisX), static_cast<float> (knob.y + zyp::knob::axisY) };
}

// The direction the knob's pointer shows in the given frame, as floats. Ticks and labels are
// placed by scaling it by a radius and adding it to the axis.
juce::Point<float> pointer (int frame)
{
    const auto d = zyp::knob::pointerDirection (frame);
    return { static_cast<float> (d.x), static_cast<float> (d.y) };
}

// A legend printed on the ray of one knob frame, so it lines up with where the pointer stands for
// that value.
struct KnobLabel
{
    int frame;
    juce::String text;
};

// Ticks at the given frames and labels beyond them, each on the ray of the
// frame the knob shows for that value; an arc joins the ends when the knob
// turns continuously.
void knobScale (juce::Graphics& g, const Box& knob, const std::vector<KnobLabel>& labels, const std::vector<int>& ticks,
                bool arc, Family family)
{
    const auto c = knobAxis (knob);
    const auto colour = legendColour (family);

    // A shallow well the knob stands in.
    const auto well = juce::Rectangle<float> (2.0f * knobWellRadius, 2.0f * knobWellRadius).withCentre (c);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillEllipse (well);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (well.translated (0.0f, 0.6f), 0.6f);

    // The arc joins the pointer angles of the first and last ticks at the inner tick radius, so
    // the ticks must be listed in turning order. The empty check keeps front() and back() from
    // being read on an empty list.
    if (arc && ! ticks.empty())
    {
        juce::Path p;
        const float from = static_cast<float> (zyp::knob::pointerDegrees (ticks.front())) * juce::MathConstants<float>::pi / 180.0f;
        const float to = static_cast<float> (zyp::knob::pointerDegrees (ticks.back())) * juce::MathConstants<float>::pi / 180.0f;
        p.addCentredArc (c.x, c.y, tickInner, tickInner, 0.0f, from, to, true);
        g.setColour (colour.withAlpha (0.55f));
        g.strokePath (p, juce::PathStrokeType (0.7f));
    }

    g.setColour (colour);
    for (const int frame : ticks)
    {
        // A tick counts as labelled when some label has the same frame. Labelled ticks reach
        // tickOuter at 1.1 px and full alpha; the others stop 0.8 px short, at 0.8 px width and
        // 60% alpha.
        const bool labelled = std::any_of (labels.begin(), labels.end(), [frame] (const KnobLabel& l) { return l.frame == frame; });
        g.setColour (colour.withAlpha (labelled ? 1.0f : 0.6f));
        strokeLine (g, c + pointer (frame) * tickInner, c + pointer (frame) * (labelled ? tickOuter : tickOuter - 0.8f), labelled ? 1.1f : 0.8f);
    }

    const auto font = Fonts::make (fonts().sansBold, knobLabelHeight);
    // Labels are placed on their own frame's ray at labelRadius, outside the tick ends. A label is
    // drawn whether or not a tick shares its frame.
    for (const auto& label : labels)
        drawInkOnRay (g, font, label.text, c, pointer (label.frame), labelRadius, colour);
}

// One knob's printed scale: caption, ticks and labels. The caption stands
// centred above the knob unless an offset from the knob's axis is given.
struct KnobScaleDesign
{
    Box knob;
    juce::String caption;
    std::vector<KnobLabel> labels;
    std::vector<int> ticks;
    bool arc;
    // By default the caption sits 34 px straight above the axis. Scales whose caption would meet
    // other printing replace this offset.
    juce::Point<float> captionOffset { 0.0f, -34.0f };
};

// For each design the caption is drawn first, then the well, arc, ticks and labels. All of them
// take the legend colour of the one family passed in.
void knobScales (juce::Graphics& g, Family family, const std::vector<KnobScaleDesign>& scales)
{
    for (const auto& s : scales)
    {
        drawInkCentred (g, captionFont(), s.caption, knobAxis (s.knob) + s.captionOffset, legendColour (family));
        knobScale (g, s.knob, s.labels, s.ticks, s.arc, family);
    }
}

// Frames of the knobs as the knob looks choose them.
float proportion (double value, double maximum)
{
    // The proportional position a slider from 0 to maximum hands its look.
    return static_cast<float> (value / maximum);
}

// Frames 0, 5, 10 and so on, up to but not including frameCount. For example, a frameCount of 21
// would give 0, 5, 10, 15, 20.
std::vector<int> everyFifthFrame()
{
    std::vector<int> frames;
    for (int f = 0; f < zyp::knob::frameCount; f += 5)
        frames.push_back (f);
    return frames;
}

// Used as the tick list by scales whose only ticks are the labelled positions.
std::vector<int> framesOf (const std::vector<KnobLabel>& labels)
{
    std::vector<int> frames;
    for (const auto& l : labels)
        frames.push_back (l.frame);
    return frames;
}

// The scales both full meters print alike.
KnobScaleDesign referenceScale (const Box& knob)
{
    // The reference knob turns 0..24 for -24..0 dBFS; marks every 3 dB.
    std::vector<KnobLabel> labels;
    // v steps 0, 3, ..., 24, giving nine ticks. Only multiples of 6 are labelled, with 24 - v
    // after the prefix, and 24 itself prints as "0". For example, v = 6 is labelled 18, the -18
    // dBFS position.
    std::vector<int> ticks;
    for (int v = 0; v <= 24; v += 3)
    {
        ticks.push_back (zyp::knob::refFrame (v));
        if (v % 6 == 0)
            labels.push_back ({ zyp::knob::refFrame (v), v == 24 ? juce::String ("0") : juce::String::fromUTF8 ("\xe2\x88\x92") + juce::String (24 - v) });
    }
    // Ticks are joined by an arc, and the caption keeps the default offset.
    return { knob, "REFERENCE", labels, ticks, true };
}

// Hold and return times, 0.1 s at 0 to 10 s at 20; the marked steps are those
// whose time is the printed one.
KnobScaleDesign timeScale (const Box& knob, const juce::String& caption)
{
    using zyp::knob::uniFrame;
    // Each label sits on the frame uniFrame gives for its step out of 20 (steps 0, 4, 10, 16 and
    // 20). The ticks are every fifth frame, independent of where the labels fall.
    return { knob, caption,
             { { uniFrame (0, 20), "0.1" }, { uniFrame (4, 20), ".25" }, { uniFrame (10, 20), "1" }, { uniFrame (16, 20), "4" }, { uniFrame (20, 20), "10" } },
             everyFifthFrame(), true };
}

KnobScaleDesign overReferenceScale (const Box& knob, const juce::String& lowest)
{
    std::vector<KnobLabel> labels;
    // The caller's text names the lowest position; the other three are fixed dBFS levels.
    const juce::String texts[4] = { lowest, juce::String::fromUTF8 ("\xe2\x88\x92") + "3dBFS", juce::String::fromUTF8 ("\xe2\x88\x92") + "1dBFS", "0dBFS" };
    // Positions v = 0 to 3 map to proportions 0, 1/3, 2/3 and 1, and refLedFrame turns each
    // proportion into a frame. No arc is drawn, and the caption is raised to 39 px.
    for (int v = 0; v <= 3; ++v)
        labels.push_back ({ zyp::knob::refLedFrame (proportion (v, 3)), texts[v] });
    return { knob, "LED REF", labels, framesOf (labels), false, { 0.0f, -39.0f } };
}

KnobScaleDesign overCountScale (const Box& knob)
{
    std::vector<KnobLabel> labels;
    // Ten positions, each labelled one more than its index, so the readings run 1 to 10. For
    // example, v = 9 is proportion 1 and reads "10".
    for (int v = 0; v <= 9; ++v)
        labels.push_back ({ zyp::knob::overLedFrame (proportion (v, 9)), juce::String (v + 1) });
    return { knob, "OVERs", labels, framesOf (labels), false, { 0.0f, -35.0f } };
}

// A switch plate in its recess, at its starting position, with a caption above.
void platedSwitch (juce::Graphics& g, const juce::Image& strip, int frame, int frameHeight, const Box& at,
                   const juce::String& caption, Family family)
{
    // The recess is drawn first so the plate, drawn from the strip at the given frame, lands over
    // it. An empty caption prints nothing; otherwise the caption sits 7 px above the box.
    plateRecess (g, at);
    drawFrame (g, strip, frame, frameHeight, at);

    if (caption.isNotEmpty())
        drawInkCentred (g, captionFont(), caption, { at.centreX(), static_cast<float> (at.y) - 7.0f }, legendColour (family));
}

// Ventilation slots along the bottom of a back panel.
void vents (juce::Graphics& g, int width, int y)
{
    constexpr float slotWidth = 24.0f, pitch = 30.0f, margin = 18.0f;
    // count is how many slots fit between the margins: every slot after the first needs a full
    // pitch, so count is floor((width - 2*margin + pitch - slotWidth) / pitch). A width too small
    // for one slot gives zero or less, and nothing is drawn.
    const int count = static_cast<int> ((static_cast<float> (width) - 2.0f * margin + pitch - slotWidth) / pitch);
    // The row spans count*pitch less one trailing gap and is centred on the page. For example,
    // with width 300 there are 9 slots, the span is 264 and the first slot starts at 18.
    const float first = (static_cast<float> (width) - (static_cast<float> (count) * pitch - (pitch - slotWidth))) * 0.5f;

    for (int i = 0; i < count; ++i)
    {
        const float x = first + static_cast<float> (i) * pitch;
        const auto slot = juce::Rectangle<float> (x, static_cast<float> (y), slotWidth, 5.0f);
        g.setColour (juce::Colour (0xff050505));
        g.fillRoundedRectangle (slot, 2.5f);
        drawInset (g, slot.expanded (0.5f), 2.5f, 1.0f);
    }
}

void cornerScrews (juce::Graphics& g, const std::vector<juce::Point<float>>& at)
{
    // Each screw is turned 47 more than the one before, starting at 20. Three screws therefore get
    // 20, 67 and 114.
    float turn = 20.0f;
    for (const auto& p : at)
    {
        drawScrew (g, p, 6.0f, turn);
        turn += 47.0f;
    }
}

// Fronts ------------------------------------------------------------------------

struct FrontDesign
{
    int width;
    Family family;
    juce::String name, subtitle;
    std::vector<Box> faces;
    // Matched to faces by index, so there must be at least as many dials as faces.
    std::vector<Dial> dials;
    // May be shorter than faces or hold empty strings; those faces get no ruled caption.
    std::vector<juce::String> captions;
    // When false, lrmsBox is never read.
    bool lrms;
    Box lrmsBox, holdBox, trimBox, trimLabelBox, activeBox, signatureBox;
    // Only its two exclusive x bounds and minY are read, to place the name plate.
    zyp::layout::FlipArea flip;
    int seed;
};

// Layers are drawn in this order: panel, then within the braces the bezels, faces, captions,
// switch plates, trim scale and label window. The braces end the Graphics context before
// drawNamePlate and drawTapeStrip, which take the image itself.
juce::Image front (const FrontDesign& design)
{
    auto image = panel (design.width, design.family, design.seed);
    const auto colour = legendColour (design.family);

    {
        juce::Graphics g (image);

        for (size_t i = 0; i < design.faces.size(); ++i)
        {
            const auto& face = design.faces[i];
            meterBezel (g, face);

            // The picture carries the face the page starts with, so it stands
            // complete on its own; the VU pages draw the backlit face over it.
            const auto dial = design.dials[i];
            g.drawImageAt (design.family == Family::vu ? vuFace (2, dial) : ppmFace (dial), face.x, face.y);

            if (i < design.captions.size() && design.captions[i].isNotEmpty())
                ruledCaption (g, design.captions[i], face.centreX(), 7.5f, static_cast<float> (face.w) * 0.5f - 6.0f, colour);
        }

        // Switch plates in their recesses, in their starting positions.
        platedSwitch (g, holdSwitch(), 0, 24, design.holdBox, {}, design.family);
        // The hold caption is right-aligned 5 px left of the switch: its centre lies half its ink
        // width further left.
        drawInkCentred (g, captionFont(), "PEAK HOLD",
                        { static_cast<float> (design.holdBox.x) - 5.0f - textPath (captionFont(), "PEAK HOLD").getBounds().getWidth() * 0.5f,
                          design.holdBox.centreY() },
                        colour);

        if (design.lrms)
        {
            platedSwitch (g, lrmsSwitch(), 0, 24, design.lrmsBox, {}, design.family);
            // MODE sits on the opposite side, left-aligned 5 px right of the mode switch.
            drawInkCentred (g, captionFont(), "MODE",
                            { static_cast<float> (design.lrmsBox.right()) + 5.0f + textPath (captionFont(), "MODE").getBounds().getWidth() * 0.5f,
                              design.lrmsBox.centreY() },
                            colour);
        }

        platedSwitch (g, activeCaption(), 0, 14, design.activeBox, {}, design.family);
        trimScale (g, design.trimBox, design.family);
        labelWindow (g, design.trimLabelBox);
    }

    // The name plate fills the flip area's visible band between the controls.
    const int plateLeft = design.flip.minXExclusive + 3;
    // The plate runs 3 px in from each exclusive bound and starts 1 px below minY. Its height,
    // smallHeight - minY - 3, always puts its bottom edge 2 px above smallHeight.
    const int plateRight = design.flip.maxXExclusive - 3;
    drawNamePlate (image, { plateLeft, design.flip.minY + 1, plateRight - plateLeft, zyp::layout::smallHeight - design.flip.minY - 3 },
                   design.name, design.subtitle, design.seed + 7);

    // The tape for the signature: within the strip's rows, a little wider than the box.
    const auto& sig = design.signatureBox;
    // The strip is 4 px wider than the box on each side. It starts one row below
    // signatureStripTop, and its height of bottom - top - 1 makes it end exactly at
    // signatureStripBottom.
    drawTapeStrip (image, { sig.x - 4, zyp::layout::signatureStripTop + 1, sig.w + 8, zyp::layout::signatureStripBottom - zyp::layout::signatureStripTop - 1 },
                   design.seed + 11);
    return image;
}

// Fills only the fields both full pages share. Name, subtitle, faces, dials and seed are left for
// the caller to set before calling front. midSide changes only the two window captions.
FrontDesign fullFront (Family family, bool midSide)
{
    namespace fl = zyp::layout::fullFront;
    FrontDesign design;
    design.width = fl::pageWidth;
    design.family = family;
    design.lrms = true;
    design.lrmsBox = fl::lrmsSwitch;
    design.holdBox = fl::holdSwitch;
    design.trimBox = fl::trimSlider;
    design.trimLabelBox = fl::trimLabel;
    design.activeBox = fl::activeSwitch;
    design.signatureBox = fl::signatureBox;
    design.flip = fl::flipArea;
    design.captions = midSide ? std::vector<juce::String> { "MID", "SIDE" } : std::vector<juce::String> { "LEFT", "RIGHT" };
    return design;
}

// The compact pages have no mode switch and no window captions, so lrms is false and the caption
// list stays empty.
FrontDesign compactFront (Family family)
{
    namespace cl = zyp::layout::compactFront;
    FrontDesign design;
    design.width = cl::pageWidth;
    design.family = family;
    design.lrms = false;
    design.holdBox = cl::holdSwitch;
    design.trimBox = cl::trimSlider;
    design.trimLabelBox = cl::trimLabel;
    design.activeBox = cl::activeSwitch;
    design.signatureBox = cl::signatureBox;
    design.flip = cl::flipArea;
    return design;
}

// The top-left corner of a box, handed to dialFor as the origin of that face.
juce::Point<int> originOf (const Box& b)
{
    return { b.x, b.y };
}
} // namespace

juce::Image tarsenFront (bool midSide)
{
    namespace tl = zyp::tarsen::layout;
    auto design = fullFront (Family::vu, midSide);
    design.name = "ZYP TARSEN";
    design.subtitle = "VU METER";
    design.faces = { tl::leftFace, tl::rightFace };
    // Both windows share the one needle law, while the Dravik page below passes a separate needle
    // for each face.
    design.dials = { dialFor (tl::needle, tl::leftMeter, false, originOf (tl::leftFace)),
                   dialFor (tl::needle, tl::rightMeter, false, originOf (tl::rightFace)) };
    design.seed = 100;
    return front (design);
}

juce::Image dravikFront (bool midSide)
{
    namespace dl = zyp::dravik::layout;
    auto design = fullFront (Family::ppm, midSide);
    design.name = "ZYP DRAVIK";
    design.subtitle = "PEAK PROGRAMME METER";
    design.faces = { dl::leftFace, dl::rightFace };
    design.dials = { dialFor (dl::leftNeedle, dl::leftMeter, true, originOf (dl::leftFace)),
                   dialFor (dl::rightNeedle, dl::rightMeter, true, originOf (dl::rightFace)) };
    design.seed = 200;
    return front (design);
}

juce::Image kelvoFront()
{
    namespace kl = zyp::kelvo::layout;
    auto design = compactFront (Family::vu);
    design.name = "ZYP KELVO";
    design.subtitle = "VU METER";
    design.faces = { kl::face };
    design.dials = { dialFor (kl::needle, kl::meter, false, originOf (kl::face)) };
    design.seed = 300;
    return front (design);
}

juce::Image ludraFront()
{
    namespace ll = zyp::ludra::layout;
    auto design = compactFront (Family::ppm);
    design.name = "ZYP LUDRA";
    design.subtitle = "PEAK PROGRAMME METER";
    design.faces = { ll::face };
    design.dials = { dialFor (ll::needle, ll::meter, true, originOf (ll::face)) };
    design.seed = 400;
    return front (design);
}

// Backs -------------------------------------------------------------------------

namespace
{
// A 90 by 30 plate centred over the version text. Its bottom edge sits 14 px above the text's top,
// so the plate's y is versionText.y - 44.
void backNamePlate (juce::Image& image, const Box& versionText, const juce::String& name, const juce::String& subtitle, int seed)
{
    const int w = 90, h = 30;
    drawNamePlate (image, { static_cast<int> (versionText.centreX()) - w / 2, versionText.y - h - 14, w, h }, name, subtitle, seed);
}

void backHint (juce::Graphics& g, float centreX, float y, Family family)
{
    // Printed small and at 55% alpha, 8 px below the version text.
    drawInkCentred (g, Fonts::make (fonts().narrow, 3.6f, 0.14f), "CLICK THE PANEL TO STORE AND TURN BACK",
                    { centreX, y }, legendColour (family).withAlpha (0.55f));
}
} // namespace

namespace
{
// What every full back page carries besides its own scales and switches.
void backFurniture (juce::Graphics& g, const Box& versionText, const Box& overSampling, int width, Family family)
{
    // The oversampling plate starts at frame 0 of strips 97 px tall. Vents always sit at row 182.
    // Screws go at the top-left and both bottom corners, the right one 9 px in from the edge.
    platedSwitch (g, overSamplingSwitch(), 0, 97, overSampling, {}, family);
    backHint (g, versionText.centreX(), static_cast<float> (versionText.bottom()) + 8.0f, family);
    vents (g, width, 182);
    cornerScrews (g, { { 8.0f, 8.0f }, { 8.0f, 158.0f }, { static_cast<float> (width) - 9.0f, 158.0f } });
}
} // namespace

juce::Image tarsenBack()
{
    namespace tl = zyp::tarsen::layout;
    using zyp::knob::uniFrame;
    constexpr auto family = Family::vu;
    auto image = panel (tl::pageWidth, family, 150);

    {
        juce::Graphics g (image);
        // Five ticks for backlight values 0 to 4, with labels only at the two ends.
        std::vector<int> backlightTicks;
        for (int v = 0; v <= 4; ++v)
            backlightTicks.push_back (zyp::knob::backLitFrame (v));

        knobScales (g, family,
                    { referenceScale (tl::referenceKnob),
                      { tl::integrationKnob, "INTEGRATION",
                        { { uniFrame (2, 20), "75" }, { uniFrame (6, 20), "150" }, { uniFrame (10, 20), "300" }, { uniFrame (14, 20), "600" }, { uniFrame (18, 20), "1k2" } },
                        everyFifthFrame(), true },
                      { tl::backlightKnob, "BACKLIT", { { zyp::knob::backLitFrame (0), "WARM" }, { zyp::knob::backLitFrame (4), "COLD" } },
                        backlightTicks, false },
                      timeScale (tl::holdTimeKnob, "HOLD"),
                      overReferenceScale (tl::overReferenceKnob, "+8VU"),
                      overCountScale (tl::overCountKnob) });

        platedSwitch (g, typeSwitch(), 0, 41, tl::typeSwitch, "VU TYPE", family);
        // Unlike the other plates on this page, the mid-attenuation plate starts at frame 1 of its
        // strip.
        platedSwitch (g, tarsenMidAttenSwitch(), 1, 41, tl::midAttenSwitch, "MID ATTEN", family);
        backFurniture (g, tl::versionText, tl::overSamplingSwitch, tl::pageWidth, family);
    }

    backNamePlate (image, tl::versionText, "ZYP TARSEN", "VU METER", 157);
    return image;
}

juce::Image dravikBack()
{
    namespace dl = zyp::dravik::layout;
    using zyp::knob::uniFrame;
    constexpr auto family = Family::ppm;
    auto image = panel (dl::pageWidth, family, 250);

    {
        juce::Graphics g (image);

        // The mid-attenuation plate stands over the return knob, so that
        // knob's caption sits at its upper left.
        auto fallBack = timeScale (dl::returnKnob, "FALL-BACK");
        // Moves the caption 33 px left and 23.5 px up from the axis, in place of the default 34 px
        // straight up.
        fallBack.captionOffset = { -33.0f, -23.5f };

        knobScales (g, family,
                    { referenceScale (dl::referenceKnob),
                      { dl::integrationKnob, "INTEGRATION",
                        { { uniFrame (0, 20), "0" }, { uniFrame (10, 20), "10" }, { uniFrame (14, 20), "25" }, { uniFrame (16, 20), "40" },
                          { uniFrame (18, 20), "70" }, { uniFrame (20, 20), "100" } },
                        everyFifthFrame(), true },
                      timeScale (dl::holdTimeKnob, "HOLD"),
                      fallBack,
                      overReferenceScale (dl::overReferenceKnob, "+8.15dBu"),
                      overCountScale (dl::overCountKnob) });

        // This plate also starts at frame 1, here of a strip with 67 px frames, and carries no
        // caption of its own.
        platedSwitch (g, dravikMidAttenSwitch(), 1, 67, dl::midAttenSwitch, {}, family);
        backFurniture (g, dl::versionText, dl::overSamplingSwitch, dl::pageWidth, family);
    }

    backNamePlate (image, dl::versionText, "ZYP DRAVIK", "PEAK PROGRAMME METER", 257);
    return image;
}

namespace
{
struct CompactBackDesign
{
    Family family;
    juce::String name, subtitle, source;
    Box version;
    // Each pair is a setting's window box and the caption printed 5.5 px above it, drawn in list
    // order.
    std::vector<std::pair<Box, juce::String>> cells;
    int seed;
};

juce::Image compactBack (const CompactBackDesign& design)
{
    // Every compact back uses the compact front's width, whichever family it belongs to.
    constexpr int width = zyp::layout::compactFront::pageWidth;
    auto image = panel (width, design.family, design.seed);
    const auto colour = legendColour (design.family);

    {
        juce::Graphics g (image);

        // Each setting gets a dark window with its caption above.
        for (const auto& [box, caption] : design.cells)
        {
            // Windows shrink 1 px left and right and half a pixel top and bottom inside their
            // boxes.
            const auto r = rect (box).reduced (1.0f, 0.5f);
            g.setColour (juce::Colour (0xff0a0a0b));
            g.fillRoundedRectangle (r, 2.0f);
            drawInset (g, r, 2.0f, 1.0f);
            drawInkCentred (g, Fonts::make (fonts().narrowBold, 3.9f, 0.08f), caption, { box.centreX(), static_cast<float> (box.y) - 5.5f }, colour);
        }

        g.setColour (colour.withAlpha (0.4f));
        // A faint rule across the page at row 128, 4 px in from each edge.
        g.fillRect (juce::Rectangle<float> (4.0f, 128.0f, static_cast<float> (width) - 8.0f, 0.8f));

        const auto note = Fonts::make (fonts().narrow, 4.2f, 0.06f);
        drawInkCentred (g, captionFont (5.0f), "METER SETTINGS", { static_cast<float> (width) * 0.5f, 86.0f }, colour);
        // The source names the full meter whose back holds these settings. It is spliced into the
        // sentence as given.
        drawInkCentred (g, note, "Made on the back of " + design.source + ", stored for your user account.",
                        { static_cast<float> (width) * 0.5f, 100.0f }, colour.withAlpha (0.75f));
        drawInkCentred (g, note, "Click anywhere to turn back.", { static_cast<float> (width) * 0.5f, 109.0f }, colour.withAlpha (0.75f));

        vents (g, width, 182);
        // Only the two top corners get screws here, both 8 px in.
        cornerScrews (g, { { 8.0f, 8.0f }, { static_cast<float> (width) - 8.0f, 8.0f } });
    }

    // A fixed-position plate; its seed is offset by 3 from the panel's.
    drawNamePlate (image, { 40, 22, 150, 34 }, design.name, design.subtitle, design.seed + 3);
    return image;
}
} // namespace

juce::Image kelvoBack()
{
    namespace kl = zyp::kelvo::layout;
    // Seven setting windows, each placed from the Kelvo layout and pointing back to the Tarsen
    // page as the source.
    return compactBack ({ Family::vu, "ZYP KELVO", "VU METER", "ZYP TARSEN", kl::versionText,
                          { { kl::referenceText, "REFERENCE" }, { kl::integrationText, "INTEGRATION" }, { kl::holdTimeText, "HOLD" },
                            { kl::typeText, "VU TYPE" }, { kl::overReferenceText, "LED REF" }, { kl::overCountText, "OVERs" },
                            { kl::overSamplingText, "MEASURE" } },
                          350 });
}

juce::Image ludraBack()
{
    namespace ll = zyp::ludra::layout;
    // The same seven-window arrangement as Kelvo, with FALL-BACK in place of VU TYPE, and the
    // Dravik page named as the source.
    return compactBack ({ Family::ppm, "ZYP LUDRA", "PEAK PROGRAMME METER", "ZYP DRAVIK", ll::versionText,
                          { { ll::referenceText, "REFERENCE" }, { ll::integrationText, "INTEGRATION" }, { ll::holdTimeText, "HOLD" },
                            { ll::returnText, "FALL-BACK" }, { ll::overReferenceText, "LED REF" }, { ll::overCountText, "OVERs" },
                            { ll::overSamplingText, "MEASURE" } },
                          450 });
}
} // namespace zyp::art
