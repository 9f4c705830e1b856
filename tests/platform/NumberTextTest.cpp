/*
 * Checks that leadingNumber reads the number at the start of a text as a double, and leadingFloat
 * as a float, giving 0 where no number starts. A table of texts and their expected values drives
 * the main test. The other tests cover digit runs hundreds of digits long, NaN, a string_view that
 * ends before its string, and the limits of a float's range.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using zyp::text::leadingFloat;
using zyp::text::leadingNumber;

namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();

struct Case
{
    const char* text;
    double expected;
};

// What a text reads as: the number at its start, 0 where there is none.
constexpr Case cases[] = {
    { "0.5", 0.5 },
    { "  \t0.25", 0.25 },
    { "+3", 3.0 },
    { "-20", -20.0 },
    { ".5", 0.5 },
    { "5.", 5.0 },
    { "5 dB", 5.0 },
    { "12abc", 12.0 },
    { "1e2", 100.0 },
    { "1E-2", 0.01 },
    { "2e", 2.0 },
    { "2e+", 2.0 },
    { "3.5e-x", 3.5 },
    { "", 0.0 },
    { "abc", 0.0 },
    { "-", 0.0 },
    { ".", 0.0 },
    { "e5", 0.0 },
    { "0x10", 0.0 },
    { "inf", inf },
    { "-Infinity", -inf },
    // Exponents and digit runs of any length: no overflow, only a limit.
    { "1e3999988079", inf },
    { "-1e3999988079", -inf },
    { "1e-3999988079", 0.0 },
    { "1e99999999999999999999999999999999", inf },
};

TEST (NumberTextTest, ReadsTheLeadingNumber)
{
    // The streamed text names the failing case; EXPECT_EQ alone would show only the two numbers.
    for (const auto& c : cases)
        EXPECT_EQ (leadingNumber (c.text), c.expected) << '"' << c.text << '"';
}

TEST (NumberTextTest, LongDigitRunsReachTheLimits)
{
    EXPECT_EQ (leadingNumber ("0." + std::string (400, '0') + "1"), 0.0);
    EXPECT_EQ (leadingNumber ("-0." + std::string (400, '0') + "1"), 0.0);
    EXPECT_EQ (leadingNumber ("1" + std::string (400, '0')), inf);
    // 100000 leading zeros followed by "25e-2" still read as 0.25, so the length of a digit run
    // does not matter.
    EXPECT_EQ (leadingNumber (std::string (100000, '0') + "25e-2"), 0.25);
}

TEST (NumberTextTest, NotANumberStaysNotANumber)
{
    EXPECT_TRUE (std::isnan (leadingNumber ("nan")));
    EXPECT_TRUE (std::isnan (leadingNumber (" -NaN(123)")));
}

TEST (NumberTextTest, StopsAtTheEndOfTheGivenText)
{
    const std::string digits = "0.123456";
    // The view holds only "0.1", so the digits after it in the string must not be read.
    EXPECT_EQ (leadingNumber (std::string_view (digits.data(), 3)), 0.1);
}

TEST (NumberTextTest, FloatsBeyondSinglePrecisionBecomeInfinite)
{
    EXPECT_EQ (leadingFloat ("0.999984"), 0.999984f);
    // 1e39 is beyond a float's largest value of about 3.4e38, so it reads as infinity, and 1e-50
    // is below a float's smallest value, so it reads as 0.
    EXPECT_EQ (leadingFloat ("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ (leadingFloat ("-1e39"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ (leadingFloat ("1e-50"), 0.0f);
}
} // namespace
