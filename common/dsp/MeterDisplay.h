#pragma once

// What the editor's display timer reads from a meter: the block stamp, and
// for every needle the displayed needle and hold values (a rise at once, a
// fall interpolated by the elapsed fraction of the block, or the entries of
// the display-delay rings while a delay is set), the Infinity hold and the
// over value to show and consume.
//
// Threads: the audio thread writes its display values (its rings, the values
// at block start, the values at the end of the last block) and nothing else
// reads them but through a sequence number (DisplayOutput): the display
// (the editor's timer on the message thread, or a test) keeps a copy of its
// own (DisplayMirror), which it brings up to date only from a completed
// block, and which it reads and changes as it likes: the over it consumes,
// the holds a click restarts. What of that the audio thread must follow goes
// back to it as one request (DisplayRequests) that it takes at the start of
// its next block. Neither side ever waits for the other.

#include "MeteringParts.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

namespace zyp::dsp
{
// Time stamp and length of the last block, in seconds of nowSeconds().
class BlockClock
{
public:
    static double nowSeconds() noexcept { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    // durationInSinglePrecision: the block length is formed as a float.
    void stamp (int numSamples, double hostRate, bool durationInSinglePrecision) noexcept
    {
        time.store (nowSeconds(), std::memory_order_relaxed);
        const double duration = durationInSinglePrecision ? (double) ((float) numSamples / (float) hostRate)
                                                          : numSamples / hostRate;
        blockDuration.store (duration, std::memory_order_relaxed);
    }

    double fraction (double now) const noexcept { return displayFraction (now, getTime(), getDuration()); }
    double getTime() const noexcept { return time.load (std::memory_order_relaxed); }
    double getDuration() const noexcept { return blockDuration.load (std::memory_order_relaxed); }

    void copyFrom (const BlockClock& other) noexcept
    {
        time.store (other.getTime(), std::memory_order_relaxed);
        blockDuration.store (other.getDuration(), std::memory_order_relaxed);
    }

private:
    std::atomic<double> time { 0.0 }, blockDuration { 0.0 };
};

template <int needles, bool shared = false>
class MeterDisplay
{
public:
    using Rings = DisplayDelayRings<needles, shared>;
    Rings rings;
    std::array<MaybeRelaxed<float, shared>, needles> levelAtBlockStart {}, holdAtBlockStart {};
    std::array<float, needles> displayedLevel {}, displayedHold {};

    // Every value at block start and every displayed value.
    void setAll (float value) noexcept
    {
        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            writeValue (levelAtBlockStart[n], value);
            writeValue (holdAtBlockStart[n], value);
        }

        displayedLevel.fill (value);
        displayedHold.fill (value);
    }

    template <typename Level, typename Hold>
    void startBlock (int n, Level level, Hold hold) noexcept
    {
        writeValue (levelAtBlockStart[(size_t) n], (float) level);
        writeValue (holdAtBlockStart[(size_t) n], (float) hold);
    }

    // The needle value to show; live is the needle's current value.
    template <typename Live>
    float level (int n, float fraction, int lagMs, Live live) noexcept
    {
        return displayedLevel[(size_t) n] = follow (rings.needle[(size_t) n], readValue (levelAtBlockStart[(size_t) n]), fraction, lagMs, live);
    }

    // The hold value to show. In Infinity mode the highest displayed hold
    // since the last clear (infinite); restartOutOfRange clears a maximum
    // outside -0.05 .. 3.0 first (without a delay only).
    template <typename Live>
    float hold (int n, float fraction, int lagMs, Live live, InfinityHold* infinite, bool restartOutOfRange = false) noexcept
    {
        float shown = follow (rings.hold[(size_t) n], readValue (holdAtBlockStart[(size_t) n]), fraction, lagMs, live);

        if (infinite != nullptr)
        {
            if (restartOutOfRange && lagMs == 0)
            {
                const double v = infinite->get();
                if (! (v > InfinityHold::cleared && v < 3.0))
                    infinite->clear();
            }

            shown = infinite->apply (shown);
        }

        return displayedHold[(size_t) n] = shown;
    }

