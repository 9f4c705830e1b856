// Writes every compiled-in picture, and each meter's pages composed from them
// as the pages and controls will draw them, into $ZYP_TEST_OUTPUT/artwork for
// review.

#include "NeedleLaw.h"
#include "PictureProbe.h"
#include "SignatureFont.h"
#include "TrimScale.h"

#include "dravik/DravikLayout.h"
#include "kelvo/KelvoLayout.h"
#include "ludra/LudraLayout.h"
#include "tarsen/TarsenLayout.h"

#include <gtest/gtest.h>

namespace
{
using namespace zyp;
using zyp::layout::Box;

// A failed decode is recorded as a non-fatal expectation, and the image is still returned so the
// page keeps being composed.
juce::Image picture (const char* data, int size)
{
    auto image = test::decode (data, size);
    EXPECT_TRUE (image.isValid());
    return image;
}

// Copies frame index of a vertically stacked strip and scales it into the box. It takes the full
// width and the rows from index * frameHeight. For example, index 2 with frameHeight 24 reads rows
// 48 to 71.
void frame (juce::Graphics& g, const juce::Image& strip, int index, int frameHeight, const Box& at)
{
    g.drawImage (strip, at.x, at.y, at.w, at.h, 0, index * frameHeight, strip.getWidth(), frameHeight);
}

// The box is the strip's width by frameHeight, so the frame is drawn at its natural size with no
// scaling.
void frameAt (juce::Graphics& g, const juce::Image& strip, int index, int frameHeight, int x, int y)
{
    frame (g, strip, index, frameHeight, { x, y, strip.getWidth(), frameHeight });
}

// The moving parts of a needle meter, drawn as the needle meters draw them.
struct NeedleLook
{
    // Chooses the PPM angle law and LED box instead of the VU ones. It also decides whether the
    // LED lies under or over the needles.
    bool ppm;
    juce::Colour needle, hold;
};

// Draws inside the meter box only. After setOrigin, the geometry's pivot and radii and the LED
// boxes are measured from the meter's top left corner.
void needles (juce::Graphics& g, const juce::Image& led, const Box& meter, const layout::NeedleGeometry& geometry,
              const NeedleLook& look, float level, float hold, int ledFrame)
{
    // Restores the clip and origin on return, so the caller's later drawing is back in page
    // coordinates.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (meter.x, meter.y, meter.w, meter.h);
    g.setOrigin (meter.x, meter.y);

    // The LED strips are three 20-row frames (60 / 20), which is why 20 is passed as the frame
    // height below.
    const auto ledBox = look.ppm ? layout::ppmMeterLed : layout::vuMeterLed;
    // The VU LED is drawn before the needles, so they pass over it. The PPM LED is drawn after
    // them, so it covers them. Moving either call changes which one shows.
    if (! look.ppm)
        frameAt (g, led, ledFrame, 20, ledBox.x, ledBox.y);

    // Converts a value to an angle with the meter's law, then strokes a segment about the pivot
    // from the inner to the outer radius. Butt ends make the stroke stop exactly at those radii.
    const auto line = [&] (float value, float inner, float outer, float thickness, juce::Colour colour) {
        const double a = look.ppm ? needle::ppmAngle (value) : needle::vuAngle (value);
        const auto p0 = needle::pointAt (geometry.pivotX, geometry.pivotY, a, inner);
        const auto p1 = needle::pointAt (geometry.pivotX, geometry.pivotY, a, outer);
        juce::Path p;
        p.startNewSubPath (static_cast<float> (p0.x), static_cast<float> (p0.y));
        p.lineTo (static_cast<float> (p1.x), static_cast<float> (p1.y));
        p.closeSubPath();
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    };

    // The 2.4-wide level needle is drawn first and the 2.8-wide hold line after it, so the hold
    // line lies on top where the two cross.
    line (level, geometry.needleInnerRadius, geometry.needleOuterRadius, 2.4f, look.needle);
    line (hold, geometry.holdInnerRadius, geometry.holdOuterRadius, 2.8f, look.hold);

    if (look.ppm)
        frameAt (g, led, ledFrame, 20, ledBox.x, ledBox.y);
}

// Where each front-page control sits. lrms is a pointer so that pages without that switch can pass
// nullptr and have it skipped.
struct FrontControls
{
    Box hold, trim, trimLabel, active, help, size, latency, signature;
    const Box* lrms;
};

void controls (juce::Graphics& g, const FrontControls& c, const juce::String& signature)
{
    if (c.lrms != nullptr)
        frame (g, picture (res::zypTARSEN_LRMS_png, res::zypTARSEN_LRMS_pngSize), 0, 24, { c.lrms->x, c.lrms->y, 87, 24 });

    // The boxes are built at 86 by 24 and 87 by 24, the widths and frame heights of these strips,
    // so both switches are drawn unscaled. The hold frame comes from knob::holdFrame (2).
    frame (g, picture (res::zypTARSEN_Hold_png, res::zypTARSEN_Hold_pngSize), knob::holdFrame (2), 24, { c.hold.x, c.hold.y, 86, 24 });
    // Frame 1 of the two 14-row frames, scaled into the layout's active box.
    frame (g, picture (res::trim_active_png, res::trim_active_pngSize), 1, 14, c.active);
    frameAt (g, picture (res::znak_png, res::znak_pngSize), 0, 11, c.help.x, c.help.y);
    frameAt (g, picture (res::plus_png, res::plus_pngSize), 0, 11, c.size.x, c.size.y);

    const auto handle = picture (res::SliderHandle_png, res::SliderHandle_pngSize);
    // The thumb's top is offset within the trim box by trim::thumbTop of the position that
    // art::trimSliderPosition gives for 0.0, which matches the 0 dB label drawn below.
    frameAt (g, handle, 0, trim::thumbHeight, c.trim.x, c.trim.y + trim::thumbTop (art::trimSliderPosition (c.trim, 0.0)));

    g.setColour (juce::Colour (170, 170, 170));
    g.setFont (10.0f);
    g.drawText ("0 dB", c.trimLabel.x, c.trimLabel.y, c.trimLabel.w, c.trimLabel.h, juce::Justification::centred);

    // The latency control is drawn in layers: frame 0 underneath, then the three digits, then
    // frames 1 and 2 over them. Drawing the digits after the last frame would put them on top of
    // it.
    const auto latency = picture (res::kontrolka_latencji_png, res::kontrolka_latencji_pngSize);
    frameAt (g, latency, 0, 40, c.latency.x, c.latency.y);
    g.setColour (juce::Colours::black);
    g.setFont (13.0f);
    const char* digits[] = { "0", "2", "5" };
    for (int i = 0; i < 3; ++i)
        g.drawFittedText (digits[i], c.latency.x + 17 + 7 * i, c.latency.y + 15, 6, 12, juce::Justification::centred, 1, 0.7f);
    frameAt (g, latency, 1, 40, c.latency.x, c.latency.y);
    frameAt (g, latency, 2, 40, c.latency.x, c.latency.y);

    g.setFont (signatureFont());
    // The signature is drawn in a dark blue at alpha 205 of 255, so the face shows through a
    // little.
    g.setColour (juce::Colour (4, 45, 85).withAlpha (static_cast<juce::uint8> (205)));
    g.drawFittedText (signature, c.signature.x, c.signature.y, c.signature.w, c.signature.h, juce::Justification::centred, 1, 0.7f);
}

// Draws each text fitted on one line in its box, in a grey whose brightness is set to 0.8.
void settingTexts (juce::Graphics& g, float fontHeight, juce::Justification justification,
                   std::initializer_list<std::pair<Box, const char*>> texts)
{
    g.setColour (juce::Colour (178, 177, 177).withBrightness (0.8f));
    g.setFont (fontHeight);
    for (const auto& [box, text] : texts)
        g.drawFittedText (text, box.x, box.y, box.w, box.h, justification, 1, 0.7f);
}

// Knobs at the frames their looks show for the given values.
void knobs (juce::Graphics& g, std::initializer_list<std::pair<int, Box>> framesAndPlaces)
{
    // Every knob uses frames of the same backKnob strip. Entries equal to knob::none are left
    // undrawn, so the page's own art shows there.
    const auto strip = picture (res::backKnob_png, res::backKnob_pngSize);
    for (const auto& [index, at] : framesAndPlaces)
        if (index != knob::none)
            frame (g, strip, index, knob::frameHeight, at);
}

// Draws on a copy of the decoded page. The faces, needles and controls are then laid over it in
// that order.
juce::Image tarsenFrontPage()
{
    namespace tl = tarsen::layout;
    auto page = picture (res::zypTARSEN_LR_png, res::zypTARSEN_LR_pngSize).createCopy();
    juce::Graphics g (page);
    const auto faces = picture (res::png01003_png, res::png01003_pngSize);
    // Both faces show frame 2 of png01003, whose 610 rows hold five 122-row faces.
    frame (g, faces, 2, layout::faceHeight, tl::leftFace);
    frame (g, faces, 2, layout::faceHeight, tl::rightFace);
    const auto led = picture (res::vuLED_png, res::vuLED_pngSize);
    const NeedleLook look { false, juce::Colours::black, juce::Colour (220, 0, 0) };
    // The two meters show different states: left at 0.71 with hold 1.0 and LED frame 0, right at
    // 1.0 with hold 1.26 and LED frame 2.
    needles (g, led, tl::leftMeter, tl::needle, look, 0.71f, 1.0f, 0);
    needles (g, led, tl::rightMeter, tl::needle, look, 1.0f, 1.26f, 2);
    // The braces fill FrontControls in field order: hold, trim, trimLabel, active, help, size,
    // latency, signature, then lrms. Reordering the layout names here would misplace controls
    // without any error.
    controls (g, { tl::holdSwitch, tl::trimSlider, tl::trimLabel, tl::activeSwitch, tl::helpButton, tl::sizeButton, tl::latencyControl,
                   tl::signatureBox, &tl::lrmsSwitch },
              "Lead Vocal - Take 3");
    return page;
}

// The back page has no needles. It shows knobs at frames chosen by the knob helpers for sample
// settings, the three switches, and the setting texts beneath them.
juce::Image tarsenBackPage()
{
    namespace tl = tarsen::layout;
    auto page = picture (res::bmp01002_png, res::bmp01002_pngSize).createCopy();
    juce::Graphics g (page);
    knobs (g, { { knob::backLitFrame (2), tl::backlightKnob },
                { knob::uniFrame (10, 20), tl::integrationKnob },
                { knob::refFrame (6), tl::referenceKnob },
                { knob::uniFrame (10, 20), tl::holdTimeKnob },
                { knob::refLedFrame (1.0f), tl::overReferenceKnob },
                { knob::overLedFrame (static_cast<float> (2.0 / 9.0)), tl::overCountKnob } });
    frame (g, picture (res::tarsenAB_png, res::tarsenAB_pngSize), 0, 41, tl::typeSwitch);
    // The box takes the layout's position with the strip's 70 by 41 frame size, so the switch is
    // drawn unscaled.
    frame (g, picture (res::tarsenmidatten_png, res::tarsenmidatten_pngSize), knob::midAttenFrame (1), 41, { tl::midAttenSwitch.x, tl::midAttenSwitch.y, 70, 41 });
    // Frame 0 of the two 97-row oversampling frames; the Dravik back page shows frame 1.
    frame (g, picture (res::tarsenOVER_png, res::tarsenOVER_pngSize), 0, 97, tl::overSamplingSwitch);
    settingTexts (g, 10.0f, juce::Justification::centredBottom,
                  { { tl::versionText, "v.2.1.0" }, { tl::referenceText, "-18.0dBFS" }, { tl::integrationText, "300ms" }, { tl::holdTimeText, "1.00s" } });
    return page;
}

juce::Image dravikFrontPage()
{
    namespace dl = dravik::layout;
    auto page = picture (res::zypDRAVIK_LR_png, res::zypDRAVIK_LR_pngSize).createCopy();
    juce::Graphics g (page);
    const auto led = picture (res::ppmLED_png, res::ppmLED_pngSize);
    // The PPM look has a light needle and a red hold line, and its LED is drawn over the needles.
    const NeedleLook look { true, juce::Colour (229, 218, 202), juce::Colour (255, 0, 0) };
    needles (g, led, dl::leftMeter, dl::leftNeedle, look, 0.63f, 1.0f, 0);
    needles (g, led, dl::rightMeter, dl::rightNeedle, look, 1.0f, 2.51f, 2);
    controls (g, { dl::holdSwitch, dl::trimSlider, dl::trimLabel, dl::activeSwitch, dl::helpButton, dl::sizeButton, dl::latencyControl,
                   dl::signatureBox, &dl::lrmsSwitch },
              "Drum Bus (Room)");
    return page;
}

juce::Image dravikBackPage()
{
    namespace dl = dravik::layout;
    // Same order as the Tarsen back page, with a return knob and return text added and no type
    // switch.
    auto page = picture (res::ZYPdravikRear_png, res::ZYPdravikRear_pngSize).createCopy();
    juce::Graphics g (page);
    knobs (g, { { knob::refFrame (12), dl::referenceKnob },
                { knob::uniFrame (10, 20), dl::integrationKnob },
                { knob::uniFrame (10, 20), dl::holdTimeKnob },
                { knob::uniFrame (13, 20), dl::returnKnob },
                { knob::refLedFrame (1.0f), dl::overReferenceKnob },
                { knob::overLedFrame (static_cast<float> (2.0 / 9.0)), dl::overCountKnob } });
    // Dravik's mid attenuation switch uses the RGB midatten strip, whose frames are 67 rows tall,
    // rather than the 41-row Tarsen one.
    frame (g, picture (res::midatten_png, res::midatten_pngSize), knob::midAttenFrame (1), 67, dl::midAttenSwitch);
    frame (g, picture (res::tarsenOVER_png, res::tarsenOVER_pngSize), 1, 97, dl::overSamplingSwitch);
    settingTexts (g, 10.0f, juce::Justification::centredBottom,
                  { { dl::versionText, "v.2.1.0" }, { dl::referenceText, "-12.0dBFS" }, { dl::integrationText, "10.0ms" },
                    { dl::returnText, "2.00s" }, { dl::holdTimeText, "1.00s" } });
    return page;
}

// A single face from frame 0 of png01003, one meter with LED frame 1, and no L/R–M/S switch.
juce::Image kelvoFrontPage()
{
    namespace kl = kelvo::layout;
    auto page = picture (res::tarsenmono2_png, res::tarsenmono2_pngSize).createCopy();
    juce::Graphics g (page);
    frame (g, picture (res::png01003_png, res::png01003_pngSize), 0, layout::faceHeight, kl::face);
    needles (g, picture (res::vuLED_png, res::vuLED_pngSize), kl::meter, kl::needle, { false, juce::Colours::black, juce::Colour (220, 0, 0) },
             0.5f, 0.9f, 1);
    controls (g, { kl::holdSwitch, kl::trimSlider, kl::trimLabel, kl::activeSwitch, kl::helpButton, kl::sizeButton, kl::latencyControl,
                   kl::signatureBox, nullptr },
              "Bass DI");
    return page;
}

// The version line uses 10-point bottom-centred text like the full back pages. Every other setting
// is drawn at 8 points, centred in its box.
juce::Image compactBackPage (const char* data, int size, std::initializer_list<std::pair<Box, const char*>> texts, const Box& version)
{
    auto page = picture (data, size).createCopy();
    juce::Graphics g (page);
    settingTexts (g, 10.0f, juce::Justification::centredBottom, { { version, "v.2.1.0" } });
    settingTexts (g, 8.0f, juce::Justification::centred, texts);
    return page;
}

// No face strip is drawn: needles and the PPM LED go straight onto the page picture.
juce::Image ludraFrontPage()
{
    namespace ll = ludra::layout;
    auto page = picture (res::dravikmono2_png, res::dravikmono2_pngSize).createCopy();
    juce::Graphics g (page);
    needles (g, picture (res::ppmLED_png, res::ppmLED_pngSize), ll::meter, ll::needle, { true, juce::Colour (229, 218, 202), juce::Colour (255, 0, 0) },
             1.6f, 2.2f, 0);
    controls (g, { ll::holdSwitch, ll::trimSlider, ll::trimLabel, ll::activeSwitch, ll::helpButton, ll::sizeButton, ll::latencyControl,
                   ll::signatureBox, nullptr },
              "Mix Bus");
    return page;
}

TEST (Preview, WritesEveryPictureAndTheComposedPages)
{
    // Resolves to ZYP_TEST_OUTPUT/artwork when that variable is set, or to a folder under the
    // temporary directory otherwise.
    const auto dir = test::outputDirectory ("artwork");

// Unlike the table in the pictures test, this macro stores the size by value.
#define ZYP_PREVIEW(name) { #name, zyp::res::name##_png, zyp::res::name##_pngSize }
    const struct
    {
        const char* name;
        const char* data;
        int size;
    } pictures[] = {
        ZYP_PREVIEW (backKnob), ZYP_PREVIEW (kontrolka_latencji), ZYP_PREVIEW (marker), ZYP_PREVIEW (minus), ZYP_PREVIEW (plus),
        ZYP_PREVIEW (znak), ZYP_PREVIEW (zypTARSEN_Hold), ZYP_PREVIEW (SliderHandle), ZYP_PREVIEW (trim_active),
        ZYP_PREVIEW (tarsenOVER), ZYP_PREVIEW (zypTARSEN_LRMS), ZYP_PREVIEW (png01003), ZYP_PREVIEW (vuLED), ZYP_PREVIEW (ppmLED),
        ZYP_PREVIEW (zypTARSEN_LR), ZYP_PREVIEW (zypTARSEN_MS), ZYP_PREVIEW (bmp01002), ZYP_PREVIEW (tarsenAB),
        ZYP_PREVIEW (tarsenmidatten), ZYP_PREVIEW (zypDRAVIK_LR), ZYP_PREVIEW (zypDRAVIK_MS), ZYP_PREVIEW (ZYPdravikRear),
        ZYP_PREVIEW (midatten), ZYP_PREVIEW (tarsenmono2), ZYP_PREVIEW (tarsenmonoback), ZYP_PREVIEW (dravikmono2),
        ZYP_PREVIEW (dravikmonoback),
    };
#undef ZYP_PREVIEW

    // Each picture is decoded and written again as PNG under its own name. A failed decode is also
    // reported by picture.
    for (const auto& p : pictures)
        EXPECT_TRUE (test::writePng (picture (p.data, p.size), dir.getChildFile (juce::String (p.name) + ".png"))) << p.name;

    namespace kl = kelvo::layout;
    namespace ll = ludra::layout;
    // All pages are composed here before any file is written.
    const std::pair<const char*, juce::Image> pages[] = {
        { "page-tarsen-front", tarsenFrontPage() },
        { "page-tarsen-back", tarsenBackPage() },
        { "page-dravik-front", dravikFrontPage() },
        { "page-dravik-back", dravikBackPage() },
        { "page-kelvo-front", kelvoFrontPage() },
        { "page-kelvo-back", compactBackPage (res::tarsenmonoback_png, res::tarsenmonoback_pngSize,
                                              { { kl::referenceText, "-18.0dBFS" }, { kl::integrationText, "300ms" }, { kl::holdTimeText, "1.00s" },
                                                { kl::typeText, " A " }, { kl::overReferenceText, "0dBFS" }, { kl::overCountText, "3" },
                                                { kl::overSamplingText, "Off" } },
                                              kl::versionText) },
        { "page-ludra-front", ludraFrontPage() },
        { "page-ludra-back", compactBackPage (res::dravikmonoback_png, res::dravikmonoback_pngSize,
                                              { { ll::referenceText, "-12.0dBFS" }, { ll::integrationText, "10.0ms" }, { ll::holdTimeText, "1.00s" },
                                                { ll::returnText, "2.00s" }, { ll::overReferenceText, "0dBFS" }, { ll::overCountText, "3" },
                                                { ll::overSamplingText, "Off" } },
                                              ll::versionText) },
    };

    // Every code of the signature typeface, 32 to a row.
    juce::Image glyphs (juce::Image::ARGB, 32 * 34 + 8, 8 * 46 + 8, true);
    {
        juce::Graphics g (glyphs);
        g.fillAll (juce::Colour (0xffe8dfc6));
        g.setFont (signatureFont());
        for (int code = 1; code <= 0xff; ++code)
        {
            // Cells are 34 by 46 with a 4-pixel margin; code 0 is skipped, so the first cell stays
            // empty. For example, code 65 lands in column 1, row 2, at x = 4 + 34 = 38 and y = 4 +
            // 92 = 96.
            const int x = 4 + (code % 32) * 34, y = 4 + (code / 32) * 46;
            g.setColour (juce::Colours::black.withAlpha (0.15f));
            g.drawRect (x, y, 34, 46);
            g.setColour (juce::Colour (4, 45, 85));
            g.drawText (juce::String::charToString (static_cast<juce::juce_wchar> (code)), x, y, 34, 46, juce::Justification::centred, false);
        }
    }
    EXPECT_TRUE (test::writePng (glyphs, dir.getChildFile ("typeface-glyphs.png")));

    for (const auto& [name, image] : pages)
    {
        const auto file = dir.getChildFile (juce::String (name) + ".png");
        EXPECT_TRUE (test::writePng (image, file)) << name;
        // A written page of 1000 bytes or less is taken as a failed or empty write.
        EXPECT_GT (file.getSize(), 1000) << name;
    }
}
} // namespace
