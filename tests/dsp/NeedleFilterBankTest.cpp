/*
 * Tests a bank of second-order low-pass sections whose Q falls linearly from qMax in the first
 * section to qMin in the last, where the level of the needle output picks the section that runs
 * the next sample. It checks the defaults after construction, the Q spread, and section choice
 * across and beyond 0..1, NaN and infinities included. It checks settling, continuity across
 * switches, and what reset and updateQs each clear. It also checks the paired and batch loops,
 * which run on a cursor taken with beginPair or begin and written back with commitPair or commit.
 * Last, it checks that a design taken from another bank matches one made in place.
 */
#include "NeedleFilterBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using zyp::dsp::FilterSection;
using zyp::dsp::NeedleFilterBank;

namespace
{
// Common setup: the rate and the frequency are set first, then updateQs, so the sections use both
// before any sample runs.
NeedleFilterBank makeBank (double qMax, double qMin, double rate = 48000.0, double frequency = 2.37)
{
    NeedleFilterBank bank (qMax, qMin, 16);
    bank.setSampleRate (rate);
    bank.setFrequency (frequency);
    bank.updateQs();
    return bank;
}
} // namespace

TEST (NeedleFilterBank, ConstructionDesignsLowPassSections)
{
    // The fractional count 16.9 gives 16 sections. Before any setter is called, every section runs
    // at 44100 Hz at initialFrequency with an offset of 1e-12.
    const NeedleFilterBank bank (0.68, 0.55, 16.9); // the count is truncated
    ASSERT_EQ (bank.getSectionCount(), 16);
    EXPECT_EQ (bank.getCurrentIndex(), 0);

    for (int i = 0; i < 16; ++i)
    {
        const auto s = bank.getSection (i);
        EXPECT_EQ (s.getType(), FilterSection::lowPass2);
        EXPECT_EQ (s.getFrequency(), NeedleFilterBank::initialFrequency);
        EXPECT_EQ (s.getSampleRate(), 44100.0);
        EXPECT_EQ (s.getOffset(), 1.0e-12);
    }
}

TEST (NeedleFilterBank, QFallsLinearlyAcrossTheSections)
{
    struct Case
    {
        double qMax, qMin;
    };
    for (const auto c : { Case { 0.68, 0.55 }, Case { 0.85, 0.43 } })
    {
        const auto bank = makeBank (c.qMax, c.qMin);
        // With 16 sections there are 15 equal steps, so the Q falls by (qMax − qMin) / 15 per
        // section; for 0.68 to 0.55 that is about 0.0086666.
        const double step = (c.qMax - c.qMin) / 15.0;
        EXPECT_DOUBLE_EQ (bank.getSection (0).getQ(), c.qMax);
        EXPECT_NEAR (bank.getSection (15).getQ(), c.qMin, 1.0e-12);
        for (int i = 1; i < 16; ++i)
            EXPECT_NEAR (bank.getSection (i - 1).getQ() - bank.getSection (i).getQ(), step, 1.0e-12);
    }
    EXPECT_NEAR ((0.68 - 0.55) / 15.0, 0.0086666, 1.0e-6);
}

TEST (NeedleFilterBank, OutputSelectsTheNextSection)
{
    const auto bank = makeBank (0.68, 0.55);
    struct Case
    {
        float needle;
        int section;
    };
    // The cases fit a section of needle × 15 rounded to nearest and clamped to 0..15: 0.5 gives
    // 7.5 and section 8, 14.4/15 gives 14 and 14.5/15 gives 15. NaN and −∞ fall to 0, +∞ to 15.
    for (const auto c : { Case { 0.5f, 8 }, Case { 1.2f, 15 }, Case { -0.01f, 0 }, Case { 14.5f / 15.0f, 15 },
                          Case { 14.4f / 15.0f, 14 }, Case { 0.0f, 0 }, Case { std::nanf (""), 0 },
                          Case { INFINITY, 15 }, Case { -INFINITY, 0 } })
        EXPECT_EQ (bank.sectionFor (c.needle), c.section) << c.needle;
}

