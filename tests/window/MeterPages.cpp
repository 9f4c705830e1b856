/*
 * Gives the window tests the pictures and readings they compare snapshots against: each meter's
 * MeterWindow is built here from decoded resource images, its bundle paths, its needles and its
 * reference level. needleAngle finds a needle on a snapshot by comparing it with the front
 * picture, which has no needle drawn on it. needleTips turns that angle into a pixel distance from
 * where the needle should stand. The reference marks are read from the front picture by the same
 * ink probe, readMark.
 */
#include "MeterPages.h"

#include "FaceScale.h"
#include "NeedleLaw.h"
#include "ZypResources.h"
#include "dravik/DravikLayout.h"
#include "kelvo/KelvoLayout.h"
#include "ludra/LudraLayout.h"
#include "tarsen/TarsenLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zyp::test
{
namespace
{
// A needle meter's pivot on the page.
needle::Point pivotOf (const layout::Box& meter, const layout::NeedleGeometry& n)
{
    return needle::pointAt ((float) meter.x + n.pivotX, (float) meter.y + n.pivotY, 0.0, 0.0);
}
} // namespace

// Sums the absolute luminance difference pixel by pixel and divides by the pixel count. For an
// area of 104 by 20, the divisor is 2080.
double meanDifference (const juce::Image& a, juce::Point<int> atA, const juce::Image& b, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += std::abs (luminance (a.getPixelAt (x + atA.x, y + atA.y)) - luminance (b.getPixelAt (x, y)));
    return sum / area.getWidth() / area.getHeight();
}

// A pixel counts as alike when its luminance is within 24 of the picture's. 8000 alike pixels on a
// 100 by 100 page give 0.8.
double likeness (const juce::Image& page, const juce::Image& picture)
{
    int alike = 0;
    for (int y = 0; y < page.getHeight(); ++y)
        for (int x = 0; x < page.getWidth(); ++x)
            alike += std::abs (luminance (page.getPixelAt (x, y)) - luminance (picture.getPixelAt (x, y))) < 24.0f;
    return (double) alike / (page.getWidth() * page.getHeight());
}

std::optional<double> needleAngle (const juce::Image& page, const juce::Image& face, const layout::Box& meter,
                                   const layout::NeedleGeometry& needle, double around, Print needleOnFace)
{
    // With a dark needle on a light face, the face is brighter than the snapshot where the needle
    // lies, so a positive change marks the needle. The sign flips that for a light needle on a
    // dark face.
    const double sign = needleOnFace == Print::darkOnLight ? 1.0 : -1.0;
    const auto c = pivotOf (meter, needle);
    double weightedAngle = 0.0, weight = 0.0;

    for (int y = meter.y; y < meter.bottom(); ++y)
        for (int x = meter.x; x < meter.right(); ++x)
        {
            // The sample is taken at the pixel's centre. dy is negated because screen y grows
            // downward, which makes the angle count counter-clockwise.
            const double dx = x + 0.5 - c.x, dy = c.y - (y + 0.5);
            const double r = std::sqrt (dx * dx + dy * dy), a = std::atan2 (dy, dx);
            // Only an annulus from radius 50 to 125, within 0.35 rad of the expected angle, is
            // searched.
            if (r < 50.0 || r > 125.0 || std::abs (a - around) > 0.35)
                continue;

            const double change = sign * (luminance (face.getPixelAt (x, y)) - luminance (page.getPixelAt (x, y)));
            if (change > 40.0)
            {
                // Each changed pixel's angle is weighted by how much it changed, so strongly
                // marked pixels pull the mean hardest.
                weightedAngle += change * a;
                weight += change;
            }
        }

    // Too little change means no needle. 2000 is reached by, for example, 50 pixels each changed
    // by 40, or fewer pixels changed by more.
    if (weight < 2000.0)
        return std::nullopt;
    return weightedAngle / weight;
}

namespace
{
// The angle of a mark printed near a nominal angle, from the ink between two
// radii; threshold as readMark takes it.
double markAngle (const juce::Image& page, needle::Point pivot, double nominal, double inner, double outer, Print print,
                  float threshold, const char* mark)
{
    const auto reading = readMark (page, pivot.x, pivot.y, nominal, inner, outer, 2.0, print, threshold);
    EXPECT_GT (reading.inkOnLine, 40.0) << "no " << mark << " mark on the face";
    // Dividing by the mean radius turns the offset into radians. With radii 80 and 100, an offset
    // of 4.5 pixels turns the angle by 0.05 rad.
    return nominal - reading.offset / (0.5 * (inner + outer)); // an offset across the line turns it the other way
}
} // namespace

double zeroVuMarkAngle (const juce::Image& page, const layout::Box& meter, const layout::NeedleGeometry& needle)
{
    return markAngle (page, pivotOf (meter, needle), needle::vuAngle (1.0f), art::vuScale::decibelProbeInner,
                      art::vuScale::decibelProbeOuter, Print::darkOnLight, 255.0f, "0 VU");
}

double ppmTestMarkAngle (const juce::Image& page, const layout::Box& meter, const layout::NeedleGeometry& needle)
{
    // A PPM face prints light on dark, so the probe is told lightOnDark, with the opposite
    // threshold to the VU face's 255.
    return markAngle (page, pivotOf (meter, needle), needle::ppmAngle (1.0f), art::ppmScale::probeInner,
                      art::ppmScale::probeOuter, Print::lightOnDark, 0.0f, "TEST");
}

std::vector<std::optional<double>> needleTips (const juce::Image& page, const MeterWindow& window, const std::vector<PageNeedle>& needles,
                                               const std::function<double (const PageNeedle&)>& angleOf)
{
    std::vector<std::optional<double>> tips;
    for (const auto& n : needles)
    {
        const double expected = angleOf (n);
        const auto angle = needleAngle (page, window.front, n.meter, n.geometry, expected, n.print);
        // Multiplying radians by the needle's outer radius gives the arc at the tip. At a radius
        // of 110, 0.01 rad is 1.1 pixels.
        tips.push_back (angle ? std::optional (n.geometry.needleOuterRadius * (*angle - expected)) : std::nullopt);
    }
    return tips;
}

double referenceMarkAngle (const MeterWindow& window, const PageNeedle& n)
{
    // The mark is read from the needle-free front picture, so a needle lying across it cannot hide
    // its ink.
    return window.referenceMark (window.front, n.meter, n.geometry);
}

//==============================================================================
namespace
{
namespace tl = zyp::tarsen::layout;
namespace dl = zyp::dravik::layout;
namespace kl = zyp::kelvo::layout;
namespace ll = zyp::ludra::layout;

// 10^(-18/20) is about 0.1259.
constexpr float vuReferencePeak = 0.12589254f;  // -18 dBFS
// 10^(-12/20) is about 0.2512.
constexpr float ppmReferencePeak = 0.25118864f; // -12 dBFS: the default reference level

// A front picture with the VU faces of the default backlight drawn on it.
juce::Image withVuFaces (juce::Image page, std::initializer_list<layout::Box> faces)
{
    // Converted to RGB so that every page compares in the same pixel format.
    page = page.convertedToFormat (juce::Image::RGB);
    const auto sprite = decode (res::png01003_png, res::png01003_pngSize);
    juce::Graphics g (page);
    for (const auto& face : faces)
        g.drawImage (sprite, face.x, face.y, face.w, face.h, 0, 2 * face.h, face.w, face.h);
    return page;
}

juce::Image rgb (const char* data, int size)
{
    return decode (data, size).convertedToFormat (juce::Image::RGB);
}
} // namespace

MeterWindow tarsenWindow()
{
    // The fields follow MeterWindow's order: name, the bundles, the page width, front, back,
    // plate, needles, the peak and the mark reader.
    return { "tarsen",
             ZYP_TARSEN_VST3,
             ZYP_TARSEN_LV2,
             ZYP_TARSEN_LV2_URI,
             tl::pageWidth,
             withVuFaces (decode (res::zypTARSEN_LR_png, res::zypTARSEN_LR_pngSize), { tl::leftFace, tl::rightFace }),
             rgb (res::bmp01002_png, res::bmp01002_pngSize),
             { 222, 145, 104, 20 },
             { { tl::leftMeter, tl::needle }, { tl::rightMeter, tl::needle } },
             vuReferencePeak,
             zeroVuMarkAngle };
}

MeterWindow dravikWindow()
{
    return { "dravik",
             ZYP_DRAVIK_VST3,
             ZYP_DRAVIK_LV2,
             ZYP_DRAVIK_LV2_URI,
             dl::pageWidth,
             rgb (res::zypDRAVIK_LR_png, res::zypDRAVIK_LR_pngSize),
             rgb (res::ZYPdravikRear_png, res::ZYPdravikRear_pngSize),
             { 222, 145, 104, 20 },
             { { dl::leftMeter, dl::leftNeedle, Print::lightOnDark }, { dl::rightMeter, dl::rightNeedle, Print::lightOnDark } },
             ppmReferencePeak,
             ppmTestMarkAngle };
}

MeterWindow kelvoWindow()
{
    return { "kelvo",
             ZYP_KELVO_VST3,
             ZYP_KELVO_LV2,
             ZYP_KELVO_LV2_URI,
             kl::pageWidth,
             withVuFaces (decode (res::tarsenmono2_png, res::tarsenmono2_pngSize), { kl::face }),
             rgb (res::tarsenmonoback_png, res::tarsenmonoback_pngSize),
             { 11, 145, 104, 20 },
             { { kl::meter, kl::needle } },
             vuReferencePeak,
             zeroVuMarkAngle };
}

MeterWindow ludraWindow()
{
    return { "ludra",
             ZYP_LUDRA_VST3,
             ZYP_LUDRA_LV2,
             ZYP_LUDRA_LV2_URI,
             ll::pageWidth,
             rgb (res::dravikmono2_png, res::dravikmono2_pngSize),
             rgb (res::dravikmonoback_png, res::dravikmonoback_pngSize),
             { 11, 145, 104, 20 },
             { { ll::meter, ll::needle, Print::lightOnDark } },
             ppmReferencePeak,
             ppmTestMarkAngle };
}
} // namespace zyp::test
