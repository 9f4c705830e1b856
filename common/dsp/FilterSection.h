#pragma once

// A small double-precision filter section of eleven types: bypass, the
// cookbook second-order shapes (with a bandwidth correction near the Nyquist
// frequency) and two one-pole filters. A plain value type: its owner runs it
// sample by sample on the audio thread.

#include "SecondOrderRecursion.h"

namespace zyp::dsp
{
class FilterSection
{
public:
    enum Type
    {
        bypass = 0,
        highPass2 = 1,
        highPass1 = 2,
        lowShelf = 3,
        peak = 4,
        bandPass = 5,
        notch = 6,
        highShelf = 7,
        lowPass2 = 8,
        lowPass1 = 9,
        allPass = 10
    };

    static constexpr double startOffset = 1.0e-14;
    static constexpr double lowPassOffset = 1.0e-12;

    FilterSection (int type = peak, double q = 1.0, double gainDb = 0.0,
                   double sampleRate = 44100.0, double frequency = 1000.0) noexcept;

    // One sample through the filter. The anti-denormal offset flips its sign
    // on every call and enters both the input and the fed-back output.
    double processSample (double x) noexcept
    {
        r.takeInput (x);

        switch (type)
        {
            case bypass:
                return x;
            case highPass1:
            {
                const double y = c0 * r.y0 + r.c1 * (r.x0 - r.x1);
                r.x1 = r.x0;
                r.y0 = y;
                return y;
            }
            case lowPass1:
            {
                const double y = (r.y0 - r.x0) * c0 + r.x0;
                r.y0 = y;
                return y;
            }
            default:
                return r.step();
        }
    }

    // processSample for a section known to be of a second-order type (the DC
    // high-pass of the metering paths): the same arithmetic without the type test.
    double processSecondOrderSample (double x) noexcept { return r.process (x); }

    // The running recursion (coefficients, offset and history), for loops
    // that keep it in registers or step two sections together.
    const Recursion& getRecursion() const noexcept { return r; }
    void setRecursion (const Recursion& newState) noexcept { r = newState; }

    void calculateCoefficients() noexcept;

    void setGainDb (double newGainDb) noexcept;
    void setQ (double newQ) noexcept;
    void setFrequency (double newFrequency) noexcept;

    // Type 8 (second-order low-pass) with a cleared history.
    void makeLowPass() noexcept;

    // Rates within 20000..200000 Hz limit the frequency to 0.499 x the rate;
    // any other rate limits it as 44100 Hz would.
    void setSampleRate (double rate) noexcept;

    void reset() noexcept;

    int getType() const noexcept { return type; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getFrequency() const noexcept { return frequency; }
    double getQ() const noexcept { return q; }
    double getGainDb() const noexcept { return gainDb; }
    double getOffset() const noexcept { return r.offset; }

    struct Coefficients
    {
        double c0, c1, c2, c3, c4, c5;
    };
    Coefficients getCoefficients() const noexcept { return { c0, r.c1, r.c2, r.c3, r.c4, r.c5 }; }

private:
    double sampleRate;
    int type;
    double frequency;
    double q;
    double gainDb;
    double c0 = 1.0; // a0 of the second-order types, the pole of the one-pole types
    Recursion r { 1.0, 1.0, 1.0, 1.0, 1.0, startOffset };
};
} // namespace zyp::dsp
