/*
 * Draws the generator's lettering and surface effects into JUCE images and graphics contexts.
 * Fonts::load reads the typefaces from font files and copies them into a file-level store that
 * fonts() returns, so load must run before anything that calls fonts(), such as drawNamePlate. The
 * text helpers turn a string into an outline with textPath and place it by its ink bounds,
 * snapping the offset to whole pixels. The texture functions write pixels directly through
 * BitmapData with a seeded juce::Random, so the same seed and area always give the same pixels.
 * The name plate and tape strip stack shadow, texture, bevel and text in a fixed order onto the
 * target image.
 */
#include "Paint.h"

#include <cmath>
#include <cstdio>

namespace zyp::art
{
namespace
{
// Makes a typeface from one font file. On failure it prints a message, clears ok and returns null.
// It never sets ok back to true, so one flag can collect the failures of several calls.
juce::Typeface::Ptr loadFontFile (const char* path, bool& ok)
{
    juce::MemoryBlock data;

    // An empty file counts as missing, so the typeface is never built from zero bytes.
    if (! juce::File (path).loadFileAsData (data) || data.getSize() == 0)
    {
        std::fprintf (stderr, "zyp_artwork: missing font file %s (install fonts-urw-base35)\n", path);
        ok = false;
        return nullptr;
    }

    auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (typeface == nullptr)
    {
        std::fprintf (stderr, "zyp_artwork: cannot read font file %s\n", path);
        ok = false;
    }

    return typeface;
}

// The store that fonts() hands out. Its typefaces stay null until Fonts::load has run.
Fonts loadedFonts;

// Rounds to the nearest integer, then clamps to 0..255. For example, 127.5 gives 128, 261.4 gives
// 255 and -3 gives 0.
inline juce::uint8 clampByte (float v) noexcept
{
    return static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, std::round (v)));
}

// Writes an opaque colour shifted in brightness by delta (0..255 units).
inline void putShifted (juce::Image::BitmapData& data, int x, int y, juce::Colour base, float delta)
{
    // The three-channel juce::Colour constructor is fully opaque, so any alpha already in the
    // pixel is replaced. brushedMetal and paintedFinish therefore leave their area opaque.
    data.setPixelColour (x, y, juce::Colour (clampByte (base.getRed() + delta),
                                             clampByte (base.getGreen() + delta),
                                             clampByte (base.getBlue() + delta)));
}
} // namespace

// Each file is tried in turn, so one missing font does not stop the others from loading. The
// return value is false if any of them failed.
bool Fonts::load()
{
    bool ok = true;
    const char* dir = "/usr/share/fonts/opentype/urw-base35/";
    const auto path = [dir] (const char* file) { return juce::String (dir) + file; };

    sans = loadFontFile (path ("NimbusSans-Regular.otf").toRawUTF8(), ok);
    sansBold = loadFontFile (path ("NimbusSans-Bold.otf").toRawUTF8(), ok);
    narrow = loadFontFile (path ("NimbusSansNarrow-Regular.otf").toRawUTF8(), ok);
    narrowBold = loadFontFile (path ("NimbusSansNarrow-Bold.otf").toRawUTF8(), ok);
    gothic = loadFontFile (path ("URWGothic-Demi.otf").toRawUTF8(), ok);
    serifBold = loadFontFile (path ("C059-Bold.otf").toRawUTF8(), ok);
    // Copies the fonts even after a failure, so fonts() then returns null for every font that
    // could not be read.
    loadedFonts = *this;
    return ok;
}

const Fonts& fonts()
{
    return loadedFonts;
}

// Measures the ink height of "H" at a nominal height of 100, then scales the requested cap height
// by it. For example, if "H" is 72 units tall, capitals is 0.72, and a cap height of 9 gives a
// font height of 12.5. tracking becomes JUCE's extra kerning factor, which is a fraction of the
// font height.
juce::Font Fonts::make (const juce::Typeface::Ptr& typeface, float capHeight, float tracking)
{
    // Sizes are given as the height of the capitals in pixels.
    juce::Font unit (typeface);
    unit.setHeight (100.0f);
    const auto capitals = textPath (unit, "H").getBounds().getHeight() / 100.0f;

    juce::Font font (typeface);
    font.setHeight (capHeight / capitals);
    font.setExtraKerningFactor (tracking);
    return font;
}

