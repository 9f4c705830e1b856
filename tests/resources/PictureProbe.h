#pragma once

// Reading the committed pictures back: decoding them as the pages do, and
// finding printed ink near a point or along a line.

#include "ZypResources.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace zyp::test
{
inline juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

inline float luminance (juce::Colour c)
{
    return 0.299f * c.getRed() + 0.587f * c.getGreen() + 0.114f * c.getBlue();
}

// How much printed ink a pixel carries: dark print on a light face, or light
// print on a dark face or panel.
enum class Print
{
    darkOnLight,
    lightOnDark
};

inline float ink (const juce::Image& image, int x, int y, Print print, float threshold)
{
    if (! image.getBounds().contains (x, y))
        return 0.0f;

    const float l = luminance (image.getPixelAt (x, y));
    return print == Print::darkOnLight ? juce::jmax (0.0f, threshold - l) : juce::jmax (0.0f, l - threshold);
}

// Ink sampled between pixel centres (bilinear).
inline float inkAt (const juce::Image& image, double x, double y, Print print, float threshold)
{
    const double fx = x - 0.5, fy = y - 0.5;
    const int x0 = static_cast<int> (std::floor (fx)), y0 = static_cast<int> (std::floor (fy));
    const float tx = static_cast<float> (fx - x0), ty = static_cast<float> (fy - y0);
    const float a = ink (image, x0, y0, print, threshold), b = ink (image, x0 + 1, y0, print, threshold);
    const float c = ink (image, x0, y0 + 1, print, threshold), d = ink (image, x0 + 1, y0 + 1, print, threshold);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

// Where a printed radial mark stands relative to a needle line: the ink
// profile across the line, summed over a band of radii, less its faintest
// value (the face or panel around the mark); its centroid is the mark's offset
// from the line in pixels, its value on the line the mark's strength (ink per
// radius sample).
struct MarkReading
{
    double offset = 0.0;
    double inkOnLine = 0.0;
};

inline MarkReading readMark (const juce::Image& image, double cx, double cy, double angle, double innerRadius,
                             double outerRadius, double halfWidth, Print print, float threshold)
{
    const double ux = std::cos (angle), uy = -std::sin (angle); // along the needle
    const double nx = -uy, ny = ux;                             // across it
    constexpr double step = 0.125;
    const int steps = static_cast<int> (std::round (halfWidth / step));
    std::vector<double> profile (static_cast<size_t> (2 * steps + 1), 0.0);
    int radii = 0;

    for (double r = innerRadius; r <= outerRadius + 1.0e-9; r += 0.5, ++radii)
        for (int i = -steps; i <= steps; ++i)
            profile[static_cast<size_t> (i + steps)] += inkAt (image, cx + ux * r + nx * i * step, cy + uy * r + ny * i * step, print, threshold);

    const double floor = *std::min_element (profile.begin(), profile.end());
    double weighted = 0.0, total = 0.0;

    for (int i = -steps; i <= steps; ++i)
    {
        const double w = profile[static_cast<size_t> (i + steps)] - floor;
        weighted += w * i * step;
        total += w;
    }

    MarkReading reading;
    reading.offset = total > 0.0 ? weighted / total : halfWidth * 2.0;
    reading.inkOnLine = radii > 0 ? (profile[static_cast<size_t> (steps)] - floor) / radii : 0.0;
    return reading;
}

// The bounding box of the blob of ink (pixels with more than minInk, joined
// across gaps of up to two pixels, as between the letters of a word) that
// contains the first inked pixel met along a ray (or right beside it) beyond
// startRadius. Empty when the ray meets no ink before maxRadius.
inline std::optional<juce::Rectangle<int>> blobOnRay (const juce::Image& image, double cx, double cy, double dx, double dy,
                                                      double startRadius, double maxRadius, Print print,
                                                      float threshold, float minInk, double keepOutRadius)
{
    const auto inked = [&] (int x, int y) {
        const double rx = x + 0.5 - cx, ry = y + 0.5 - cy;
        return std::sqrt (rx * rx + ry * ry) >= keepOutRadius && ink (image, x, y, print, threshold) > minInk;
    };

    std::optional<juce::Point<int>> seed;
    for (double r = startRadius; r <= maxRadius && ! seed; r += 0.25)
    {
        const int x = static_cast<int> (std::floor (cx + dx * r)), y = static_cast<int> (std::floor (cy + dy * r));
        for (int j = -1; j <= 1 && ! seed; ++j)
            for (int i = -1; i <= 1 && ! seed; ++i)
                if (inked (x + i, y + j))
                    seed = juce::Point<int> (x + i, y + j);
    }

    if (! seed)
        return std::nullopt;

    juce::Array<juce::Point<int>> todo { *seed };
    juce::Rectangle<int> box (seed->x, seed->y, 1, 1);
    juce::Image seen (juce::Image::SingleChannel, image.getWidth(), image.getHeight(), true);
    seen.setPixelAt (seed->x, seed->y, juce::Colours::white);

    while (! todo.isEmpty())
    {
        const auto p = todo.removeAndReturn (todo.size() - 1);
        box = box.getUnion ({ p.x, p.y, 1, 1 });

        for (int dy2 = -3; dy2 <= 3; ++dy2)
            for (int dx2 = -3; dx2 <= 3; ++dx2)
            {
                const int x = p.x + dx2, y = p.y + dy2;
                if (image.getBounds().contains (x, y) && seen.getPixelAt (x, y).getAlpha() == 0 && inked (x, y))
                {
                    seen.setPixelAt (x, y, juce::Colours::white);
                    todo.add ({ x, y });
                }
            }
    }

    return box;
}

// Directory for pictures the tests write for review (ZYP_TEST_OUTPUT, set by
// the test runner; a temporary folder otherwise).
inline juce::File outputDirectory (const juce::String& sub)
{
    const auto root = juce::SystemStats::getEnvironmentVariable ("ZYP_TEST_OUTPUT", {});
    auto dir = root.isNotEmpty() ? juce::File (root).getChildFile (sub)
                                 : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zyp-test-output").getChildFile (sub);
    dir.createDirectory();
    return dir;
}

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out) && file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace zyp::test
