// The printed scales are measurements: every mark must stand where the
// product puts the needle, the knob pointer or the trim fader for its value.
// Positions come from the needle law, the knob frame rules and JUCE's own
// slider layout, with the pages' geometry; the pixels are the committed ones.

#include "FaceScale.h"
#include "NeedleLaw.h"
#include "PictureProbe.h"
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

constexpr double markTolerance = 0.35; // pixels across the needle
// Every pixel counts as ink by its contrast; the face around a mark is taken
// off as the profile's floor.
constexpr float faceInkThreshold = 255.0f;
constexpr float ppmInkThreshold = 0.0f;

// A needle meter's pivot in the coordinates of a picture whose origin lies at
// pictureOrigin on the page (the needle law adds the half pixel).
struct Pivot
{
    float x, y;
};

Pivot pivotIn (const layout::NeedleGeometry& needle, const Box& meter, int originX, int originY)
{
    return { static_cast<float> (meter.x - originX) + needle.pivotX, static_cast<float> (meter.y - originY) + needle.pivotY };
}

needle::Point centreOf (Pivot p)
{
    return needle::pointAt (p.x, p.y, 0.0, 0.0);
}

void expectMarkUnderNeedle (const juce::Image& image, Pivot pivot, double angle, double inner, double outer,
                            test::Print print, const std::string& what)
{
    const auto c = centreOf (pivot);
    const auto reading = test::readMark (image, c.x, c.y, angle, inner, outer, 2.0, print,
                                         print == test::Print::darkOnLight ? faceInkThreshold : ppmInkThreshold);
    EXPECT_GT (reading.inkOnLine, 40.0) << what << ": no mark on the needle's line";
    EXPECT_NEAR (0.0, reading.offset, markTolerance) << what;
}

// VU face ------------------------------------------------------------------------

TEST (VuFace, EveryMarkOfEveryBacklightFrameStandsUnderItsNeedle)
{
    namespace tl = tarsen::layout;
    const auto strip = test::decode (res::png01003_png, res::png01003_pngSize);
    ASSERT_TRUE (strip.isValid());

    // The page draws the face at the meter's origin; Kelvo places it alike.
    const auto pivot = pivotIn (tl::needle, tl::leftMeter, tl::leftFace.x, tl::leftFace.y);
    const auto compact = pivotIn (kelvo::layout::needle, kelvo::layout::meter, kelvo::layout::face.x, kelvo::layout::face.y);
    ASSERT_EQ (pivot.x, compact.x);
    ASSERT_EQ (pivot.y, compact.y);

    for (int frame = 0; frame < 5; ++frame)
    {
        const auto face = strip.getClippedImage ({ 0, frame * layout::faceHeight, layout::faceWidth, layout::faceHeight });
        const auto where = "backlight frame " + std::to_string (frame);

        for (const auto& mark : art::vuScale::decibelMarks())
            expectMarkUnderNeedle (face, pivot, needle::vuAngle (mark.value), art::vuScale::decibelProbeInner,
                                   art::vuScale::decibelProbeOuter, test::Print::darkOnLight,
                                   where + ", VU mark " + mark.text + " at " + std::to_string (mark.value));

        for (int percent = 0; percent <= 100; percent += art::vuScale::percentStep)
            expectMarkUnderNeedle (face, pivot, needle::vuAngle (static_cast<float> (percent) / 100.0f), art::vuScale::percentProbeInner,
                                   art::vuScale::percentProbeOuter, test::Print::darkOnLight, where + ", " + std::to_string (percent) + " %");
    }
}

