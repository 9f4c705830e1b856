#pragma once

// The display side that every meter's processor shares, whatever its
// ballistics: the metering object (VuMetering or PpmMetering after the input
// stage), the display values of each needle and the read-outs of the delay
// rings. The display getters publish a full meter's two needles as Left and
// Right, a compact meter's one needle without a side.
//
// Threads: the metering belongs to the audio thread. The display getters
// belong to one display thread at a time (the editor's timer, or a test):
// they read the display's own copy of the display values, which each of
// them first brings up to date with the last completed block, unless the
// display holds the copy still (holdDisplayValues) for a tick's readings.
// No thread waits for another (MeterDisplay.h).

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
    // Display values (display thread).

    // The copy brought up to date and held still until letDisplayValuesGo:
    // false (and nothing held) while the audio thread is in a block.
    bool holdDisplayValues() noexcept
    {
        if (! metering.mirror.update (metering.output))
            return false;

        displayHeld = true;
        return true;
    }

    void letDisplayValuesGo() noexcept { displayHeld = false; }

    // Runs work as a block of the audio thread is run as far as the display
    // sees it: meanwhile the display reads nothing new.
    template <typename Work>
    void runAsBlock (Work&& work)
    {
        writeForDisplay (std::forward<Work> (work));
    }

    void updateLatencyReadIndex() noexcept
    {
        followBlocks();
        metering.mirror.updateReadIndex (metering.output, parameters.getLagMs());
    }

    // Elapsed fraction of the last block the display has at the given time.
    double getDisplayFraction (double now) noexcept
    {
        followBlocks();
        return metering.mirror.clock.fraction (now);
    }

    //==============================================================================
    // Read-outs of the metered values (tests and the editor).
    double getInfiniteHold (int n = 0) const noexcept { return metering.infiniteHold[(size_t) n].get(); }
    double getOverCounter (int n = 0) const noexcept { return metering.overs[(size_t) n].count; }
    int getSamplesPerMs() const noexcept { return metering.output.display.rings.samplesPerMs; }
    int getWriteIndex() const noexcept { return metering.output.display.rings.writeIndex.get(); }
    // The display's.
    int getReadIndex() const noexcept { return metering.mirror.display.rings.readIndex; }
    const dsp::DisplayDelayRings<numNeedles>& getRings() noexcept
    {
        followBlocks();
        return metering.mirror.display.rings;
    }

protected:
    // A needle's display values.
    float meterLevel (int n, float fraction) noexcept
    {
        followBlocks();
        return metering.level (n, fraction, parameters.getLagMs());
    }

    float holdLevel (int n, float fraction) noexcept
    {
        followBlocks();
        return shownHoldLevel (n, fraction);
    }

    virtual float shownHoldLevel (int n, float fraction) noexcept
    {
        return metering.hold (n, fraction, parameters.getLagMs(), holdIsInfinite());
    }

    double overCountOf (int n) noexcept
    {
        followBlocks();
        return metering.overCount (n, parameters.getLagMs());
    }

    void setOverCountOf (int n, double value) noexcept
    {
        followBlocks();
        metering.setOverCount (n, parameters.getLagMs(), value);
    }

    // The display's copy brought up to date, unless it is held still.
    void followBlocks() noexcept
    {
        if (! displayHeld)
            metering.mirror.update (metering.output);
    }

    bool holdIsInfinite() const noexcept { return parameters.getHoldMode() == 1.0f; }

    // What the audio thread writes for the display, as one block: the
    // display copies only what a completed block left (calls may nest; the
    // outermost counts). Audio thread, or the host's preparation.
    template <typename Work>
    void writeForDisplay (Work&& work) noexcept
    {
        if (writeDepth++ == 0)
            metering.output.beginWriting();

        work();

        if (--writeDepth == 0)
        {
            metering.output.clock.copyFrom (blockClock);
            metering.publish();
            metering.output.endWriting();
        }
    }

    // The rings emptied and their step for the effective rate.
    void restartRingsLocked() noexcept
    {
        writeForDisplay ([this]
        {
            metering.output.display.rings.clear (0.0f, 0.0f);
            metering.output.display.rings.samplesPerMs = dsp::DisplayDelayRings<numNeedles>::samplesPerMsAt (effectiveRate);
        });
    }

    void releaseMeter() override
    {
        writeForDisplay ([this] { metering.release(); });
    }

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

    // Metering state (audio thread) and the display's (display thread).
    Metering metering;

private:
    int writeDepth = 0;  // audio thread, or the host's preparation
    bool displayHeld = false; // display thread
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
    double getOverCountLeft() noexcept { return this->overCountOf (0); }
    double getOverCountRight() noexcept { return this->overCountOf (1); }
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
    double getOverCount() noexcept { return this->overCountOf (0); }
    void setOverCount (double value) noexcept { this->setOverCountOf (0, value); }
};
} // namespace zyp