// The line is laid out from x = 0 on a baseline at y = 0, so ink above the baseline has negative
// y.
juce::Path textPath (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

namespace
{
// Only the translation is rounded, not the path. For example, an offset of (10.4, 7.6) draws at
// (10, 8), keeping the outline's own sub-pixel shape.
void fillSnapped (juce::Graphics& g, const juce::Path& path, juce::Point<float> offset, juce::Colour colour)
{
    g.setColour (colour);
    g.fillPath (path, juce::AffineTransform::translation (std::round (offset.x), std::round (offset.y)));
}
} // namespace

void drawInkCentred (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                     juce::Point<float> centre, juce::Colour colour)
{
    const auto path = textPath (font, text);
    // The offset moves the ink centre onto centre, before rounding.
    fillSnapped (g, path, centre - path.getBounds().getCentre(), colour);
}

juce::Point<float> drawInkOnRay (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                                 juce::Point<float> centre, juce::Point<float> direction,
                                 float innerRadius, juce::Colour colour)
{
    const auto path = textPath (font, text);
    const auto ink = path.getBounds();
    // Half of the ink box measured along the direction. For direction (1, 0) and ink 20 wide this
    // is 10; for (0, 1) and ink 8 high it is 4. The direction is used unscaled, so a direction
    // that is not of unit length stretches every distance along the ray.
    const float extent = 0.5f * (std::abs (direction.x) * ink.getWidth() + std::abs (direction.y) * ink.getHeight());
    // Moves the ink centre out past the inner radius by that half-extent, so the near edge of the
    // ink box touches the ring.
    const auto at = centre + direction * (innerRadius + extent);
    fillSnapped (g, path, at - ink.getCentre(), colour);
    return at;
}

void drawTextAt (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                 float x, float baselineY, juce::Justification justification, juce::Colour colour)
{
    // Alignment uses the font's string width, which is the advance box and not the ink box. There
    // is no pixel snapping here, unlike the ink-based helpers.
    const float width = font.getStringWidthFloat (text);
    float left = x;

    // The centred flag is tested before the right flag. Any other justification, including none,
    // leaves the text starting at x.
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        left = x - width * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        left = x - width;

    g.setColour (colour);
    g.fillPath (textPath (font, text), juce::AffineTransform::translation (left, baselineY));
}

void drawEngraved (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                   juce::Point<float> centre, juce::Colour ink, juce::Colour highlight)
{
    // The highlight is drawn first, 0.8 px lower, and the ink then covers most of it. After
    // fillSnapped rounds both offsets, the visible shift is a whole pixel: an offset of 5.3 draws
    // the ink at 5 and the highlight at 6 (from 6.1).
    drawInkCentred (g, font, text, centre.translated (0.0f, 0.8f), highlight);
    drawInkCentred (g, font, text, centre, ink);
}

void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float thickness)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    // Butt caps make the stroke end exactly at a and b. The miter setting has no effect on a
    // single segment.
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// The area is not intersected with the image bounds, so callers must keep it inside the image. The
// same number of random values is drawn for every row, so the output depends only on seed, area,
// base and amount.
void brushedMetal (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, float amount, int seed)
{
    juce::Random random (seed);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const int w = area.getWidth();
    // The streak buffer is 64 samples longer than the row, and pixels read from index 32 onward.
    // This skips the start of the walk, where it is still growing from zero.
    std::vector<float> streak (static_cast<size_t> (w) + 64);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // Each row: a row offset, long streaks along x, and a fine grain.
        const float rowOffset = (random.nextFloat() - 0.5f) * amount;
        float walk = 0.0f;

        for (auto& s : streak)
        {
            // A leaky random walk: each step keeps 93% of the previous value and adds up to
            // ±amount/4. Neighbouring pixels are therefore correlated, which draws long streaks
            // along x.
            walk = walk * 0.93f + (random.nextFloat() - 0.5f) * amount * 0.5f;
            s = walk;
        }

        for (int x = 0; x < w; ++x)
        {
            const float grain = (random.nextFloat() - 0.5f) * amount * 0.35f;
            // The brightness shift is the per-row offset (±amount/2), plus the streak value, plus
            // fine grain of ±0.175·amount.
            putShifted (data, area.getX() + x, y, base, rowOffset + streak[static_cast<size_t> (x) + 32] + grain);
        }
    }
}