    // After a restart of the holds (the new hold levels given): what the
    // display reads next must start from the restart as well, or the old
    // maximum would come straight back through it: the fall from the hold at
    // the start of the block, and with a display delay the hold entries not
    // yet shown, which become the needles' own from here on.
    template <typename Level>
    void holdsRestarted (const std::array<Level, (size_t) needles>& holds, int lagMs) noexcept
    {
        for (size_t n = 0; n < (size_t) needles; ++n)
            writeValue (holdAtBlockStart[n], (float) holds[n]);

        if (lagMs > 0)
            rewriteHolds (rings.readEntry() - 1);
    }

    // The hold entries from the entry with the given count to the newest
    // become the needles' own.
    void rewriteHolds (std::int64_t fromEntry) noexcept
    {
        const std::int64_t newest = readValue (rings.entries);
        const std::int64_t first = std::max (fromEntry, newest - (Rings::size - 1));

        for (std::int64_t e = first; e <= newest; ++e)
        {
            const auto i = (size_t) rings.indexOfEntry (e);
            for (size_t n = 0; n < (size_t) needles; ++n)
                writeValue (rings.hold[n][i], readValue (rings.needle[n][i]));
        }
    }

    // The over value to show at this tick: the ring entry at the read index
    // while a delay is set, else the live counter, and the highest of the
    // ring entries that came due (any of them may hold an over) and of the
    // overdue over. An entry that an earlier tick showed is either consumed
    // or below the limit, so the entry at the read index never shows an over
    // a second time.
    double overCount (int n, int lagMs, double live) const noexcept
    {
        const auto& ring = rings.over[(size_t) n];
        double shown = std::max (lagMs > 0 ? (double) readValue (ring[(size_t) rings.readIndex]) : live, (double) readValue (rings.overdue[(size_t) n]));
        rings.forEachDueEntry ([&] (int i) { shown = std::max (shown, (double) readValue (ring[(size_t) i])); });
        return shown;
    }

    // Stores the over value shown: the due entries and the overdue over are
    // consumed, and the value goes into the entry at the read index while a
    // delay is set, else into the live counter.
    void setOverCount (int n, int lagMs, double value, double& live) noexcept
    {
        auto& ring = rings.over[(size_t) n];
        rings.forEachDueEntry ([&] (int i) { writeValue (ring[(size_t) i], 0.0f); });
        writeValue (rings.overdue[(size_t) n], 0.0f);

        if (lagMs > 0)
            writeValue (ring[(size_t) rings.readIndex], (float) value);
        else
            live = value;
    }

private:
    template <typename Live>
    float follow (const typename Rings::Ring& ring, float atBlockStart,
                  float fraction, int lagMs, Live live) const noexcept
    {
        // A fraction that is not a number or below 0 counts as 0.
        if (! std::isfinite (fraction) || fraction < 0.0f)
            fraction = 0.0f;

        if (lagMs > 0)
            return followDisplay (readValue (ring[(size_t) rings.readIndex]), readValue (ring[(size_t) rings.previousIndex()]), fraction);

        return followDisplay (live, atBlockStart, fraction);
    }
};

//==============================================================================
// What the display hands the audio thread: the display's cursor in the
// rings, the over values it consumed or set, the overdue overs it showed
// and a restart of the holds. The display writes it, the audio thread takes
// it at the start of a block; whatever the display adds before it is taken
// joins what is there, and what the audio thread has taken is never given
// to it again. A word of state (a version, a writing bit and a taken bit)
// is changed by both with compare-and-swap: neither waits, a block that
// finds the display writing takes the request at the next block.
template <int needles>
class DisplayRequests
{
public:
    // One request as taken.
    struct Taken
    {
        std::uint64_t version = 0;
        bool hasCursor = false;
        std::uint32_t cursorClears = 0;
        std::int64_t shownUpTo = 0;
        int readIndex = 0;
        std::array<bool, (size_t) needles> setOver {}, takeOverdue {};
        std::array<double, (size_t) needles> overValue {}, overSeen {};
        std::array<std::uint64_t, (size_t) needles> overBlock {};
        std::array<std::uint32_t, (size_t) needles> overdueCountSeen {};
        bool restart = false, restartAtEnvelopes = false, rewriteHolds = false;
        std::uint32_t restartClears = 0;
        std::int64_t rewriteFrom = 0;
        std::array<double, (size_t) needles> restartLevel {};
    };

