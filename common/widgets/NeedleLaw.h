#pragma once

// Where a needle stands for a value, and which knob-strip frame a knob shows.
// The needle meters, the knob looks and the artwork generator all use these
// functions, so that every printed mark sits where the needle or the pointer
// actually goes.

#include <algorithm>
#include <cmath>

namespace zyp::needle
{
struct Point
{
    double x = 0.0, y = 0.0;
};

// VU law: 136.5 degrees at rest (0), 45.5 degrees at 1.44, with a power of 1.2
// above zero. The value is first limited to -0.05 .. 1.5 (the end stops); a
// value that is not a number stands at the left stop.
inline double vuAngle (float value) noexcept
{
    const double v = std::isnan (value) ? -0.05 : std::clamp (static_cast<double> (value), -0.05, 1.5);
    double c = v / 1.44;
    if (v > 0.0)
        c = std::pow (c, 1.2);
    return 2.3823744289722595 - c * 1.5882496193148399;
}

// PPM law: 48 dB of 20 log10 (16 v) over 180 degrees, limited to 30 .. 150 degrees.
// Zero, negative values and a value that is not a number stand at the left stop.
inline double ppmAngle (float value) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    const double a = pi - 20.0 * std::log10 (16.0 * static_cast<double> (value)) * pi / 48.0;
    if (std::isnan (a))
        return 5.0 * pi / 6.0;
    return std::clamp (a, pi / 6.0, 5.0 * pi / 6.0);
}

// The point at the given radius along a needle of the given angle. Angles run
// counter-clockwise from the positive x axis, y grows downwards; the needle
// turns around the centre of the pivot pixel.
inline Point pointAt (float pivotX, float pivotY, double angle, double radius) noexcept
{
    const double cx = static_cast<double> (pivotX) + 0.5;
    const double cy = static_cast<double> (pivotY) + 0.5;
    return { cx + radius * std::cos (angle), cy - radius * std::sin (angle) };
}
} // namespace zyp::needle

namespace zyp::knob
{
// The knob strip: 51 frames of 43 x 41 pixels. Frame 0 points to the lower
// left (the minimum), frame 25 straight up, frame 50 to the lower right; the
// pointer turns clockwise in equal steps.
constexpr int frameCount = 51;
constexpr int frameWidth = 43;
constexpr int frameHeight = 41;
constexpr double degreesPerFrame = 270.0 / 50.0;

// Pointer angle of a frame in degrees, clockwise from straight up.
constexpr double pointerDegrees (int frame) noexcept
{
    return (frame - 25) * degreesPerFrame;
}

constexpr int none = -1; // the knob is not drawn in that state

// A computed frame number, or none when it falls outside the strip (or is not
// a number, as after a division by a zero maximum).
inline int frameOrNone (double frame) noexcept
{
    return (frame >= 0.0 && frame < static_cast<double> (frameCount)) ? static_cast<int> (frame) : none;
}

// Knobs that start at 0: frame = floor (value x 50 / maximum).
inline int uniFrame (double value, double maximum) noexcept
{
    return frameOrNone (std::floor (value * 50.0 / maximum));
}

// Reference knob, 0 .. 24: floor (value x 2.09), 2.09 as a float constant.
inline int refFrame (double value) noexcept
{
    return frameOrNone (std::floor (value * static_cast<double> (2.09f)));
}

// Backlight knob, 0 .. 4: frames 15, 20, 25, 30, 35; other values draw nothing.
inline int backLitFrame (double value) noexcept
{
    if (value == 0.0) return 15;
    if (value == 1.0) return 20;
    if (value == 2.0) return 25;
    if (value == 3.0) return 30;
    if (value == 4.0) return 35;
    return none;
}

// Over-reference knob, 0 .. 3, by proportional position p.
inline int refLedFrame (float p) noexcept
{
    if (p == 1.0f) return 44;
    if (static_cast<double> (p) >= 0.6) return 32;
    if (static_cast<double> (p) >= 0.3) return 19;
    if (p == 0.0f) return 6;
    return none;
}

// Over-count knob, 0 .. 9, by proportional position p (single precision).
inline int overLedFrame (float p) noexcept
{
    if (p == 0.0f) return 2;
    if (p == 1.0f) return 48;
    if (p >= 0.8f) return 42;
    if (p >= 0.7f) return 37;
    if (p >= 0.6f) return 33;
    if (p >= 0.5f) return 28;
    if (p >= 0.4f) return 23;
    if (p >= 0.3f) return 18;
    if (p >= 0.2f) return 12;
    if (p >= 0.1f) return 8;
    return none;
}

// Three-position hold switch: Off 0 -> frame 0, On 2 -> frame 1, Infinity -> frame 2.
inline int holdFrame (double value) noexcept
{
    if (value == 0.0) return 0;
    if (value == 2.0) return 1;
    return 2;
}

// Mid-attenuation switch: M0 0 -> frame 0, M6 2 -> frame 2, anything else M3 -> frame 1.
inline int midAttenFrame (double value) noexcept
{
    if (value == 0.0) return 0;
    if (value == 2.0) return 2;
    return 1;
}
} // namespace zyp::knob

namespace zyp::knob
{
// The knob turns around the centre of its frame.
constexpr double axisX = frameWidth * 0.5;
constexpr double axisY = frameHeight * 0.5;

// Unit vector of the pointer of a frame, in screen coordinates (y down).
inline needle::Point pointerDirection (int frame) noexcept
{
    constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;
    const double a = pointerDegrees (frame) * degreesToRadians;
    return { std::sin (a), -std::cos (a) };
}
} // namespace zyp::knob

namespace zyp::trim
{
// The trim fader's knob: frames of 32 x 19 pixels, drawn with their top at the
// slider position minus 9.5, truncated, so that the middle of the knob stands
// on the position.
constexpr int thumbWidth = 32;
constexpr int thumbHeight = 19;

inline int thumbTop (float sliderPos) noexcept
{
    return static_cast<int> (sliderPos - 9.5f);
}

// Where the middle of the knob stands for a slider position (the centre line
// of its frame).
inline float thumbCentre (float sliderPos) noexcept
{
    return static_cast<float> (thumbTop (sliderPos)) + static_cast<float> (thumbHeight) * 0.5f;
}
} // namespace zyp::trim