// The lighting is a linear ramp over the rows, and the noise is an independent ±grain/2 per pixel.
// Like brushedMetal, this function does not clip the area to the image bounds.
void paintedFinish (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, float grain, float lift, int seed)
{
    juce::Random random (seed);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // With height - 1 as the divisor, t is 0 on the first row and 1 on the last. jmax keeps a
    // one-row area from dividing by zero.
    const float h = static_cast<float> (juce::jmax (1, area.getHeight() - 1));

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const float t = static_cast<float> (y - area.getY()) / h;
        // For example, with lift 20 and 11 rows: row 0 gets +10, row 5 gets 0 and row 10 gets -10.
        const float light = lift * (0.5f - t);

        for (int x = area.getX(); x < area.getRight(); ++x)
            putShifted (data, x, y, base, light + (random.nextFloat() - 0.5f) * grain);
    }
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, int seed)
{
    juce::Random random (seed);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // Unlike the other textures, the area is clipped to the image first, so an area that overlaps
    // the edge is allowed.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour (x, y);

            // Fully transparent pixels stay untouched and use no random value. The grain pattern
            // therefore depends on which pixels are covered.
            if (c.getAlpha() == 0)
                continue;

            const float a = c.getFloatAlpha();
            const float d = (random.nextFloat() - 0.5f) * amount;
            // The same brightness shift goes to all three channels, and the float alpha keeps the
            // pixel's own opacity.
            data.setPixelColour (x, y, juce::Colour (clampByte (c.getRed() + d), clampByte (c.getGreen() + d),
                                                     clampByte (c.getBlue() + d), a));
        }
}

namespace
{
// The two halves of a rounded rectangle's outline: the upper left (lit on a
// raised edge) and the lower right.
std::pair<juce::Path, juce::Path> bevelEdges (juce::Rectangle<float> area, float cornerRadius)
{
    // Inset by half a pixel so that 1 px strokes run along pixel centres inside the area. The
    // quadratic corners use the corner point as the control point. The top-right and bottom-left
    // corner arcs belong to neither half.
    const auto r = area.reduced (0.5f);
    juce::Path upperLeft, lowerRight;
    upperLeft.startNewSubPath (r.getBottomLeft().translated (0.0f, -cornerRadius));
    upperLeft.lineTo (r.getTopLeft().translated (0.0f, cornerRadius));
    upperLeft.quadraticTo (r.getTopLeft(), r.getTopLeft().translated (cornerRadius, 0.0f));
    upperLeft.lineTo (r.getTopRight().translated (-cornerRadius, 0.0f));
    lowerRight.startNewSubPath (r.getTopRight().translated (0.0f, cornerRadius));
    lowerRight.lineTo (r.getBottomRight().translated (0.0f, -cornerRadius));
    lowerRight.quadraticTo (r.getBottomRight(), r.getBottomRight().translated (-cornerRadius, 0.0f));
    lowerRight.lineTo (r.getBottomLeft().translated (cornerRadius, 0.0f));
    return { upperLeft, lowerRight };
}
} // namespace