    // Display side: changes the request under the writing bit; write gets
    // the fields (Fields&) and whether the request before was taken, in
    // which case every one-shot part starts empty.
    template <typename Write>
    std::uint64_t change (Write&& write) noexcept
    {
        std::uint64_t s = state.load (std::memory_order_relaxed);
        while (! state.compare_exchange_weak (s, s | writingBit, std::memory_order_acquire, std::memory_order_relaxed))
        {
        }

        if ((s & takenBit) != 0)
            clearOneShots();

        write (fields);

        const std::uint64_t next = (s & ~(writingBit | takenBit)) + versionStep;
        state.store (next, std::memory_order_release);
        return next >> 2;
    }

    // Audio side: the request, when there is one not yet taken and the
    // display is not writing it now.
    bool take (Taken& t) noexcept
    {
        const std::uint64_t s = state.load (std::memory_order_acquire);
        if ((s & (writingBit | takenBit)) != 0 || s == 0)
            return false;

        read (t);
        t.version = s >> 2;

        // The exchange's release keeps the reads above before it: when it
        // succeeds, the display wrote nothing meanwhile.
        std::uint64_t expected = s;
        return state.compare_exchange_strong (expected, s | takenBit, std::memory_order_acq_rel, std::memory_order_relaxed);
    }

    // The fields, written by the display under the writing bit only.
    struct Fields
    {
        Relaxed<bool> hasCursor { false };
        Relaxed<std::uint32_t> cursorClears { 0 };
        Relaxed<std::int64_t> shownUpTo { 0 };
        Relaxed<int> readIndex { 0 };
        std::array<Relaxed<bool>, (size_t) needles> setOver {}, takeOverdue {};
        std::array<Relaxed<double>, (size_t) needles> overValue {}, overSeen {};
        std::array<Relaxed<std::uint64_t>, (size_t) needles> overBlock {};
        std::array<Relaxed<std::uint32_t>, (size_t) needles> overdueCountSeen {};
        Relaxed<bool> restart { false }, restartAtEnvelopes { false }, rewriteHolds { false };
        Relaxed<std::uint32_t> restartClears { 0 };
        Relaxed<std::int64_t> rewriteFrom { 0 };
        std::array<Relaxed<double>, (size_t) needles> restartLevel {};
    };

private:
    static constexpr std::uint64_t writingBit = 1, takenBit = 2, versionStep = 4;

    void clearOneShots() noexcept
    {
        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            fields.setOver[n].set (false);
            fields.takeOverdue[n].set (false);
        }

        fields.restart.set (false);
    }

    void read (Taken& t) const noexcept
    {
        t.hasCursor = fields.hasCursor.get();
        t.cursorClears = fields.cursorClears.get();
        t.shownUpTo = fields.shownUpTo.get();
        t.readIndex = fields.readIndex.get();

        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            t.setOver[n] = fields.setOver[n].get();
            t.overValue[n] = fields.overValue[n].get();
            t.overSeen[n] = fields.overSeen[n].get();
            t.overBlock[n] = fields.overBlock[n].get();
            t.takeOverdue[n] = fields.takeOverdue[n].get();
            t.overdueCountSeen[n] = fields.overdueCountSeen[n].get();
            t.restartLevel[n] = fields.restartLevel[n].get();
        }

