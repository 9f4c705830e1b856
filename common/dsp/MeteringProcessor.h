#pragma once

// The display side that every meter's processor shares, whatever its
// ballistics: the metering object (VuMetering or PpmMetering after the input
// stage), the display values of each needle and the read-outs of the delay
// rings. The display getters publish a full meter's two needles as Left and
// Right, a compact meter's one needle without a side.
//
// Threads: the metering belongs to the audio thread under the callback lock;
// the display getters expect the caller (the editor's timer) to hold the
// callback lock too.

#include "MeterAudioProcessor.h"

#include <utility>

namespace zyp
{
template <typename Metering>
class MeteringProcessorBase : public MeterAudioProcessor
{
public:
    static constexpr int numNeedles = (int) Metering::count;

    template <typename... MeteringArgs>
    explicit MeteringProcessorBase (const MeterDescription& descriptionToUse, MeteringArgs&&... meteringArgs)
        : MeterAudioProcessor (descriptionToUse), metering (std::forward<MeteringArgs> (meteringArgs)...)
    {
    }

    //==============================================================================
    // Display values (callback lock held by the caller).
    void updateLatencyReadIndex() noexcept { metering.display.rings.updateReadIndex (parameters.getLagMs()); }

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    double getInfiniteHold (int n = 0) const noexcept { return metering.display.infiniteHold[(size_t) n].get(); }
    double getOverCounter (int n = 0) const noexcept { return metering.overs[(size_t) n].count; }
    int getSamplesPerMs() const noexcept { return metering.display.rings.samplesPerMs; }
    int getWriteIndex() const noexcept { return metering.display.rings.writeIndex; }
    int getReadIndex() const noexcept { return metering.display.rings.readIndex; }
    const dsp::DisplayDelayRings<numNeedles>& getRings() const noexcept { return metering.display.rings; }

protected:
    // A needle's display values.
    float meterLevel (int n, float fraction) noexcept { return metering.level (n, fraction, parameters.getLagMs()); }
    virtual float holdLevel (int n, float fraction) noexcept
    {
        return metering.hold (n, fraction, parameters.getLagMs(), holdIsInfinite());
    }
    double overCountOf (int n) const noexcept { return metering.overCount (n, parameters.getLagMs()); }
    void setOverCountOf (int n, double value) noexcept { metering.setOverCount (n, parameters.getLagMs(), value); }

    bool holdIsInfinite() const noexcept { return parameters.getHoldMode() == 1.0f; }

    // The rings emptied and their step for the effective rate (callback lock).
    void restartRingsLocked() noexcept
    {
        metering.display.rings.clear (0.0f, 0.0f);
        metering.display.rings.samplesPerMs = dsp::DisplayDelayRings<numNeedles>::samplesPerMsAt (effectiveRate);
    }

    void releaseMeter() override { metering.release(); }

    // The input stage and the metering of a block's routed channels, with
    // the settings block and the levels of the meter; a sample out of the
    // metered range is replaced for the metering (dsp::meterInRange).
    template <typename Block, typename Levels>
    void meterRoutedBlock (const dsp::ChannelRouting& routing, int numSamples, const Block& block, const Levels& levels) noexcept
    {
        dsp::meterInRange (routing, numSamples, [&] (const dsp::ChannelRouting& metered, int count)
        {
            dsp::dispatchMeterBlock (metered.stereo, oversamplingFactor, [&] (auto stereo, auto factor)
            {
                metering.template run<decltype (stereo)::value, decltype (factor)::value> (inputStage, metered, count, block, levels);
            });
        });
    }

    // Metering state (audio thread, callback lock).
    Metering metering;
};

// The display getters under the names of a full meter (two needles) or a
// compact one (one needle).
template <typename Metering, int needles = (int) Metering::count>
class MeteringProcessor;

template <typename Metering>
class MeteringProcessor<Metering, 2> : public MeteringProcessorBase<Metering>
{
public:
    using MeteringProcessorBase<Metering>::MeteringProcessorBase;

    float getMeterLevelLeft (float fraction) noexcept { return this->meterLevel (0, fraction); }
    float getMeterLevelRight (float fraction) noexcept { return this->meterLevel (1, fraction); }
    float getHoldLevelLeft (float fraction) noexcept { return this->holdLevel (0, fraction); }
    float getHoldLevelRight (float fraction) noexcept { return this->holdLevel (1, fraction); }
    double getOverCountLeft() const noexcept { return this->overCountOf (0); }
    double getOverCountRight() const noexcept { return this->overCountOf (1); }
    void setOverCountLeft (double value) noexcept { this->setOverCountOf (0, value); }
    void setOverCountRight (double value) noexcept { this->setOverCountOf (1, value); }
};

template <typename Metering>
class MeteringProcessor<Metering, 1> : public MeteringProcessorBase<Metering>
{
public:
    using MeteringProcessorBase<Metering>::MeteringProcessorBase;

    float getMeterLevel (float fraction) noexcept { return this->meterLevel (0, fraction); }
    float getHoldLevel (float fraction) noexcept { return this->holdLevel (0, fraction); }
    double getOverCount() const noexcept { return this->overCountOf (0); }
    void setOverCount (double value) noexcept { this->setOverCountOf (0, value); }
};
} // namespace zyp