TEST (VuFace, ZeroVuNeedleCrossesTheZeroMarkAndMissesItsNeighbours)
{
    // The needle as the meter draws it at 0 VU covers the 0 mark; a needle a
    // tenth of a decibel away already leaves the mark's centre.
    const auto face = test::decode (res::png01003_png, res::png01003_pngSize).getClippedImage ({ 0, 2 * 122, 250, 122 });
    const auto pivot = pivotIn (tarsen::layout::needle, tarsen::layout::leftMeter, tarsen::layout::leftFace.x, tarsen::layout::leftFace.y);
    const auto c = centreOf (pivot);

    const auto atZero = test::readMark (face, c.x, c.y, needle::vuAngle (1.0f), art::vuScale::decibelProbeInner,
                                        art::vuScale::decibelProbeOuter, 2.0, test::Print::darkOnLight, faceInkThreshold);
    const auto aside = test::readMark (face, c.x, c.y, needle::vuAngle (std::pow (10.0f, 0.1f / 20.0f)),
                                       art::vuScale::decibelProbeInner, art::vuScale::decibelProbeOuter, 2.0,
                                       test::Print::darkOnLight, faceInkThreshold);
    EXPECT_NEAR (0.0, atZero.offset, markTolerance);
    EXPECT_GT (std::abs (aside.offset), 0.8);
}

// PPM faces -----------------------------------------------------------------------

struct PpmFaceCase
{
    const char* name;
    const char* data;
    const int* size;
    layout::NeedleGeometry needle;
    Box meter;
};

const PpmFaceCase ppmFaces[] = {
    { "Dravik LR, left", res::zypDRAVIK_LR_png, &res::zypDRAVIK_LR_pngSize, dravik::layout::leftNeedle, dravik::layout::leftMeter },
    { "Dravik LR, right", res::zypDRAVIK_LR_png, &res::zypDRAVIK_LR_pngSize, dravik::layout::rightNeedle, dravik::layout::rightMeter },
    { "Dravik MS, left", res::zypDRAVIK_MS_png, &res::zypDRAVIK_MS_pngSize, dravik::layout::leftNeedle, dravik::layout::leftMeter },
    { "Dravik MS, right", res::zypDRAVIK_MS_png, &res::zypDRAVIK_MS_pngSize, dravik::layout::rightNeedle, dravik::layout::rightMeter },
    { "Ludra", res::dravikmono2_png, &res::dravikmono2_pngSize, ludra::layout::needle, ludra::layout::meter },
};

TEST (PpmFace, MarksOneToSevenAndTheDecibelStepsStandUnderTheirNeedles)
{
    for (const auto& c : ppmFaces)
    {
        const auto page = test::decode (c.data, *c.size);
        ASSERT_TRUE (page.isValid()) << c.name;
        const auto pivot = pivotIn (c.needle, c.meter, 0, 0);

        for (int mark = art::ppmScale::firstMark; mark <= art::ppmScale::lastMark; ++mark)
            expectMarkUnderNeedle (page, pivot, needle::ppmAngle (art::ppmScale::markValue (mark)), art::ppmScale::probeInner,
                                   art::ppmScale::probeOuter, test::Print::lightOnDark,
                                   std::string (c.name) + ", mark " + std::to_string (mark));

        for (int dB = -12; dB <= 12; dB += 2)
            expectMarkUnderNeedle (page, pivot, needle::ppmAngle (art::ppmScale::decibelValue (static_cast<float> (dB))),
                                   art::ppmScale::minorTickInner + 1.0, art::ppmScale::probeOuter, test::Print::lightOnDark,
                                   std::string (c.name) + ", " + std::to_string (dB) + " dB");
    }
}

TEST (PpmFace, NumeralFourAndTestSitUnderTheReferenceNeedle)
{
    // The numeral's ink, and the TEST legend below it, are centred on the
    // needle that stands at the reference level (1.0).
    for (const auto& c : ppmFaces)
    {
        const auto page = test::decode (c.data, *c.size);
        const auto centre = centreOf (pivotIn (c.needle, c.meter, 0, 0));
        const double a = needle::ppmAngle (1.0f);
        const double dx = std::cos (a), dy = -std::sin (a);

        for (const double start : { art::ppmScale::numeralRadius + 0.5, art::ppmScale::numeralRadius - 13.0 })
        {
            const auto blob = test::blobOnRay (page, centre.x + dx * start, centre.y + dy * start, -dx, -dy, 0.0, 12.0,
                                               test::Print::lightOnDark, 120.0f, 40.0f, 0.0);
            ASSERT_TRUE (blob.has_value()) << c.name << ", legend inside radius " << start;
            const double bx = blob->toDouble().getCentreX() - centre.x, by = blob->toDouble().getCentreY() - centre.y;
            EXPECT_NEAR (0.0, bx * dy - by * dx, 1.0) << c.name << ", legend inside radius " << start;
        }
    }
}