        t.restart = fields.restart.get();
        t.restartAtEnvelopes = fields.restartAtEnvelopes.get();
        t.rewriteHolds = fields.rewriteHolds.get();
        t.restartClears = fields.restartClears.get();
        t.rewriteFrom = fields.rewriteFrom.get();
    }

    std::atomic<std::uint64_t> state { 0 };
    Fields fields;
};

//==============================================================================
// The audio thread's side of the display: its rings and values at block
// start, the values at the end of the last block, the block stamp, and the
// sequence number that tells the display whether they belong to one
// completed block: odd while the audio thread writes them (a block, or the
// host's preparation), even in between. And the display's requests, which
// the audio thread takes at the start of a block.
template <int needles, typename Level>
class DisplayOutput
{
public:
    MeterDisplay<needles, true> display;
    std::array<Relaxed<Level>, (size_t) needles> level {}, hold {};
    std::array<Relaxed<double>, (size_t) needles> overCount {};
    BlockClock clock;
    // The version of the last request the audio thread took.
    Relaxed<std::uint64_t> requestTaken { 0 };
    DisplayRequests<needles> requests;

    // Brackets the writes of a block (or of a preparation). Not nested.
    // (Read-modify-writes rather than fences, which ThreadSanitizer does not
    // follow: the acquire keeps the writes after the odd number.)
    void beginWriting() noexcept { sequence.fetch_add (1, std::memory_order_acq_rel); }
    void endWriting() noexcept { sequence.store (sequence.load (std::memory_order_relaxed) + 1, std::memory_order_release); }

    std::uint64_t getSequence() const noexcept { return sequence.load (std::memory_order_acquire); }

    // The sequence number again after a reader's reads: the release keeps
    // them before it.
    std::uint64_t getSequenceAfterReading() const noexcept { return sequence.fetch_add (0, std::memory_order_release); }

    // The values at the end of a block (or at rest).
    template <typename Values>
    void publish (int n, Values level_, Values hold_, double over) noexcept
    {
        writeValue (level[(size_t) n], (Level) level_);
        writeValue (hold[(size_t) n], (Level) hold_);
        writeValue (overCount[(size_t) n], over);
    }

    // At the start of a block (between beginWriting and the metering): the
    // display's request, when there is one, applied to the audio thread's
    // over counters and rings; restart (levels, atEnvelopes) restarts the
    // meter's holds.
    template <typename Counter, typename Restart>
    void takeRequest (std::array<OverCounter<Counter>, (size_t) needles>& overs, Restart&& restart) noexcept
    {
        typename DisplayRequests<needles>::Taken t;
        if (! requests.take (t))
            return;

        writeValue (requestTaken, t.version);
        auto& rings = display.rings;
        const auto clears = readValue (rings.clears);
        const std::uint64_t lastBlock = sequence.load (std::memory_order_relaxed) >> 1;

        if (t.hasCursor && t.cursorClears == clears)
            rings.followCursor (t.readIndex, t.shownUpTo);

        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            if (t.setOver[n])
                overs[n].count = (Counter) overValueFor (t.overValue[n], t.overSeen[n], t.overBlock[n], lastBlock, (double) overs[n].count);

            if (t.takeOverdue[n])
                rings.takeOverdue ((int) n, t.overdueCountSeen[n]);
        }

        if (t.restart && t.restartClears == clears)
        {
            restart (t.restartLevel, t.restartAtEnvelopes);
            if (t.rewriteHolds)
                display.rewriteHolds (t.rewriteFrom);
        }
    }

    // The over counter that a value the display set gives: the value
    // itself when no block has run since the display read the counter;
    // else what the blocks since added to it as well.
    static double overValueFor (double value, double seen, std::uint64_t seenInBlock, std::uint64_t lastBlock, double now) noexcept
    {
        return seenInBlock == lastBlock ? value : value + std::max (0.0, now - seen);
    }

