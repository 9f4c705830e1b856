#pragma once

// The ballistics of a VU needle: one second-order low-pass whose damping
// follows the needle. A row of low-pass sections of one cutoff frequency has
// its Q falling linearly from qMax (needle at rest) to qMin (full scale); each
// sample is filtered by the section that the previous output selected, and
// the recursion state carries over to the newly selected section.

#include "FilterSection.h"

#include <cstddef>
#include <vector>

namespace zyp::dsp
{
class NeedleFilterBank
{
public:
    static constexpr double initialFrequency = 1.5003750937734435;
    static constexpr double initialQ = 0.53;

    NeedleFilterBank (double qMax, double qMin, double sectionCount);

    // Q of section i = qMax - i x step, step = (qMax - qMin) / (n - 1); both
    // indices return to 0.
    void updateQs() noexcept;

    void setQMax (double q) noexcept { qMax = q; }
    void setQMin (double q) noexcept { qMin = q; }
    void setFrequency (double frequency) noexcept;
    void setSampleRate (double rate) noexcept;

    // Clears the history; the indices stay (callers follow with updateQs).
    void reset() noexcept;

    // The design of another bank of as many sections (Q range, frequency,
    // rate: what its setters and updateQs made of it) taken over whole, as
    // if this bank had been given the same values itself; the history stays.
    // Allocates nothing.
    void takeDesign (const NeedleFilterBank& designed) noexcept;

    // The section that a needle value selects for the next sample. A NaN
    // selects section 0 like a needle at rest.
    int sectionFor (float needle) const noexcept
    {
        // The clamp as two selects in a row (above zero, then below one):
        // the same value as a nested select, a NaN giving 0, and fewer
        // branches in the code the compiler makes of it.
        const float atLeastZero = needle > 0.0f ? needle : 0.0f;
        const float clamped = atLeastZero < 1.0f ? atLeastZero : 1.0f;
        return (int) (lastSection * clamped + 0.5f);
    }

    // The running state of a bank, kept in registers by a loop: begin()
    // before a run of samples, commit() after it. The recursion holds the
    // shared history and the current section's running offset; the current
    // section's coefficients are read where they are, so that a loop keeps
    // only the history in registers.
    struct Cursor
    {
        Recursion recursion;
        const Recursion* section;
        int current;
        int previous;

        // The recursion with the current section's coefficients in it.
        Recursion withCoefficients() const noexcept
        {
            Recursion r = recursion;
            r.takeCoefficients (*section);
            r.offset = recursion.offset;
            return r;
        }
    };

    Cursor begin() const noexcept
    {
        Recursion r = history;
        r.offset = offsets[(size_t) currentIndex];
        return { r, &sections[(size_t) currentIndex].getRecursion(), currentIndex, previousIndex };
    }

    void commit (const Cursor& c) noexcept
    {
        offsets[(size_t) c.current] = c.recursion.offset;
        history = c.recursion;
        currentIndex = c.current;
        previousIndex = c.previous;
    }

    // One needle sample: the filter output rounded to single precision,
    // neither clamped nor limited. Its clamped value selects the section for
    // the next sample, which takes over the recursion state; mostly the
    // section stays, and the loop then runs on without waiting for the index.
    float processSample (Cursor& c, double x) noexcept
    {
        const float needle = (float) c.recursion.processWith (*c.section, x);
        c.previous = c.current;
        const int next = sectionFor (needle);

        if (next != c.current)
        {
            c.recursion.offset = offsetOnSwitch (c.current, next, c.recursion.offset);
            c.section = &sections[(size_t) next].getRecursion();
            c.current = next;
        }

        return needle;
    }

    double processSample (double x) noexcept
    {
        auto c = begin();
        const double y = processSample (c, x);
        commit (c);
        return y;
    }

