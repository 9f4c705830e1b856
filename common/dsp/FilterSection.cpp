/*
 * Computes and holds the coefficients of one filter section from its type, Q, gain, rate and
 * frequency. Each setter stores its value and recomputes everything, so the coefficients always
 * match the last settings. Shared coefficients c1..c5 and the history live in the Recursion r; c0
 * holds a0 or the one-pole factor. Only makeLowPass and reset touch the history.
 */
#include "FilterSection.h"

#include <cmath>

namespace zyp::dsp
{
namespace
{
    constexpr double pi = 3.14159265358979323846;
}

// The coefficients are ready as soon as the section exists, so processSample may run without a
// setter call first.
FilterSection::FilterSection (int t, double qValue, double gain, double rate, double freq) noexcept
    : sampleRate (rate), type (t), frequency (freq), q (qValue), gainDb (gain)
{
    calculateCoefficients();
}

void FilterSection::calculateCoefficients() noexcept
{
    // Every call starts from 1.0, so types that set only some coefficients (the one-pole types,
    // bypass, unknown types) leave the rest at 1.0. For highPass1 this makes processSample compute
    // c0 * y0 + 1.0 * (x0 - x1).
    c0 = r.c1 = r.c2 = r.c3 = r.c4 = r.c5 = 1.0;

    // The frequency itself is lowered and stays lowered. At 44100 Hz, 30000 Hz becomes 22005.9 Hz,
    // so w stays below pi.
    if (frequency > 0.499 * sampleRate)
        frequency = 0.499 * sampleRate;

    const double w = 2.0 * pi * frequency / sampleRate;
    const double cw = std::cos (w);
    const double sw = std::sin (w);
    // A is the square root of the linear gain. For 6 dB it is 10^0.15 ≈ 1.4125, and 0 dB gives 1.
    const double A = std::pow (10.0, gainDb / 40.0);
    // Near Nyquist warp approaches 1: at the 0.499 limit it is about 0.9978, so 1 - warp^n shrinks
    // and alpha grows. The 0.5001 keeps warp below 1, so that factor is never zero.
    const double warp = frequency / (sampleRate * 0.5001);

    // The bandwidth term of the second-order shapes, widened near Nyquist.
    const auto warpedAlpha = [&] (double exponent) { return sw / (2.0 * q * (1.0 - std::pow (warp, exponent))); };

    switch (type)
    {
        case highPass2:
        {
            const double alpha = warpedAlpha (6.0);
            const double a0 = 1.0 + alpha;
            c0 = a0;
            r.c1 = -2.0 * cw / a0;
            r.c2 = (1.0 - alpha) / a0;
            r.c3 = r.c5 = (1.0 + cw) / 2.0 / a0;
            r.c4 = -(1.0 + cw) / a0;
            break;
        }
        case highPass1:
            // For 1000 Hz at 44100 Hz, c0 = 0.005^0.02268 ≈ 0.887. Higher frequencies give a
            // smaller factor.
            c0 = std::pow (0.005, frequency / sampleRate);
            break;
        case lowShelf:
        {
            // The same Nyquist widening as warpedAlpha, here with exponent 3.5 on the shelf's B
            // term.
            const double B = std::sqrt (A) * sw / (q * (1.0 - std::pow (warp, 3.5)));
            const double a0 = (A + 1.0) + (A - 1.0) * cw + B;
            c0 = a0;
            r.c1 = -2.0 * ((A - 1.0) + (A + 1.0) * cw) / a0;
            r.c2 = ((A + 1.0) + (A - 1.0) * cw - B) / a0;
            r.c3 = A * ((A + 1.0) - (A - 1.0) * cw + B) / a0;
            r.c4 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cw) / a0;
            r.c5 = A * ((A + 1.0) - (A - 1.0) * cw - B) / a0;
            break;
        }
        case peak:
        {
            const double alpha = warpedAlpha (2.8);
            const double a0 = 1.0 + alpha / A;
            c0 = a0;
            r.c1 = r.c4 = -2.0 * cw / a0;
            r.c2 = (1.0 - alpha / A) / a0;
            r.c3 = (1.0 + alpha * A) / a0;
            r.c5 = (1.0 - alpha * A) / a0;
            break;
        }
        case bandPass:
        {
            const double alpha = warpedAlpha (2.8);
            const double a0 = 1.0 + alpha;
            c0 = a0;
            r.c1 = -2.0 * cw / a0;
            r.c2 = (1.0 - alpha) / a0;
            r.c3 = alpha / a0;
            r.c4 = 0.0;
            r.c5 = -alpha / a0;
            break;
        }
        case notch:
        {
            const double alpha = warpedAlpha (2.8);
            const double a0 = 1.0 + alpha;
            c0 = a0;
            r.c1 = r.c4 = -2.0 * cw / a0;
            r.c2 = (1.0 - alpha) / a0;
            r.c3 = r.c5 = 1.0 / a0;
            break;
        }
        case highShelf:
        {
            const double B = std::sqrt (A) * sw / (q * (1.0 - std::pow (warp, 4.0)));
            const double a0 = (A + 1.0) - (A - 1.0) * cw + B;
            c0 = a0;
            r.c1 = 2.0 * ((A - 1.0) - (A + 1.0) * cw) / a0;
            r.c2 = ((A + 1.0) - (A - 1.0) * cw - B) / a0;
            r.c3 = A * ((A + 1.0) + (A - 1.0) * cw + B) / a0;
            r.c4 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cw) / a0;
            r.c5 = A * ((A + 1.0) + (A - 1.0) * cw - B) / a0;
            break;
        }
        case lowPass2:
        {
            // Only this case changes the anti-denormal offset, raising it from startOffset to
            // lowPassOffset.
            r.offset = lowPassOffset;
            // A divisor of its own, 0.50001, and exponent 8, so the widening sets in closer to
            // Nyquist than in the other shapes.
            const double r8 = frequency / (sampleRate * 0.50001);
            const double alpha = sw / (2.0 * q * (1.0 - std::pow (r8, 8.0)));
            const double a0 = 1.0 + alpha;
            c0 = a0;
            r.c1 = -2.0 * cw / a0;
            r.c2 = (1.0 - alpha) / a0;
            r.c3 = r.c5 = (1.0 - cw) / 2.0 / a0;
            r.c4 = (1.0 - cw) / a0;
            break;
        }
        case lowPass1:
            c0 = std::pow (0.005, frequency / sampleRate);
            break;
        case allPass:
        {
            // The all-pass uses the plain cookbook alpha, with no Nyquist correction.
            const double alpha = sw / (2.0 * q);
            const double a0 = 1.0 + alpha;
            c0 = a0;
            r.c1 = r.c4 = -2.0 * cw / a0;
            r.c2 = r.c3 = (1.0 - alpha) / a0;
            r.c5 = 1.0;
            break;
        }
        default:
            break;
    }
}

void FilterSection::setGainDb (double newGainDb) noexcept
{
    gainDb = newGainDb;
    calculateCoefficients();
}

void FilterSection::setQ (double newQ) noexcept
{
    q = newQ;
    calculateCoefficients();
}

void FilterSection::setFrequency (double newFrequency) noexcept
{
    frequency = newFrequency;
    calculateCoefficients();
}

void FilterSection::makeLowPass() noexcept
{
    // The history is cleared before the new coefficients are computed, so samples left by the
    // previous type do not feed the low-pass recursion.
    type = lowPass2;
    reset();
    calculateCoefficients();
}

void FilterSection::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    // Rates from 8000 to 384000 Hz are limited here as 44100 Hz would be, to 22005.9 Hz.
    // calculateCoefficients still lowers the frequency again against the real rate, so at 8000 Hz
    // the frequency ends at 3992 Hz.
    const double limitRate = (rate >= 20000.0 && rate <= 200000.0) ? rate : 44100.0;

    if (frequency > 0.499 * limitRate)
        frequency = 0.499 * limitRate;

    calculateCoefficients();
}

void FilterSection::reset() noexcept
{
    // Only the history is cleared; the coefficients and the offset stay as they are.
    r.clearHistory();
}
} // namespace zyp::dsp