private:
    mutable std::atomic<std::uint64_t> sequence { 0 };
};

//==============================================================================
// The display's own copy of the audio thread's display values, and what the
// display did to them. Display thread only (the message thread, or a test's
// thread).
template <int needles, typename Level>
class DisplayMirror
{
public:
    using Output = DisplayOutput<needles, Level>;
    using Fields = typename DisplayRequests<needles>::Fields;
    using Levels = std::array<double, (size_t) needles>;

    MeterDisplay<needles> display;
    std::array<Level, (size_t) needles> level {}, hold {};
    std::array<double, (size_t) needles> overCount {};
    BlockClock clock;

    // Brings the copy up to date with the last completed block. False while
    // a block is being written (or was while it copied): the copy then stays
    // as it was.
    bool update (const Output& out) noexcept
    {
        const auto s = out.getSequence();
        if ((s & 1) != 0)
            return false;

        if (s == copied)
            return true;

        const auto clears = readValue (out.display.rings.clears);
        const bool cleared = clears != readValue (display.rings.clears);

        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            writeValue (display.levelAtBlockStart[n], readValue (out.display.levelAtBlockStart[n]));
            writeValue (display.holdAtBlockStart[n], readValue (out.display.holdAtBlockStart[n]));
            level[n] = readValue (out.level[n]);
            hold[n] = readValue (out.hold[n]);
            overCount[n] = readValue (out.overCount[n]);
        }

        clock.copyFrom (out.clock);
        const auto taken = readValue (out.requestTaken);

        const auto before = display.rings.position();
        if (cleared)
            display.rings.copyFrom (out.display.rings);
        else
            display.rings.copyNewerFrom (out.display.rings);

        if (out.getSequenceAfterReading() != s)
        {
            // A block began meanwhile: the copy stays where it was, and the
            // next one takes every entry from there again.
            display.rings.setPosition (before);
            return false;
        }

        if (cleared)
        {
            // A clear of the rings starts the cursor over, as it does the
            // audio thread's.
            display.rings.setCursor ({ 0, 0, 1, 0 });
            writeValue (display.rings.clears, clears);
        }

        copied = s;
        seenOver = overCount;
        reapplyPending (taken);
        return true;
    }

    // The needle's display values (as MeterDisplay's).
    float levelOf (int n, float fraction, int lagMs) noexcept { return display.level (n, fraction, lagMs, level[(size_t) n]); }

    float holdOf (int n, float fraction, int lagMs, InfinityHold* infinite, bool restartOutOfRange = false) noexcept
    {
        return display.hold (n, fraction, lagMs, hold[(size_t) n], infinite, restartOutOfRange);
    }

    double overCountOf (int n, int lagMs) const noexcept { return display.overCount (n, lagMs, overCount[(size_t) n]); }

    // A display tick's read position, which the audio thread follows.
    void updateReadIndex (Output& out, int lagMs) noexcept
    {
        display.rings.updateReadIndex (lagMs);
        const auto c = display.rings.cursor();
        const auto clears = readValue (display.rings.clears);
        send (out, [&] (Fields& r)
        {
            writeValue (r.hasCursor, true);
            writeValue (r.cursorClears, clears);
            writeValue (r.shownUpTo, c.shownUpTo);
            writeValue (r.readIndex, c.readIndex);
        });
    }

    // Stores the over value shown (MeterDisplay::setOverCount); the audio
    // thread's counter (without a delay) and its overdue over follow.
    void setOverCount (Output& out, int n, int lagMs, double value) noexcept
    {
        const auto i = (size_t) n;
        display.setOverCount (n, lagMs, value, overCount[i]);

        pendingOverdue[i] = { 0, readValue (display.rings.overdueCount[i]) };
        const bool live = lagMs <= 0;
        if (live)
            pendingOver[i] = { 0, value, seenOver[i], block() };

        const auto over = pendingOver[i];
        const auto overdue = pendingOverdue[i];
        const auto version = send (out, [&] (Fields& r)
        {
            writeValue (r.takeOverdue[i], true);
            writeValue (r.overdueCountSeen[i], overdue.count);
            if (live)
            {
                writeValue (r.setOver[i], true);
                writeValue (r.overValue[i], over.value);
                writeValue (r.overSeen[i], over.seen);
                writeValue (r.overBlock[i], over.block);
            }
        });

        pendingOverdue[i].version = version;
        if (live)
            pendingOver[i].version = version;
    }

    // The holds restarted at the given levels, and with a display delay the
    // hold entries not yet shown (MeterDisplay::holdsRestarted); the audio
    // thread's holds follow, at the same levels or (atEnvelopes) at its
    // envelopes, which are the ones this copy has.
    void restartHolds (Output& out, const Levels& levels, bool atEnvelopes, int lagMs) noexcept
    {
        const PendingRestart r { 0, atEnvelopes, lagMs > 0, display.rings.readEntry() - 1, readValue (display.rings.clears), levels };
        restartCopy (r);

        pendingRestart = r;
        pendingRestart.version = send (out, [&] (Fields& f)
        {
            writeValue (f.restart, true);
            writeValue (f.restartAtEnvelopes, r.atEnvelopes);
            writeValue (f.rewriteHolds, r.rewrite);
            writeValue (f.rewriteFrom, r.from);
            writeValue (f.restartClears, r.clears);
            for (size_t n = 0; n < (size_t) needles; ++n)
                writeValue (f.restartLevel[n], r.levels[n]);
        });
    }

