#pragma once

// What the two PPM meters' processors share: the PPM metering of their
// needles, the restart of the holds, the rates and working values that
// follow the process-wide settings set (settingsOf() gives it), the catch-up
// with a switch made through another instance and the skeleton of a block.
// Each meter adds its identity, its settings indices and its levels.
//
// Threads: a peak-hold restart asked for by the Hold parameter is carried out
// by the display at its next reading or by the audio thread at the start of
// its next block, whichever comes first (PpmMetering.h).
// A setting is stored in a writing section of the process-wide set; every
// instance derives its own rates, coefficients and hold samples from it at
// the start of its next block, the one it was made through at once when no
// block can run meanwhile (MeterAudioProcessor.h).

#include "MeteringProcessor.h"
#include "PpmMetering.h"

#include <cstdint>
#include <type_traits>

namespace zyp
{
template <int needles, auto settingsOf>
class PpmMeterProcessor : public MeteringProcessor<dsp::PpmMetering<needles>>
{
public:
    using Settings = std::remove_reference_t<decltype (settingsOf())>;

    explicit PpmMeterProcessor (const MeterDescription& descriptionToUse)
        : MeteringProcessor<dsp::PpmMetering<needles>> (descriptionToUse)
    {
    }

    static Settings& settings() noexcept { return settingsOf(); }

    // Consecutive over steps that light the over LED (1..10).
    static double getOverCountLimit() noexcept { return settings().overCountLimit; }

    // Hold levels and infinite holds restart at the envelopes (display
    // thread; the audio thread's at the start of its next block).
    void resetPeakHold() noexcept
    {
        this->followBlocks();
        this->metering.restartShownHolds (this->parameters.getLagMs());
    }

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    double getEnvelope (int n = 0) const noexcept { return this->metering.needles[(size_t) n].envelope; }
    double getPeakHoldLevel (int n = 0) const noexcept { return this->metering.needles[(size_t) n].hold.level; }
    int getHoldCounter (int n = 0) const noexcept { return this->metering.needles[(size_t) n].hold.counter; }

protected:
    // Any mode but Infinity restarts the holds at the envelopes.
    void holdParameterChanged() override
    {
        if (this->parameters.getHoldMode() != 1.0f)
            this->metering.requestHoldRestart();
    }

    // Stores a setting by the settings set's own index, with what derives
    // from it; the instance takes it at its next block (at once when no
    // block can run meanwhile), every other instance at its own next block.
    void storeSetting (int index, float value)
    {
        auto& s = settings();

        {
            const auto writing = s.guard.lock();
            if (s.store (index, value) && index == Settings::oversamplingIndex)
                s.switchOversampling (value);
        }

        this->takeSettingChangesIfNoBlockRuns();
    }

    // A take-up of the settings changed since the last one: by the thread
    // that runs the blocks (or in its stead), when no writer is at work.
    void takeSettings() noexcept final
    {
        settings().guard.take (takenGeneration, [] { return valuesOf (settings()); },
                               [this] (const Values& v) { followSettings (v, false); });
    }

    // Callback lock held: everything derived anew for the rates.
    void updateRateDependentStateLocked() final
    {
        followSettings (valuesOf (settings()), true);
        takenGeneration = dsp::SettingsGuard::noGeneration;
    }

    // Runs a block (after the take-up of the settings): the input stage,
    // the metering and endBlock. makeLevels (settings) gives the levels
    // (a, b) of a metering step from the rectified inputs (the meter's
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
        this->metering.startBlock (this->parameters.getLagMs());

        if (! routing.hasInput() || numSamples == 0)
        {
            this->endBlock (buffer);
            return;
        }

        const auto& s = settings();
        const auto levels = makeLevels (s);

        const dsp::PpmBlock block {
            this->parameters.getTargetGain(),
            this->parameters.getTrimActive() != 0,
            s.referenceScale,
            { s.overThreshold(), s.overCountLimit, this->parameters.getLagMs() > 0 },
            coefficients
        };

        this->meterRoutedBlock (routing, numSamples, block, levels);

        this->endBlock (buffer);
    }

private:
    // The process-wide values an instance derives its own from.
    struct Values
    {
        int oversamplingOn;
        typename Settings::Times times;
    };

    static Values valuesOf (const Settings& s) noexcept { return { s.oversamplingOn.get(), s.times() }; }

    // The instance's own values from the process-wide ones (all of them
    // when recalculating, for new rates): a switch of the oversampling
    // recalculates the rates and restarts the rings; new rates or times
    // give new coefficients. The process-wide read-outs follow this
    // instance's effective rate.
    void followSettings (const Values& v, bool recalculate) noexcept
    {
        const bool rateChanged = recalculate || v.oversamplingOn != this->appliedOversampling;

        if (rateChanged)
        {
            this->chooseOversampling (v.oversamplingOn);
            this->restartRingsLocked();
        }

        if (rateChanged || v.times != appliedTimes)
        {
            appliedTimes = v.times;
            coefficients = v.times.at (this->effectiveRate);
        }

        settings().followedRate.set (this->effectiveRate);
    }

    // The instance's coefficients and hold samples, and the times they were
    // derived from (audio thread).
    dsp::PpmCoefficients coefficients {};
    typename Settings::Times appliedTimes {};
    std::uint64_t takenGeneration = dsp::SettingsGuard::noGeneration;
};
} // namespace zyp