void drawInset (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float strength)
{
    // Shadow falls on the top and left inner edges; light catches the lower rim.
    juce::Path outline;
    // Shadow pass: the outline is stroked 2 px wide and moved 0.8 px down-right. Clipped to the
    // inside, what remains lies mostly along the top and left inner edges.
    outline.addRoundedRectangle (area.reduced (0.5f), cornerRadius);

    // The save/restore pair keeps the clip to the shadow pass, so the rim strokes below are not
    // clipped.
    g.saveState();
    g.reduceClipRegion (outline);
    g.setColour (juce::Colours::black.withAlpha (0.55f * strength));
    g.strokePath (outline, juce::PathStrokeType (2.0f), juce::AffineTransform::translation (0.8f, 0.8f));
    g.restoreState();

    // Rim pass: the upper-left half is dark and the lower-right half is light. strength scales
    // every alpha, so a strength of 1 gives 0.55, 0.6 and 0.22.
    const auto [upperLeft, lowerRight] = bevelEdges (area, cornerRadius);
    g.setColour (juce::Colours::black.withAlpha (0.6f * strength));
    g.strokePath (upperLeft, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.22f * strength));
    g.strokePath (lowerRight, juce::PathStrokeType (1.0f));
}

// The reverse of drawInset's rim colours, with no inner shadow.
void drawRaised (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float strength)
{
    const auto [upperLeft, lowerRight] = bevelEdges (area, cornerRadius);
    g.setColour (juce::Colours::white.withAlpha (0.25f * strength));
    g.strokePath (upperLeft, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.55f * strength));
    g.strokePath (lowerRight, juce::PathStrokeType (1.0f));
}

void drawSoftShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float spread, float opacity)
{
    // Two layers per pixel of spread, and at least one. For example, a spread of 1.6 gives
    // ceil(3.2) = 4 layers, stroked 3.2, 2.4, 1.6 and 0.8 wide.
    const int layers = juce::jmax (1, static_cast<int> (std::ceil (spread * 2.0f)));
    const auto moved = juce::AffineTransform::translation (offset);

    for (int i = layers; i >= 1; --i)
    {
        const float width = spread * 2.0f * static_cast<float> (i) / static_cast<float> (layers);
        // Each layer has opacity/(layers + 1). Near the outline the narrow strokes overlap the
        // wide ones, so the shadow grows darker towards the shape.
        g.setColour (juce::Colours::black.withAlpha (opacity / static_cast<float> (layers + 1)));
        g.strokePath (shape, juce::PathStrokeType (width, juce::PathStrokeType::curved), moved);
    }

    // The shape itself is filled at full opacity, so callers must draw the object on top of its
    // shadow.
    g.setColour (juce::Colours::black.withAlpha (opacity));
    g.fillPath (shape, moved);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float diameter, float slotDegrees)
{
    const float r = diameter * 0.5f;
    const auto head = juce::Rectangle<float> (diameter, diameter).withCentre (centre);

    // Countersink shadow, then a domed steel head lit from the top left.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The countersink is a dark ellipse 0.8 px larger than the head, shifted down-right. The
    // gradient that follows is radial (last argument true), centred up-left of the head.
    g.fillEllipse (head.expanded (0.8f).translated (0.3f, 0.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dadc), centre.x - r * 0.6f, centre.y - r * 0.7f,
                                             juce::Colour (0xff55585c), centre.x + r * 0.7f, centre.y + r * 0.8f, true));
    g.fillEllipse (head);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (head.reduced (0.25f), 0.5f);

    const auto dir = juce::Point<float> (std::cos (juce::degreesToRadians (slotDegrees)),
                                         std::sin (juce::degreesToRadians (slotDegrees)));
    g.setColour (juce::Colour (0xff26282b));
    strokeLine (g, centre - dir * (r * 0.8f), centre + dir * (r * 0.8f), juce::jmax (0.9f, diameter * 0.16f));
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    strokeLine (g, centre - dir * (r * 0.8f) + juce::Point<float> (0.0f, 0.7f),
                centre + dir * (r * 0.8f) + juce::Point<float> (0.0f, 0.7f), 0.5f);
}