private:
    static constexpr std::uint64_t never = ~std::uint64_t {};

    struct PendingOver
    {
        std::uint64_t version;
        double value, seen;
        std::uint64_t block;
    };

    struct PendingOverdue
    {
        std::uint64_t version;
        std::uint32_t count;
    };

    struct PendingRestart
    {
        std::uint64_t version;
        bool atEnvelopes, rewrite;
        std::int64_t from;
        std::uint32_t clears;
        Levels levels;
    };

    // The completed block the copy belongs to.
    std::uint64_t block() const noexcept { return copied >> 1; }

    template <typename Write>
    std::uint64_t send (Output& out, Write&& write) noexcept
    {
        return out.requests.change (std::forward<Write> (write));
    }

    void restartCopy (const PendingRestart& r) noexcept
    {
        std::array<Level, (size_t) needles> restarted;
        for (size_t n = 0; n < (size_t) needles; ++n)
            restarted[n] = hold[n] = r.atEnvelopes ? level[n] : (Level) r.levels[n];

        for (size_t n = 0; n < (size_t) needles; ++n)
            writeValue (display.holdAtBlockStart[n], (float) restarted[n]);

        if (r.rewrite)
            display.rewriteHolds (r.from);
    }

    // A copy of a block that began before the audio thread took what the
    // display sent: what was sent after the request the audio thread took
    // holds in the copy as it will in the audio thread's values.
    void reapplyPending (std::uint64_t taken) noexcept
    {
        for (size_t n = 0; n < (size_t) needles; ++n)
        {
            const auto& o = pendingOver[n];
            if (o.version > taken)
                overCount[n] = Output::overValueFor (o.value, o.seen, o.block, block(), overCount[n]);

            const auto& d = pendingOverdue[n];
            if (d.version > taken && readValue (display.rings.overdueCount[n]) == d.count)
                writeValue (display.rings.overdue[n], 0.0f);
        }

        if (pendingRestart.version > taken && pendingRestart.clears == readValue (display.rings.clears))
            restartCopy (pendingRestart);
    }

    std::uint64_t copied = never;
    std::array<double, (size_t) needles> seenOver {};
    std::array<PendingOver, (size_t) needles> pendingOver {};
    std::array<PendingOverdue, (size_t) needles> pendingOverdue {};
    PendingRestart pendingRestart {};
};
} // namespace zyp::dsp
