/*
 * A bank of low-pass filter sections that share one frequency and sample rate, with Qs spread
 * evenly from qMax down to qMin. Each redesign copies the sections' offsets into offsets.
 * getSection hands out a section that carries the bank's shared history.
 */
#include "NeedleFilterBank.h"

#include <algorithm>

namespace zyp::dsp
{
// sectionCount is truncated to an int, and lastSection holds the last index as a float.
NeedleFilterBank::NeedleFilterBank (double qMaxValue, double qMinValue, double sectionCount)
    : qMax (qMaxValue), qMin (qMinValue),
      sections ((size_t) (int) sectionCount),
      offsets (sections.size()),
      lastSection ((float) ((int) sections.size() - 1))
{
    for (auto& s : sections)
    {
        s.makeLowPass();
        s.setFrequency (initialFrequency);
        s.setQ (initialQ);
        s.setGainDb (0.0);
    }

    updateQs();
}

void NeedleFilterBank::updateQs() noexcept
{
    const int n = (int) sections.size();
    // For example, qMax 2, qMin 0.5 and four sections give a step of 0.5, so the Qs are 2, 1.5, 1
    // and 0.5.
    const double step = (qMax - qMin) / (n - 1);
    currentIndex = previousIndex = 0;

    double distance = 0.0; // i x step, formed by adding the step i times
    for (int i = 0; i < n; ++i)
    {
        sections[(size_t) i].setQ (qMax - distance);
        distance += step;
    }

    takeDesignedOffsets();
}

void NeedleFilterBank::setFrequency (double frequency) noexcept
{
    for (auto& s : sections)
        s.setFrequency (frequency);

    // Redesigning may change each section's offset, so the copies are refreshed.
    takeDesignedOffsets();
}

void NeedleFilterBank::setSampleRate (double rate) noexcept
{
    for (auto& s : sections)
        s.setSampleRate (rate);

    takeDesignedOffsets();
}

void NeedleFilterBank::reset() noexcept
{
    for (auto& s : sections)
        s.reset();

    history.clearHistory();
}

void NeedleFilterBank::takeDesign (const NeedleFilterBank& designed) noexcept
{
    // Only as many sections as both banks hold are copied, and this bank's history stays as it
    // was.
    const auto n = std::min (sections.size(), designed.sections.size());

    qMax = designed.qMax;
    qMin = designed.qMin;
    std::copy_n (designed.sections.begin(), n, sections.begin());
    std::copy_n (designed.offsets.begin(), n, offsets.begin());
    currentIndex = designed.currentIndex;
    previousIndex = designed.previousIndex;
}

FilterSection NeedleFilterBank::getSection (int index) const noexcept
{
    FilterSection s = sections[(size_t) index];
    // Takes its state from the shared history, its coefficients from the section and its offset
    // from offsets.
    Recursion r = history;
    r.takeCoefficients (s.getRecursion());
    r.offset = offsets[(size_t) index];
    s.setRecursion (r);
    return s;
}

// Designing a low-pass section sets its offset to +1e-12.
void NeedleFilterBank::takeDesignedOffsets() noexcept
{
    for (size_t i = 0; i < sections.size(); ++i)
        offsets[i] = sections[i].getOffset();
}
} // namespace zyp::dsp