void drawNamePlate (juce::Image& image, juce::Rectangle<int> area, const juce::String& name,
                    const juce::String& subtitle, int seed)
{
    const auto plate = area.toFloat();
    {
        // The shadow goes onto the image in its own scope, so this Graphics is destroyed before
        // the face is composited.
        juce::Graphics g (image);
        juce::Path outline;
        outline.addRoundedRectangle (plate, 2.0f);
        drawSoftShadow (g, outline, { 0.6f, 1.2f }, 1.6f, 0.5f);
    }

    // The plate's brushed face, clipped to its rounded outline.
    juce::Image face (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    // The face starts transparent, becomes fully opaque through brushedMetal, and then gets a
    // vertical light-to-dark overlay.
    brushedMetal (face, face.getBounds(), juce::Colour (0xffc9cacb), 14.0f, seed);
    {
        juce::Graphics fg (face);
        fg.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.28f), 0.0f, 0.0f,
                                                  juce::Colours::black.withAlpha (0.18f), 0.0f, plate.getHeight(), false));
        fg.fillAll();
    }

    juce::Graphics g (image);
    juce::Path outline;
    outline.addRoundedRectangle (plate, 2.0f);
    g.saveState();
    // The clip gives the square face image the plate's rounded corners.
    g.reduceClipRegion (outline);
    g.drawImageAt (face, area.getX(), area.getY());
    g.restoreState();
    drawRaised (g, plate, 2.0f, 1.0f);

    // The screws sit 6 px in from each end, or at half the height on plates under 12 px tall.
    const float screwInset = juce::jmin (6.0f, plate.getHeight() * 0.5f);
    drawScrew (g, { plate.getX() + screwInset, plate.getCentreY() }, 4.2f, 30.0f);
    drawScrew (g, { plate.getRight() - screwInset, plate.getCentreY() }, 4.2f, 115.0f);

    const auto ink = juce::Colour (0xff1b1c1e);
    const auto shine = juce::Colours::white.withAlpha (0.55f);
    const bool twoLines = subtitle.isNotEmpty();
    const float nameCap = twoLines ? plate.getHeight() * 0.36f : plate.getHeight() * 0.42f;
    auto nameFont = Fonts::make (fonts().gothic, nameCap, 0.12f);

    // Shrink the name when it would reach the screws.
    const float room = plate.getWidth() - screwInset * 2.0f - 10.0f;
    const float width = textPath (nameFont, name).getBounds().getWidth();
    // Scales the cap height by room/width. Ink width grows roughly in proportion to font height,
    // so the name then about fits. For example, with room 80, width 100 and cap 9, the new cap is
    // 7.2.
    if (width > room)
        nameFont = Fonts::make (fonts().gothic, nameCap * room / width, 0.12f);

    // With a subtitle, the name sits 38% of the way down and the subtitle 77%. Without one, the
    // name is centred.
    const float nameY = twoLines ? plate.getY() + plate.getHeight() * 0.38f : plate.getCentreY();
    drawEngraved (g, nameFont, name, { plate.getCentreX(), nameY }, ink, shine);

    if (twoLines)
    {
        const float subCap = juce::jmax (3.6f, plate.getHeight() * 0.15f);
        auto subFont = Fonts::make (fonts().sansBold, subCap, 0.25f);
        const float subWidth = textPath (subFont, subtitle).getBounds().getWidth();
        // A subtitle that is too wide switches to the narrow bold face at the same cap height. It
        // is not shrunk further, so it may still be wider than the room.
        if (subWidth > room)
            subFont = Fonts::make (fonts().narrowBold, subCap, 0.12f);
        drawEngraved (g, subFont, subtitle, { plate.getCentreX(), plate.getY() + plate.getHeight() * 0.77f },
                      ink.withAlpha (0.85f), shine);
    }
}