    // Runs n samples, the running state kept in a local so that the history
    // stays in registers; each does exactly what processSample does.
    void processSamples (Cursor& c, const double* in, float* out, int n) noexcept
    {
        Cursor local = c;
        for (int i = 0; i < n; ++i)
            out[i] = processSample (local, in[i]);
        c = local;
    }

    // Two banks stepped together (the two needles of a stereo meter): each
    // lane does exactly what processSample does.
    struct PairCursor
    {
        RecursionPair recursion;
        int current[2];
        int previous[2];
    };

    static PairCursor beginPair (const NeedleFilterBank& a, const NeedleFilterBank& b) noexcept
    {
        const auto ca = a.begin();
        const auto cb = b.begin();
        return { pairOf (ca.withCoefficients(), cb.withCoefficients()), { ca.current, cb.current }, { ca.previous, cb.previous } };
    }

    static void commitPair (NeedleFilterBank& a, NeedleFilterBank& b, const PairCursor& p) noexcept
    {
        a.commit ({ laneOf (p.recursion, 0), nullptr, p.current[0], p.previous[0] });
        b.commit ({ laneOf (p.recursion, 1), nullptr, p.current[1], p.previous[1] });
    }

    // Runs n samples through both banks, the running state kept in locals
    // so that the whole recursion stays in registers.
    static void processPairs (NeedleFilterBank& a, NeedleFilterBank& b, PairCursor& p,
                              const double* inA, const double* inB, float* outA, float* outB, int n) noexcept
    {
        RecursionPair r = p.recursion;
        int currentA = p.current[0], currentB = p.current[1];
        int previousA = p.previous[0], previousB = p.previous[1];

        for (int i = 0; i < n; ++i)
        {
            const DoublePair y = r.process (DoublePair { inA[i], inB[i] });
            const float needleA = (float) y[0];
            const float needleB = (float) y[1];
            outA[i] = needleA;
            outB[i] = needleB;
            const int nextA = a.sectionFor (needleA);
            const int nextB = b.sectionFor (needleB);
            previousA = currentA;
            previousB = currentB;

            if (nextA != currentA || nextB != currentB)
            {
                // Whole vectors are rebuilt: an unchanged lane takes its own
                // section's coefficients again and keeps its running offset.
                const double offsetA = a.offsetOnSwitch (currentA, nextA, r.offset[0]);
                const double offsetB = b.offsetOnSwitch (currentB, nextB, r.offset[1]);
                r.takeCoefficients (pairOf (a.sections[(size_t) nextA].getRecursion(), b.sections[(size_t) nextB].getRecursion()));
                r.offset = DoublePair { offsetA, offsetB };
                currentA = nextA;
                currentB = nextB;
            }
        }

        p = { r, { currentA, currentB }, { previousA, previousB } };
    }

    static void processPair (NeedleFilterBank& a, NeedleFilterBank& b, PairCursor& p,
                             double xa, double xb, float& outA, float& outB) noexcept
    {
        processPairs (a, b, p, &xa, &xb, &outA, &outB, 1);
    }

    int getSectionCount() const noexcept { return (int) sections.size(); }
    int getCurrentIndex() const noexcept { return currentIndex; }
    int getPreviousIndex() const noexcept { return previousIndex; }
    double getQMax() const noexcept { return qMax; }
    double getQMin() const noexcept { return qMin; }

    // A section as designed, carrying the bank's history and its own offset.
    FilterSection getSection (int index) const noexcept;

private:
    // The offset a lane runs on after choosing next: a new section stores the
    // running offset of the old one and brings its own.
    double offsetOnSwitch (int current, int next, double running) noexcept
    {
        if (next == current)
            return running;

        offsets[(size_t) current] = running;
        return offsets[(size_t) next];
    }

    void takeDesignedOffsets() noexcept;

    double qMax, qMin;
    std::vector<FilterSection> sections;
    std::vector<double> offsets; // each section's own alternating offset
    Recursion history {};        // the history all sections share
    float lastSection;
    int currentIndex = 0;
    int previousIndex = 0;
};
} // namespace zyp::dsp