// Knob scales ----------------------------------------------------------------------

struct KnobLabelCase
{
    const char* what;
    const char* data;
    const int* size;
    Box knob;
    int frame; // the frame the knob's look shows for the labelled value
};

// The proportional position a slider from 0 to maximum hands its look.
float proportion (double value, double maximum)
{
    return static_cast<float> (value / maximum);
}

std::vector<KnobLabelCase> knobLabelCases()
{
    namespace tl = tarsen::layout;
    namespace dl = dravik::layout;
    const auto* tb = res::bmp01002_png;
    const auto* ts = &res::bmp01002_pngSize;
    const auto* db = res::ZYPdravikRear_png;
    const auto* ds = &res::ZYPdravikRear_pngSize;
    std::vector<KnobLabelCase> cases;

    // REFERENCE -24 ... 0 dBFS: knob values 0 ... 24, both back pages.
    for (int v = 0; v <= 24; v += 6)
    {
        cases.push_back ({ "Tarsen reference", tb, ts, tl::referenceKnob, knob::refFrame (v) });
        cases.push_back ({ "Dravik reference", db, ds, dl::referenceKnob, knob::refFrame (v) });
    }

    // INTEGRATION 75, 150, 300 (the default, 10), 600, 1k2 ms: values 2 ... 18.
    for (int v : { 2, 6, 10, 14, 18 })
        cases.push_back ({ "Tarsen integration", tb, ts, tl::integrationKnob, knob::uniFrame (v, 20) });

    // INTEGRATION 0, 10, 25, 40, 70, 100 ms on the PPM.
    for (int v : { 0, 10, 14, 16, 18, 20 })
        cases.push_back ({ "Dravik integration", db, ds, dl::integrationKnob, knob::uniFrame (v, 20) });

    // HOLD and FALL-BACK 0.1, 0.25, 1, 4, 10 s: values 0, 4, 10, 16, 20.
    for (int v : { 0, 4, 10, 16, 20 })
    {
        cases.push_back ({ "Tarsen hold", tb, ts, tl::holdTimeKnob, knob::uniFrame (v, 20) });
        cases.push_back ({ "Dravik hold", db, ds, dl::holdTimeKnob, knob::uniFrame (v, 20) });
        cases.push_back ({ "Dravik fall-back", db, ds, dl::returnKnob, knob::uniFrame (v, 20) });
    }

    // BACKLIT: WARM at 0, COLD at 4.
    cases.push_back ({ "Tarsen backlight warm", tb, ts, tl::backlightKnob, knob::backLitFrame (0) });
    cases.push_back ({ "Tarsen backlight cold", tb, ts, tl::backlightKnob, knob::backLitFrame (4) });

    // LED REF, four steps; OVERs 1 ... 10.
    for (int v = 0; v <= 3; ++v)
    {
        cases.push_back ({ "Tarsen LED reference", tb, ts, tl::overReferenceKnob, knob::refLedFrame (proportion (v, 3)) });
        cases.push_back ({ "Dravik LED reference", db, ds, dl::overReferenceKnob, knob::refLedFrame (proportion (v, 3)) });
    }

    for (int v = 0; v <= 9; ++v)
    {
        cases.push_back ({ "Tarsen overs", tb, ts, tl::overCountKnob, knob::overLedFrame (proportion (v, 9)) });
        cases.push_back ({ "Dravik overs", db, ds, dl::overCountKnob, knob::overLedFrame (proportion (v, 9)) });
    }

    return cases;
}

