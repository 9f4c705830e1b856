#pragma once

// The printed scales of the meter faces: which values carry a mark and the
// radii (from the needle pivot, in pixels) at which marks and numerals are
// printed. The generator draws with these numbers; the tests look for the
// marks at the same radii. Where a mark stands along its radius is decided by
// the needle law alone (NeedleLaw.h).

#include <array>
#include <cmath>

namespace zyp::art::vuScale
{
struct Mark
{
    float value;      // needle value (1.0 = 0 VU)
    const char* text; // numeral printed above the mark, or nullptr
};

inline float fromDecibels (float dB) noexcept { return std::pow (10.0f, dB / 20.0f); }

// The VU scale, -20 ... +3 VU; the red zone runs from 0 to the end of the scale.
inline const std::array<Mark, 11>& decibelMarks()
{
    static const std::array<Mark, 11> marks { {
        { fromDecibels (-20.0f), "20" }, { fromDecibels (-10.0f), "10" }, { fromDecibels (-7.0f), "7" },
        { fromDecibels (-5.0f), "5" },   { fromDecibels (-3.0f), "3" },   { fromDecibels (-2.0f), "2" },
        { fromDecibels (-1.0f), "1" },   { 1.0f, "0" },                   { fromDecibels (1.0f), "1" },
        { fromDecibels (2.0f), "2" },    { fromDecibels (3.0f), "3" },
    } };
    return marks;
}

inline const std::array<float, 9>& decibelMinorMarks()
{
    static const std::array<float, 9> marks { fromDecibels (-15.0f), fromDecibels (-8.5f), fromDecibels (-6.0f),
                                              fromDecibels (-4.0f), fromDecibels (-2.5f), fromDecibels (-1.5f),
                                              fromDecibels (-0.5f), fromDecibels (0.5f), fromDecibels (1.5f) };
    return marks;
}

// The percentage scale under the arc: 0 ... 100 % of the 0 VU level.
constexpr int percentStep = 10;
constexpr int percentLabelStep = 20;

constexpr double arcRadius = 119.0;          // the scale line
constexpr double majorTickOuter = 128.0;     // decibel marks run from the arc outwards
constexpr double minorTickOuter = 124.5;
constexpr double numeralRadius = 130.5;      // decibel numerals start beyond this radius
constexpr double percentTickInner = 113.0;   // percentage marks run from the arc inwards
constexpr double percentMinorInner = 115.5;
constexpr double percentNumeralRadius = 111.0; // percentage numerals end inside this radius

// Where the tests look for the decibel and the percentage marks.
constexpr double decibelProbeInner = 125.0, decibelProbeOuter = 127.5;
constexpr double percentProbeInner = 114.0, percentProbeOuter = 117.5;
} // namespace zyp::art::vuScale

namespace zyp::art::ppmScale
{
// The PPM scale: marks 1 to 7, 4 dB apart, 4 at the reference level (the test
// tone); the decibel scale -12 ... +12 about the reference shares the marks.
inline float markValue (int mark) noexcept { return std::pow (10.0f, static_cast<float> (mark - 4) * 4.0f / 20.0f); }
inline float decibelValue (float dB) noexcept { return std::pow (10.0f, dB / 20.0f); }

constexpr int firstMark = 1, lastMark = 7, testMark = 4;

constexpr double majorTickInner = 103.0;
constexpr double minorTickInner = 109.0;
constexpr double tickOuter = 116.0;
constexpr double numeralRadius = 99.0;        // the numerals 1 to 7 end inside this radius
constexpr double decibelNumeralRadius = 120.0; // decibel numerals start beyond this radius

// Where the tests look for the marks.
constexpr double probeInner = 105.0, probeOuter = 114.0;
} // namespace zyp::art::ppmScale