TEST (NeedleFilterBank, ConstantInputSettlesAtItsValueUnclamped)
{
    // 1.2 and -0.01 lie outside 0..1: the output still settles at them, because only the section
    // index is clamped.
    for (const double level : { 0.3, 0.5, 1.2, -0.01 })
    {
        auto bank = makeBank (0.68, 0.55);
        double y = 0.0;
        for (int i = 0; i < 48000 * 5; ++i)
            y = bank.processSample (level);

        EXPECT_NEAR (y, level, 1.0e-6) << level;
        // The last output chose the index that stands after it, so after settling the index
        // matches sectionFor of that output.
        EXPECT_EQ (y, (double) (float) y); // rounded to single precision
        EXPECT_EQ (bank.getCurrentIndex(), bank.sectionFor ((float) y));
    }
}

// With every section alike, switching sections must look like one filter:
// the history carries over to the new section.
TEST (NeedleFilterBank, SwitchingSectionsKeepsTheOutputContinuous)
{
    // With qMax equal to qMin every section is alike, so a single section with the same Q, rate
    // and frequency is the reference. The step down at sample 24000 sweeps the needle across
    // sections, and more than 20 switches prove that switching took place.
    auto bank = makeBank (0.6, 0.6);
    FilterSection single (FilterSection::lowPass2, 0.6, 0.0, 48000.0, 2.37);
    single.makeLowPass();

    int switches = 0;
    for (int i = 0; i < 48000; ++i)
    {
        const double x = i < 24000 ? 1.0 : 0.0;
        const int before = bank.getCurrentIndex();
        const double y = bank.processSample (x);
        switches += bank.getCurrentIndex() != before;
        ASSERT_NEAR (y, single.processSample (x), 1.0e-6) << i;
    }
    EXPECT_GT (switches, 20);
}

TEST (NeedleFilterBank, ResetClearsHistoryAndUpdateQsTheIndices)
{
    auto bank = makeBank (0.68, 0.55);
    for (int i = 0; i < 48000; ++i)
        bank.processSample (0.8);
    ASSERT_GT (bank.getCurrentIndex(), 0);

    // reset clears the history (y1 is 0) but leaves the index where the audio put it; only
    // updateQs brings the current and previous index back to 0.
    bank.reset();
    EXPECT_GT (bank.getCurrentIndex(), 0);
    EXPECT_EQ (bank.getSection (0).getRecursion().y1, 0.0);
    bank.updateQs();
    EXPECT_EQ (bank.getCurrentIndex(), 0);
    EXPECT_EQ (bank.getPreviousIndex(), 0);
    EXPECT_NEAR (bank.processSample (0.0), 0.0, 1.0e-15); // only the anti-denormal offset
}

// The two needles of a stereo meter run side by side; each must match a
// bank run on its own, bit for bit.
TEST (NeedleFilterBank, PairedBanksMatchSingleBanks)
{
    auto a = makeBank (0.68, 0.55), b = makeBank (0.85, 0.43);
    // The copies are taken before beginPair, so each starts from the same state as its paired
    // bank.
    auto refA = a, refB = b;
    auto cursor = NeedleFilterBank::beginPair (a, b);

    for (int i = 0; i < 20000; ++i)
    {
        const double xa = std::abs (std::sin (i * 0.01)) * 1.6;
        const double xb = (i / 3000) % 2 == 0 ? 0.9 : 0.05;
        float ya, yb;
        NeedleFilterBank::processPair (a, b, cursor, xa, xb, ya, yb);
        ASSERT_EQ (ya, (float) refA.processSample (xa)) << i;
        ASSERT_EQ (yb, (float) refB.processSample (xb)) << i;
    }

    // The pair loop works on the cursor, so the banks' indices only match the references after
    // commitPair writes it back; the next processSample must then carry on from the same state.
    NeedleFilterBank::commitPair (a, b, cursor);
    EXPECT_EQ (a.getCurrentIndex(), refA.getCurrentIndex());
    EXPECT_EQ (b.getCurrentIndex(), refB.getCurrentIndex());
    EXPECT_EQ (a.processSample (0.5), refA.processSample (0.5));
}