void drawTapeStrip (juce::Image& image, juce::Rectangle<int> area, int seed)
{
    juce::Random random (seed);
    const auto r = area.toFloat();

    // Torn ends: a ragged edge of small random teeth on each side.
    juce::Path tape;
    // The outline runs clockwise: the top edge, then teeth down the right end every 2.5 px, then
    // the bottom edge, then teeth back up the left end. Each tooth is up to 3.5 px deep.
    const float top = r.getY(), bottom = r.getBottom();
    tape.startNewSubPath (r.getX() + 3.0f, top);
    tape.lineTo (r.getRight() - 3.0f, top + 0.3f);

    // The teeth draw random values before the creases do. Changing the strip height therefore
    // changes the whole crease pattern for the same seed.
    for (float y = top; y < bottom; y += 2.5f)
        tape.lineTo (r.getRight() - 3.5f + random.nextFloat() * 3.5f, juce::jmin (bottom, y + 1.25f));

    tape.lineTo (r.getRight() - 2.0f, bottom);
    tape.lineTo (r.getX() + 2.0f, bottom - 0.3f);

    for (float y = bottom; y > top; y -= 2.5f)
        tape.lineTo (r.getX() + random.nextFloat() * 3.5f, juce::jmax (top, y - 1.25f));

    tape.closeSubPath();

    {
        juce::Graphics g (image);
        g.saveState();
        // The clip is widened 4 px on each side but keeps the strip's top and bottom. The shadow
        // therefore shows only beyond the torn ends.
        g.reduceClipRegion (area.expanded (4, 0).withBottom (area.getBottom()));
        drawSoftShadow (g, tape, { 0.5f, 1.0f }, 1.2f, 0.45f);
        g.restoreState();

        // Paper: warm off-white, a little lighter in the middle, slightly glossy.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffeee6cf), top,
                                                           juce::Colour (0xffded3b6), bottom));
        g.fillPath (tape);
        // A second fill adds gloss that fades out over the top 45% of the strip.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.25f), top + 1.0f,
                                                           juce::Colours::white.withAlpha (0.0f), top + r.getHeight() * 0.45f));
        g.fillPath (tape);
    }

    // Crepe texture: faint creases of uneven width across the tape and a fine
    // grain, inside the tape only.
    juce::Image fibres (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics fg (fibres);
        fg.reduceClipRegion (tape);

        // The creases are spaced 1 to 4 px apart, lean by up to ±1.5 px, are 0.6 to 1.6 px wide,
        // and are light or dark at an alpha of at most 0.025.
        for (float x = r.getX(); x < r.getRight(); x += 1.0f + random.nextFloat() * 3.0f)
        {
            const float shade = (random.nextFloat() - 0.5f) * 0.05f;
            const float slant = (random.nextFloat() - 0.5f) * 3.0f;
            fg.setColour (shade > 0.0f ? juce::Colours::white.withAlpha (shade) : juce::Colours::black.withAlpha (-shade));
            strokeLine (fg, { x, top }, { x + slant, bottom }, 0.6f + random.nextFloat());
        }
    }

    juce::Graphics g (image);
    g.drawImageAt (fibres, 0, 0);
    // The grain uses its own seed so it does not repeat the random sequence of the teeth. It
    // touches every non-transparent pixel in the area, not only the tape.
    addGrain (image, area, 6.0f, seed + 1);

    g.setColour (juce::Colours::black.withAlpha (0.10f));
    // A faint outline is stroked last so that it sits above the grain.
    g.strokePath (tape, juce::PathStrokeType (0.6f));
}

// The pixels are read as PixelARGB, so the image is expected to be in ARGB format.
void makeOpaque (juce::Image& image)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Premultiplied pixels composited onto black are the same colour
            // channels with a full alpha.
            auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
            p->setAlpha (255);
        }
}

// Returns a converted copy; the source image is left unchanged.
juce::Image toRgb (const juce::Image& image)
{
    return image.convertedToFormat (juce::Image::RGB);
}
} // namespace zyp::art
