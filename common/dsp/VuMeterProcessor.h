#pragma once

// What the two VU meters' processors share: the VU metering of their
// needles through the needle filter banks, the needle model made from the
// process-wide settings set (settingsOf() gives it), the restart of the
// Infinity maxima, the rates and the skeleton of a block. Each meter adds
// its identity, its settings indices, its hold values and its levels.

#include "MeteringProcessor.h"
#include "Relaxed.h"
#include "VuMetering.h"

#include <memory>
#include <type_traits>

namespace zyp
{
template <int needles, bool overInSinglePrecision, auto settingsOf, typename NeedleModel>
class VuMeterProcessor : public MeteringProcessor<dsp::VuMetering<needles, overInSinglePrecision>>
{
public:
    using Metering = dsp::VuMetering<needles, overInSinglePrecision>;
    using Settings = std::remove_reference_t<decltype (settingsOf())>;

    VuMeterProcessor (const MeterDescription& descriptionToUse, double qMax, double qMin)
        : MeteringProcessor<Metering> (descriptionToUse, qMax, qMin),
          spareBank (std::make_unique<dsp::NeedleFilterBank> (qMax, qMin, 16))
    {
    }

    static Settings& settings() noexcept { return settingsOf(); }

    // Consecutive over samples that light the over LED (1..10).
    static int getOverCountLimit() noexcept { return settings().overCountLimit; }

    // A click in Infinity mode restarts the maxima at the needles (display
    // thread).
    void resetPeakHold (float fraction) noexcept
    {
        this->followBlocks();
        if (this->holdIsInfinite())
            this->metering.restartInfiniteHolds (fraction, this->parameters.getLagMs());
    }

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    float getNeedleLevel (int n = 0) const noexcept { return this->metering.needleLevel[(size_t) n]; }
    float getPeakHoldLevel (int n = 0) const noexcept { return this->metering.holds[(size_t) n].level; }
    const dsp::NeedleFilterBank& getNeedleBank (int n = 0) const noexcept { return *this->metering.banks[(size_t) n]; }

protected:
    void prepareMeter() override
    {
        this->writeForDisplay ([this] { this->metering.output.display.rings.clear (Metering::restLevel, 0.0f); });
    }

    // Callback lock held: the oversampling and effective rate for the
    // process-wide switch, the banks at that rate and the rings emptied.
    // The needle model and the holds are the meter's to follow.
    void followRateLocked() noexcept
    {
        this->chooseOversampling (settings().oversamplingOn);

        for (auto& bank : this->metering.banks)
            bank->setSampleRate (this->effectiveRate);

        bankRate.set (this->effectiveRate);

        this->restartRingsLocked();
    }

    // Callback lock held: the needle type's Q range and the needle frequency
    // from the process-wide settings, applied to every bank; returns the
    // frequency.
    double applyNeedleModelLocked() noexcept
    {
        const auto& s = settings();
        const bool typeB = s.needleType >= 0.5f;
        const double t = s.integrationMs;
        const double frequency = NeedleModel::needleFrequency (typeB, t);

        for (auto& bank : this->metering.banks)
            NeedleModel::applyNeedleModel (*bank, typeB, frequency);

        appliedTypeB = typeB;
        appliedIntegrationMs = t;
        return frequency;
    }

    // True when the needle type or integration time has changed since the
    // needle model was last applied.
    bool needleModelIsStale() const noexcept
    {
        const auto& s = settings();
        return (s.needleType >= 0.5f) != appliedTypeB || s.integrationMs != appliedIntegrationMs;
    }

    // Runs a block (after the meter's catch-up with other instances): the
    // input stage, the metering and endBlock. makeLevels (settings) gives
    // the levels (a, b) of a metered value from the rectified inputs (the
    // meter's matrix or mean).
    template <typename MakeLevels>
    void meterBlock (juce::AudioBuffer<float>& buffer, float holdSamples, double holdDecay, MakeLevels&& makeLevels)
    {
        this->writeForDisplay ([&] { meterBlockForDisplay (buffer, holdSamples, holdDecay, makeLevels); });
    }

    template <typename MakeLevels>
    void meterBlockForDisplay (juce::AudioBuffer<float>& buffer, float holdSamples, double holdDecay, MakeLevels& makeLevels)
    {
        const int numSamples = buffer.getNumSamples();
        const auto routing = this->beginBlock (buffer);
        this->metering.startBlock();

        if (! routing.hasInput() || numSamples == 0)
        {
            this->endBlock (buffer);
            return;
        }

        const auto& s = settings();
        const auto levels = makeLevels (s);

        const dsp::VuBlock block {
            this->parameters.getTargetGain(),
            this->parameters.getTrimActive() != 0,
            { s.overThreshold(), (double) s.overCountLimit.get(), this->parameters.getLagMs() > 0 },
            holdSamples,
            holdDecay
        };

        this->meterRoutedBlock (routing, numSamples, block, levels);

        this->endBlock (buffer);
    }

    // A needle model made in the spare bank, and what it was made from.
    struct NeedleModelDesign
    {
        bool typeB;
        double integrationMs, rate, frequency;
    };

    // A new needle model is designed before the callback lock is taken
    // (designNeedleModel, message thread) and then put in place under it
    // (putNeedleModelLocked), so that a block waits only for it to be
    // copied in.
    //
    // The model of the settings as they are now, made in the spare bank at
    // the rate the banks run at. Not under the callback lock; only the
    // thread that changes the settings (the message thread, or a
    // constructor) designs.
    NeedleModelDesign designNeedleModel() noexcept
    {
        const auto& s = settings();
        const bool typeB = s.needleType >= 0.5f;
        const double t = s.integrationMs;
        const NeedleModelDesign design { typeB, t, bankRate.get(), NeedleModel::needleFrequency (typeB, t) };

        spareBank->setSampleRate (design.rate);
        NeedleModel::applyNeedleModel (*spareBank, design.typeB, design.frequency);
        return design;
    }

    // Callback lock held: the design copied into every bank, which then
    // holds what applyNeedleModelLocked would have made; when the settings
    // or the rate have changed since the design was made, the model is made
    // in place instead. Returns the needle frequency.
    double putNeedleModelLocked (const NeedleModelDesign& design) noexcept
    {
        const auto& s = settings();
        if ((s.needleType >= 0.5f) != design.typeB || s.integrationMs != design.integrationMs || this->effectiveRate != design.rate)
            return applyNeedleModelLocked();

        for (auto& bank : this->metering.banks)
            bank->takeDesign (*spareBank);

        appliedTypeB = design.typeB;
        appliedIntegrationMs = design.integrationMs;
        return design.frequency;
    }

    // The process-wide values the needle model was made from.
    double appliedIntegrationMs = 0.0;
    bool appliedTypeB = false;

private:
    // The message thread's bank for designing needle models.
    const std::unique_ptr<dsp::NeedleFilterBank> spareBank;
    // The rate the banks run at (set under the callback lock, read by the
    // designer without it).
    Relaxed<double> bankRate { 44100.0 };
};
} // namespace zyp