TEST (KnobScale, EveryLabelSitsOnThePointerOfItsFrame)
{
    // Labels are printed on whole pixels; one frame further the pointer is
    // 5.4 degrees away, well over two pixels at the labels' distance.
    constexpr double labelTolerance = 1.25;
    constexpr double tickZone = 21.8; // the ticks end inside this radius; labels lie beyond

    for (const auto& c : knobLabelCases())
    {
        const auto page = test::decode (c.data, *c.size);
        ASSERT_TRUE (page.isValid());
        ASSERT_NE (knob::none, c.frame) << c.what;

        const double cx = c.knob.x + knob::axisX, cy = c.knob.y + knob::axisY;
        const auto d = knob::pointerDirection (c.frame);
        const auto blob = test::blobOnRay (page, cx, cy, d.x, d.y, tickZone, 45.0, test::Print::lightOnDark, 120.0f, 25.0f, tickZone);
        ASSERT_TRUE (blob.has_value()) << c.what << ", frame " << c.frame << ": no label on the pointer's ray";

        const double bx = blob->toDouble().getCentreX() - cx, by = blob->toDouble().getCentreY() - cy;
        EXPECT_NEAR (0.0, bx * d.y - by * d.x, labelTolerance) << c.what << ", frame " << c.frame;
        EXPECT_GT (bx * d.x + by * d.y, 0.0) << c.what << ", frame " << c.frame;
    }
}

TEST (KnobScale, IntegrationDefaultPointsAtThe300Label)
{
    // The integration knob's default value (10 of 20) shows frame 25, straight
    // up, and the "300" label is centred above the knob's axis.
    namespace tl = tarsen::layout;
    ASSERT_EQ (25, knob::uniFrame (10.0, 20.0));
    const auto page = test::decode (res::bmp01002_png, res::bmp01002_pngSize);
    const double cx = tl::integrationKnob.x + knob::axisX, cy = tl::integrationKnob.y + knob::axisY;
    const auto blob = test::blobOnRay (page, cx, cy, 0.0, -1.0, 21.8, 40.0, test::Print::lightOnDark, 120.0f, 25.0f, 21.8);
    ASSERT_TRUE (blob.has_value());
    EXPECT_NEAR (cx, blob->toDouble().getCentreX(), 0.75);
    EXPECT_GT (blob->getWidth(), 6) << "three digits";
}

// Trim scale ---------------------------------------------------------------------

struct FrontCase
{
    const char* name;
    const char* data;
    const int* size;
    Box trim;
    Box signature;
    layout::FlipArea flip;
};

const FrontCase fronts[] = {
    { "Tarsen LR", res::zypTARSEN_LR_png, &res::zypTARSEN_LR_pngSize, tarsen::layout::trimSlider, tarsen::layout::signatureBox, tarsen::layout::flipArea },
    { "Tarsen MS", res::zypTARSEN_MS_png, &res::zypTARSEN_MS_pngSize, tarsen::layout::trimSlider, tarsen::layout::signatureBox, tarsen::layout::flipArea },
    { "Dravik LR", res::zypDRAVIK_LR_png, &res::zypDRAVIK_LR_pngSize, dravik::layout::trimSlider, dravik::layout::signatureBox, dravik::layout::flipArea },
    { "Dravik MS", res::zypDRAVIK_MS_png, &res::zypDRAVIK_MS_pngSize, dravik::layout::trimSlider, dravik::layout::signatureBox, dravik::layout::flipArea },
    { "Kelvo", res::tarsenmono2_png, &res::tarsenmono2_pngSize, kelvo::layout::trimSlider, kelvo::layout::signatureBox, kelvo::layout::flipArea },
    { "Ludra", res::dravikmono2_png, &res::dravikmono2_pngSize, ludra::layout::trimSlider, ludra::layout::signatureBox, ludra::layout::flipArea },
};