// The batch loop of a single bank: exactly what processSample does.
TEST (NeedleFilterBank, BatchLoopMatchesSampleBySample)
{
    auto bank = makeBank (0.85, 0.43);
    auto reference = bank;
    auto cursor = bank.begin();

    std::vector<double> in (20000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = (i / 3000) % 2 == 0 ? std::abs (std::sin ((double) i * 0.01)) * 1.6 : 0.05;
    std::vector<float> out (in.size());

    // 20000 samples in blocks of 64 leave a last block of 32, so a short block is also run.
    for (size_t start = 0; start < in.size(); start += 64)
        bank.processSamples (cursor, in.data() + start, out.data() + start, (int) std::min<size_t> (64, in.size() - start));
    bank.commit (cursor);

    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (out[i], (float) reference.processSample (in[i])) << i;
    EXPECT_EQ (bank.getCurrentIndex(), reference.getCurrentIndex());
    EXPECT_EQ (bank.processSample (0.5), reference.processSample (0.5));
}

// A model designed in another bank and taken over is, bit for bit, the model
// the bank would have made itself: the sections, their offsets and the
// indices, while the history of the audio it ran stays.
TEST (NeedleFilterBank, ATakenDesignIsTheDesignMadeInPlace)
{
    struct Model
    {
        double rate, qMax, qMin, frequency;
    };

    // Both needle types, 44.1 kHz to 4 x 192 kHz, a frequency above the
    // rate's limit, and a rate outside the usual range.
    for (const auto m : { Model { 48000.0, 0.85, 0.43, 2.1 }, Model { 44100.0, 0.68, 0.55, 2.37 },
                          Model { 768000.0, 0.85, 0.43, 1.2 }, Model { 48000.0, 0.68, 0.55, 30000.0 },
                          Model { 8000.0, 0.85, 0.43, 2.37 } })
    {
        // 5000 samples build up a history, and the copy made from it keeps that same history for
        // the taking side.
        auto inPlace = makeBank (0.68, 0.55, m.rate);
        for (int i = 0; i < 5000; ++i)
            inPlace.processSample (0.9 * std::abs (std::sin (i * 0.003)));
        auto taking = inPlace;

        inPlace.setQMax (m.qMax);
        inPlace.setQMin (m.qMin);
        inPlace.setFrequency (m.frequency);
        inPlace.updateQs();

        // A fresh bank that has run no audio designs the target model; takeDesign must bring over
        // its sections, offsets and indices while leaving the taking bank's history as it was.
        NeedleFilterBank designer (0.68, 0.55, 16);
        designer.setSampleRate (m.rate);
        designer.setQMax (m.qMax);
        designer.setQMin (m.qMin);
        designer.setFrequency (m.frequency);
        designer.updateQs();
        taking.takeDesign (designer);

        EXPECT_EQ (taking.getQMax(), inPlace.getQMax()) << m.rate;
        EXPECT_EQ (taking.getQMin(), inPlace.getQMin()) << m.rate;
        EXPECT_EQ (taking.getCurrentIndex(), inPlace.getCurrentIndex()) << m.rate;
        EXPECT_EQ (taking.getPreviousIndex(), inPlace.getPreviousIndex()) << m.rate;

        for (int s = 0; s < inPlace.getSectionCount(); ++s)
        {
            const auto a = taking.getSection (s), b = inPlace.getSection (s);
            const auto ca = a.getCoefficients(), cb = b.getCoefficients();
            EXPECT_TRUE (ca.c0 == cb.c0 && ca.c1 == cb.c1 && ca.c2 == cb.c2 && ca.c3 == cb.c3 && ca.c4 == cb.c4 && ca.c5 == cb.c5)
                << m.rate << " section " << s;
            EXPECT_EQ (a.getFrequency(), b.getFrequency()) << m.rate << " section " << s;
            EXPECT_EQ (a.getQ(), b.getQ()) << m.rate << " section " << s;
            EXPECT_EQ (a.getOffset(), b.getOffset()) << m.rate << " section " << s;
            // Equal y1 shows that the history ran on unchanged, and the 20000 samples below must
            // then match the in-place bank exactly.
            EXPECT_EQ (a.getRecursion().y1, b.getRecursion().y1) << m.rate << " section " << s << ": the history stays";
        }

        for (int i = 0; i < 20000; ++i)
        {
            const double x = (i / 2000) % 2 == 0 ? 1.3 : 0.02;
            ASSERT_EQ (taking.processSample (x), inPlace.processSample (x)) << m.rate << " sample " << i;
        }
    }
}
