#pragma once

// What the two VU meters' processors share: the VU metering of their
// needles through the needle filter banks, the needle model made from the
// process-wide settings set (settingsOf() gives it), the restart of the
// Infinity maxima, the rates and the skeleton of a block. Each meter adds
// its identity, its settings indices, its hold values and its levels.

#include "MeteringProcessor.h"
#include "Relaxed.h"
#include "VuMetering.h"

#include <array>
#include <atomic>
#include <cstdint>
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
        : MeteringProcessor<Metering> (descriptionToUse, qMax, qMin)
    {
        for (auto& bank : designBanks)
            bank = std::make_unique<dsp::NeedleFilterBank> (qMax, qMin, 16);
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

    // The needle model made anew from the process-wide settings, off the
    // audio thread: designed, handed to the audio thread and taken at once
    // when no block can run meanwhile (true), else at the next block.
    bool updateNeedleModel()
    {
        {
            const auto writing = settings().guard.lock();
            handOverNewNeedleModel();
        }

        return this->takeSettingChangesIfNoBlockRuns();
    }

protected:
    void prepareMeter() override
    {
        this->writeForDisplay ([this] { this->metering.output.display.rings.clear (Metering::restLevel, 0.0f); });
    }

    // The process-wide values an instance derives its own from.
    struct SettingsValues
    {
        int oversamplingOn;
        bool typeB;
        double integrationMs, holdMs;
    };

    static SettingsValues readSettings() noexcept
    {
        const auto& s = settings();
        return { s.oversamplingOn.get(), s.needleType >= 0.5f, s.integrationMs.get(), s.holdMs.get() };
    }

    // A take-up of the settings changed since the last one: by the thread
    // that runs the blocks (or in its stead), when no writer is at work.
    void takeSettings() noexcept final
    {
        settings().guard.take (takenGeneration, [] { return readSettings(); },
                               [this] (const SettingsValues& v) { followSettings (v, false); });
    }

    // Callback lock held: everything derived anew for the rates.
    void updateRateDependentStateLocked() final
    {
        followSettings (readSettings(), true);
        takenGeneration = dsp::SettingsGuard::noGeneration;
    }

    // The instance's own values from the process-wide ones (all of them
    // when recalculating, for new rates): a switch of the oversampling
    // recalculates the rates and the hold; a needle model handed over is put
    // in place (made in place when the settings or the rate have overtaken
    // it), and so is one that new rates or settings have left behind; a new
    // hold time gives new hold samples. The hold decay follows the rates.
    // The process-wide read-outs follow this instance's effective rate.
    void followSettings (const SettingsValues& v, bool recalculate) noexcept
    {
        const bool rateChanged = recalculate || v.oversamplingOn != this->appliedOversampling;
        const auto* handed = takeHandedDesign();

        if (rateChanged)
            followRate (v.oversamplingOn);

        if (handed != nullptr)
            putNeedleModel (*handed, v);
        else if (rateChanged || v.typeB != appliedTypeB || v.integrationMs != appliedIntegrationMs)
            applyNeedleModel (v);

        if (rateChanged || v.holdMs != appliedHoldMs)
        {
            appliedHoldMs = v.holdMs;
            holdSamples = NeedleModel::holdSamples (v.holdMs, this->effectiveRate);
        }

        if (rateChanged)
            holdDecay = holdDecayAt (this->effectiveRate, v.integrationMs);

        settings().followedRate.set (this->effectiveRate);
    }

    // The hold decay of an effective rate and integration time (a meter may
    // round it).
    virtual double holdDecayAt (double rate, double integrationMs) const noexcept { return NeedleModel::holdDecay (rate, integrationMs); }

    // Runs a block (after the take-up of the settings): the input stage,
    // the metering and endBlock. makeLevels (settings) gives the levels
    // (a, b) of a metered value from the rectified inputs (the meter's
    // matrix or mean).
    template <typename MakeLevels>
    void meterBlock (juce::AudioBuffer<float>& buffer, MakeLevels&& makeLevels)
    {
        this->writeForDisplay ([&] { meterBlockForDisplay (buffer, makeLevels); });
    }

    template <typename MakeLevels>
    void meterBlockForDisplay (juce::AudioBuffer<float>& buffer, MakeLevels& makeLevels)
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

    // A needle model made in a design bank, and what it was made from.
    struct NeedleModelDesign
    {
        bool typeB;
        double integrationMs, rate, frequency;
        const dsp::NeedleFilterBank* bank;
    };

    // The model of the settings as they are now, made in the designer's
    // bank at the rate the banks run at with the oversampling as it is now
    // switched. Not on the audio thread; only the thread that changes the
    // settings (in a writing section), or a test, designs.
    NeedleModelDesign designNeedleModel() noexcept
    {
        const auto v = readSettings();
        auto& bank = *designBanks[(size_t) designerSlot];
        const double rate = dsp::OversamplingChoice::choose (v.oversamplingOn != 0, banksBaseRate.get()).effectiveRate;
        const NeedleModelDesign design { v.typeB, v.integrationMs, rate, NeedleModel::needleFrequency (v.typeB, v.integrationMs), &bank };

        bank.setSampleRate (design.rate);
        NeedleModel::applyNeedleModel (bank, design.typeB, design.frequency);
        designs[(size_t) designerSlot] = design;
        return design;
    }

    // Writing section held: a needle model of the settings as they are now
    // designed and handed to the audio thread.
    void handOverNewNeedleModel() noexcept
    {
        designNeedleModel();
        handOverDesign();
    }

    // Callback lock held (or in a block's stead): the design copied into
    // every bank, which then holds what applyNeedleModel would have made;
    // when the settings or the rate have changed since the design was made,
    // the model is made in place instead.
    void putNeedleModelLocked (const NeedleModelDesign& design) noexcept { putNeedleModel (design, readSettings()); }

    // The process-wide values the needle model was made from.
    double appliedIntegrationMs = 0.0;
    bool appliedTypeB = false;

    // The instance's hold, from the process-wide hold time at its rate.
    float holdSamples = 0.0f;
    double holdDecay = 0.0;
    double appliedHoldMs = 0.0;

private:
    // The oversampling and effective rate for the switch, the banks at that
    // rate and the rings emptied.
    void followRate (int oversamplingOn) noexcept
    {
        this->chooseOversampling (oversamplingOn);

        for (auto& bank : this->metering.banks)
            bank->setSampleRate (this->effectiveRate);

        banksBaseRate.set (this->baseRate);

        this->restartRingsLocked();
    }

    // The needle type's Q range and the needle frequency, made in every bank.
    void applyNeedleModel (const SettingsValues& v) noexcept
    {
        const double frequency = NeedleModel::needleFrequency (v.typeB, v.integrationMs);

        for (auto& bank : this->metering.banks)
            NeedleModel::applyNeedleModel (*bank, v.typeB, frequency);

        appliedTypeB = v.typeB;
        appliedIntegrationMs = v.integrationMs;
    }

    void putNeedleModel (const NeedleModelDesign& design, const SettingsValues& v) noexcept
    {
        if (v.typeB != design.typeB || v.integrationMs != design.integrationMs || this->effectiveRate != design.rate)
        {
            applyNeedleModel (v);
            return;
        }

        for (auto& bank : this->metering.banks)
            bank->takeDesign (*design.bank);

        appliedTypeB = design.typeB;
        appliedIntegrationMs = design.integrationMs;
    }

    // The designs cross from the designer to the audio thread through three
    // banks made with the processor: one the designer designs in, one the
    // audio thread took last, and one handed over between them (its slot in
    // handedSlot, with a flag while the audio thread has not taken it).
    static constexpr int freshDesign = 4;

    // Writing section held: the design made last goes to the audio thread.
    void handOverDesign() noexcept
    {
        designerSlot = handedSlot.exchange (designerSlot | freshDesign, std::memory_order_acq_rel) & (freshDesign - 1);
    }

    // The design handed over since the last take, or none.
    const NeedleModelDesign* takeHandedDesign() noexcept
    {
        if ((handedSlot.load (std::memory_order_relaxed) & freshDesign) == 0)
            return nullptr;

        takerSlot = handedSlot.exchange (takerSlot, std::memory_order_acq_rel) & (freshDesign - 1);
        return &designs[(size_t) takerSlot];
    }

    std::array<std::unique_ptr<dsp::NeedleFilterBank>, 3> designBanks;
    std::array<NeedleModelDesign, 3> designs {};
    int designerSlot = 0;
    std::atomic<int> handedSlot { 1 };
    int takerSlot = 2;

    // The base rate the banks' rate was chosen for (set by the take-up,
    // read by the designer).
    Relaxed<double> banksBaseRate { 44100.0 };

    std::uint64_t takenGeneration = dsp::SettingsGuard::noGeneration;
};
} // namespace zyp
