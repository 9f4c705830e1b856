#pragma once

// Drawing toolkit of the artwork generator: fonts loaded from the Debian font
// packages, text placed by its ink, and the materials the meters are made of
// (brushed and painted panels, insets, screws, name plates, tape).

#include <juce_graphics/juce_graphics.h>

namespace zyp::art
{
// The typefaces the pictures are lettered with, read from the font files of
// the Debian packages fonts-urw-base35 and fonts-dejavu-core.
struct Fonts
{
    juce::Typeface::Ptr sans, sansBold, narrow, narrowBold, gothic, serifBold;

    // Loads every font file; reports the missing ones and returns false.
    bool load();

    static juce::Font make (const juce::Typeface::Ptr& typeface, float height, float tracking = 0.0f);
};

const Fonts& fonts();

// Text as an outline whose baseline starts at (0, 0).
juce::Path textPath (const juce::Font& font, const juce::String& text);

// Fills a text so that the centre of its ink lies on the given point, its
// baseline and origin moved to the nearest whole pixel so that small print
// stays crisp.
void drawInkCentred (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                     juce::Point<float> centre, juce::Colour colour);

// Fills a text so that its ink's centre lies at the given distance beyond a
// ring: the point on the ray from the centre where the ink box just touches
// the circle of radius innerRadius (whole pixels as above). Returns the
// intended ink centre.
juce::Point<float> drawInkOnRay (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                                 juce::Point<float> centre, juce::Point<float> direction,
                                 float innerRadius, juce::Colour colour);

// Fills a text with its baseline at y and its advance box aligned left,
// centred or right at x (as juce::Justification's horizontal flags).
void drawTextAt (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                 float x, float baselineY, juce::Justification justification, juce::Colour colour);

// Text engraved into a surface: the text with a faint highlight one pixel below.
void drawEngraved (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                   juce::Point<float> centre, juce::Colour ink, juce::Colour highlight);

// A straight line stroked with butt ends.
void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float thickness);

// Per-pixel surface textures, deterministic for a seed.
// Brushed metal: horizontal streaks of +-amount brightness around the base colour.
void brushedMetal (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, float amount, int seed);
// Painted or anodised finish: fine grain of +-amount around the base colour,
// with a light falling from the top (lift at the top edge, darker at the bottom).
void paintedFinish (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, float grain, float lift, int seed);
// Adds +-amount of fine grain to the pixels inside the area (keeps alpha).
void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, int seed);

// A recess: dark edge at the top left, light edge at the bottom right.
void drawInset (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float strength);
// A raised edge: light at the top left, dark at the bottom right.
void drawRaised (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float strength);

// A soft shadow under a shape (layered, growing, fading outlines).
void drawSoftShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float spread, float opacity);

// A slotted screw head of the given diameter, slot turned by the angle (degrees).
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float diameter, float slotDegrees);

// A brushed aluminium name plate with the name engraved and two screws.
void drawNamePlate (juce::Image& image, juce::Rectangle<int> area, const juce::String& name,
                    const juce::String& subtitle, int seed);

// A strip of light paper tape with torn ends inside the area.
void drawTapeStrip (juce::Image& image, juce::Rectangle<int> area, int seed);

// Flattens an image onto an opaque colour type (keeps ARGB storage but sets
// every alpha to 255 by compositing onto black); used for opaque pictures.
void makeOpaque (juce::Image& image);

// Copies an image into a new one of RGB pixel format (no alpha channel).
juce::Image toRgb (const juce::Image& image);
} // namespace zyp::art
