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
// A setting is stored under the callback lock and the settings' derivation
// lock; a block catches up with a switch made through another instance when
// the derivation lock is free (else at the next one).

#include "MeteringProcessor.h"
#include "PpmMetering.h"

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
    // from it.
    void storeSetting (int index, float value)
    {
        auto& s = settings();

        // The working values follow this processor's effective rate, which
        // only changes under the callback lock; the setting and what derives
        // from it in one step, against any other instance's recalculation.
        const juce::ScopedLock sl (this->getCallbackLock());
        const auto derivation = s.guard.lock();

        if (s.store (index, value, this->effectiveRate) && index == Settings::oversamplingIndex && s.switchOversampling (value))
            recalculateRates();
    }

    void updateRateDependentStateLocked() override
    {
        const auto derivation = settings().guard.lock();
        recalculateRates();
    }

    // Runs a block: the catch-up with another instance, the input stage,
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
        // A switch of the oversampling made through another instance; while
        // another thread works on the settings, at the next block.
        if (settings().oversamplingOn != this->appliedOversampling)
            settings().guard.tryWith ([this] { recalculateRates(); });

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
            s.coefficients()
        };

        this->meterRoutedBlock (routing, numSamples, block, levels);

        this->endBlock (buffer);
    }

private:
    // Callback lock and the settings' derivation lock held.
    void recalculateRates()
    {
        auto& s = settings();
        this->chooseOversampling (s.oversamplingOn);
        s.deriveForRate (this->effectiveRate);
        this->restartRingsLocked();
    }
};
} // namespace zyp
