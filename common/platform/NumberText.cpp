/*
 * Reads the number at the start of a text. leadingNumber skips white space and a sign, and takes
 * "inf" and "nan" as words. decimalLength then measures the decimal number, and only those
 * characters go to std::from_chars, so trailing text never reaches the conversion. When from_chars
 * reports out of range, isTooLarge estimates the decimal power to choose an infinity or a signed
 * zero. leadingFloat narrows the result, turning magnitudes beyond float range into infinities.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zyp::text
{
namespace
{
    bool isSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
    char lower (char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c; }

    // The text is lowered but word is not, so word must be given in lower case; "INFinity" matches
    // "inf" and the rest is ignored.
    bool startsWithWord (std::string_view s, std::string_view word) noexcept
    {
        if (s.size() < word.size())
            return false;

        for (size_t i = 0; i < word.size(); ++i)
            if (lower (s[i]) != word[i])
                return false;

        return true;
    }

    // The length of the decimal number at the start of s (0 when there is
    // none): digits, an optional point with more digits (at least one digit in
    // all), then an exponent only when it has digits of its own.
    size_t decimalLength (std::string_view s) noexcept
    {
        size_t i = 0, digits = 0;

        while (i < s.size() && isDigit (s[i]))
            ++i, ++digits;

        if (i < s.size() && s[i] == '.')
            for (++i; i < s.size() && isDigit (s[i]); ++i)
                ++digits;

        if (digits == 0)
            return 0;

        // An exponent counts only when digits follow it: "2.5e" and "2.5e+" both give length 3, so
        // from_chars reads "2.5".
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
        {
            size_t j = i + 1;
            if (j < s.size() && (s[j] == '+' || s[j] == '-'))
                ++j;

            if (j < s.size() && isDigit (s[j]))
            {
                while (j < s.size() && isDigit (s[j]))
                    ++j;
                i = j;
            }
        }

        return i;
    }

    // For a number that does not fit a double: true when it is too large,
    // false when it is too small (the decimal power of its first significant
    // digit, with the exponent saturated, decides).
    bool isTooLarge (std::string_view number) noexcept
    {
        long power = 0;
        bool seenPoint = false, seenSignificant = false;
        size_t i = 0;

        // Power counts the digits after the first significant one before the point, and each zero
        // after the point that precedes it. "123e400" gives 2 + 400, too large; "0.0001e-400"
        // gives -3 - 400, too small.
        for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i)
        {
            const char c = number[i];

            if (c == '.')
                seenPoint = true;
            else if (seenSignificant)
                power += seenPoint ? 0 : 1;
            else if (c != '0')
                seenSignificant = true;
            else if (seenPoint)
                --power;

            // Clamped so that a text of any length of digits cannot overflow the long.
            if (power < -100000)
                power = -100000;
            else if (power > 100000)
                power = 100000;
        }

        if (i < number.size())
        {
            bool negativeExponent = false;
            if (++i < number.size() && (number[i] == '+' || number[i] == '-'))
                negativeExponent = number[i++] == '-';

            long exponent = 0;
            // The number came from decimalLength, so only digits follow here; stopping at 1000000
            // keeps exponent * 10 within a long.
            for (; i < number.size() && exponent < 1000000; ++i)
                exponent = exponent * 10 + (number[i] - '0');

            power += negativeExponent ? -exponent : exponent;
        }

        return power > 0;
    }
} // namespace

double leadingNumber (std::string_view s) noexcept
{
    size_t start = 0;
    while (start < s.size() && isSpace (s[start]))
        ++start;
    s.remove_prefix (start);

    bool negative = false;
    if (! s.empty() && (s[0] == '+' || s[0] == '-'))
    {
        negative = s[0] == '-';
        s.remove_prefix (1);
    }

    const double sign = negative ? -1.0 : 1.0;

    if (startsWithWord (s, "inf"))
        return sign * std::numeric_limits<double>::infinity();

    // A NaN keeps no sign: "-nan" reads as a plain quiet NaN.
    if (startsWithWord (s, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    const auto length = decimalLength (s);
    if (length == 0)
        return 0.0;

    const auto number = s.substr (0, length);
    double value = 0.0;
    const auto result = std::from_chars (number.data(), number.data() + number.size(), value, std::chars_format::general);

    if (result.ec == std::errc::result_out_of_range)
        return isTooLarge (number) ? sign * std::numeric_limits<double>::infinity() : sign * 0.0;

    // Any other failure reads as no number at all.
    if (result.ec != std::errc())
        return 0.0;

    return sign * value;
}

float leadingFloat (std::string_view s) noexcept
{
    const double v = leadingNumber (s);

    if (std::isnan (v) || std::isinf (v))
        return static_cast<float> (v);

    constexpr double largest = std::numeric_limits<float>::max();
    // Checked before the cast, because converting a double outside float's range to float is not
    // defined by the language.
    if (v > largest || v < -largest)
        return v > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();

    return static_cast<float> (v);
}
} // namespace zyp::text