// The rows that carry ink in a band of columns, as an ink-weighted centre and
// as the middle of the inked rows' extent.
struct RowInk
{
    double centroid = 0.0, middle = 0.0;
    bool found = false;
};

RowInk rowInk (const juce::Image& page, int x0, int x1, int y0, int y1)
{
    RowInk result;
    double weighted = 0.0, total = 0.0;
    int top = -1, bottom = -1;

    for (int y = y0; y <= y1; ++y)
    {
        float row = 0.0f;
        for (int x = x0; x <= x1; ++x)
            row += test::ink (page, x, y, test::Print::lightOnDark, 110.0f);

        weighted += row * (y + 0.5);
        total += row;

        if (row > 30.0f)
        {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }

    if (total > 0.0 && top >= 0)
    {
        result.found = true;
        result.centroid = weighted / total;
        result.middle = (top + bottom + 1) * 0.5;
    }

    return result;
}

TEST (TrimScale, MarksAndNumeralsStandWhereTheFaderKnobStandsForTheirValue)
{
    for (const auto& c : fronts)
    {
        const auto page = test::decode (c.data, *c.size);
        ASSERT_TRUE (page.isValid()) << c.name;

        for (const double dB : { 20.0, 10.0, 0.0, -10.0, -20.0 })
        {
            const float row = art::trimKnobCentre (c.trim, dB);
            const auto what = std::string (c.name) + ", " + std::to_string (static_cast<int> (dB)) + " dB";

            // The mark left of the fader.
            const auto mark = rowInk (page, c.trim.x - 4, c.trim.x - 2, static_cast<int> (row) - 3, static_cast<int> (row) + 3);
            ASSERT_TRUE (mark.found) << what << ": no mark";
            EXPECT_NEAR (row, mark.centroid, 0.3) << what;

            // The numeral right of the fader.
            const auto numeral = rowInk (page, c.trim.right() + 1, page.getWidth() - 1, static_cast<int> (row) - 5, static_cast<int> (row) + 5);
            ASSERT_TRUE (numeral.found) << what << ": no numeral";
            EXPECT_NEAR (row, numeral.middle, 0.6) << what;
        }
    }
}

TEST (FrontPictures, TapeFillsTheSignatureStripAndTheNamePlateTheFlipArea)
{
    for (const auto& c : fronts)
    {
        const auto page = test::decode (c.data, *c.size);
        ASSERT_TRUE (page.isValid()) << c.name;

        // Light tape in the signature strip's rows under the whole text area,
        // dark panel right above the strip.
        for (int x = c.signature.x + 5; x < c.signature.right() - 5; x += 7)
        {
            for (int y = layout::signatureStripTop + 3; y <= layout::signatureStripBottom - 3; y += 4)
                EXPECT_GT (test::luminance (page.getPixelAt (x, y)), 170.0f) << c.name << " at " << x << "," << y;

            EXPECT_LT (test::luminance (page.getPixelAt (x, layout::signatureStripTop - 1)), 120.0f) << c.name << " at column " << x;
        }

        // The name plate lies inside the flip area's visible band.
        const int plateRow = (c.flip.minY + layout::smallHeight) / 2;
        const int x0 = c.flip.minXExclusive + 8, x1 = c.flip.maxXExclusive - 8;
        EXPECT_GT (test::luminance (page.getPixelAt (x0, plateRow - 6)), 150.0f) << c.name;
        EXPECT_GT (test::luminance (page.getPixelAt (x1, plateRow - 6)), 150.0f) << c.name;
        EXPECT_LT (test::luminance (page.getPixelAt (c.flip.minXExclusive - 3, plateRow - 6)), 150.0f) << c.name;
        EXPECT_LT (test::luminance (page.getPixelAt (c.flip.maxXExclusive + 2, plateRow - 6)), 150.0f) << c.name;
    }
}
} // namespace
