// The hand-over between the audio thread and the display (MeterDisplay.h):
// what the display asks for reaches the audio thread once, a block being
// written is never read, and what the audio thread takes a block late
// neither loses what that block counted nor shows the display's own change
// undone.

#include "MeterDisplay.h"

#include <gtest/gtest.h>

#include <array>

using namespace zyp::dsp;

namespace
{
using Requests = DisplayRequests<2>;

// A meter's display output and the display's copy of it, with one needle,
// and a block that takes the display's request or leaves it.
struct HandOver
{
    DisplayOutput<1, float> output;
    DisplayMirror<1, float> mirror;
    std::array<OverCounter<double>, 1> overs {};
    int restarts = 0;

    HandOver() { output.display.rings.clear (0.0f, 0.0f); }

    void block (double overCount, bool takeRequest = true)
    {
        output.beginWriting();
        if (takeRequest)
            output.takeRequest (overs, [this] (const std::array<double, 1>&, bool) { ++restarts; });
        overs[0].count += overCount;
        output.publish (0, 0.5f, 0.5f, overs[0].count);
        output.endWriting();
    }
};
} // namespace

TEST (DisplayRequests, TheAudioThreadTakesEachRequestOnceAndNeverWhileItIsWritten)
{
    Requests requests;
    Requests::Taken taken;
    EXPECT_FALSE (requests.take (taken)) << "nothing asked yet";

    requests.change ([] (Requests::Fields& f)
    {
        f.hasCursor = true;
        f.readIndex = 17;
        f.setOver[1] = true;
        f.overValue[1] = 0.0;
    });
    ASSERT_TRUE (requests.take (taken));
    EXPECT_EQ (taken.readIndex, 17);
    EXPECT_TRUE (taken.setOver[1]);
    EXPECT_FALSE (requests.take (taken)) << "a request is taken once";

    // What is asked after it was taken starts without its one-shot parts;
    // the cursor is state and stays.
    requests.change ([] (Requests::Fields& f) { f.restart = true; });
    ASSERT_TRUE (requests.take (taken));
    EXPECT_FALSE (taken.setOver[1]);
    EXPECT_TRUE (taken.restart);
    EXPECT_EQ (taken.readIndex, 17);

    // Not taken yet: the next change joins it. While it is written, a block
    // takes nothing.
    requests.change ([] (Requests::Fields& f) { f.takeOverdue[0] = true; });
    requests.change ([&] (Requests::Fields& f)
    {
        f.setOver[0] = true;
        Requests::Taken during;
        EXPECT_FALSE (requests.take (during)) << "the display is writing";
    });
    ASSERT_TRUE (requests.take (taken));
    EXPECT_TRUE (taken.takeOverdue[0]);
    EXPECT_TRUE (taken.setOver[0]);
    EXPECT_FALSE (taken.restart);
}

TEST (DisplayMirror, CopiesOnlyACompletedBlock)
{
    HandOver h;
    h.block (2.0);
    ASSERT_TRUE (h.mirror.update (h.output));
    EXPECT_EQ (h.mirror.overCount[0], 2.0);

    h.output.beginWriting(); // a block in progress
    h.output.publish (0, 0.9f, 0.9f, 7.0);
    EXPECT_FALSE (h.mirror.update (h.output));
    EXPECT_EQ (h.mirror.overCount[0], 2.0) << "the copy stays as it was";
    EXPECT_EQ (h.mirror.level[0], 0.5f);

    h.output.endWriting();
    ASSERT_TRUE (h.mirror.update (h.output));
    EXPECT_EQ (h.mirror.overCount[0], 7.0);
}

// The display consumes the over of a block (sets the live counter to 0).
// The next block normally takes that at its start. A block that began
// before the display asked takes it a block late: the overs that block
// counted stay, and the display's copy of that block shows the consumption
// as the audio thread will have it.
TEST (DisplayMirror, AConsumptionTakenABlockLateKeepsWhatThatBlockCounted)
{
    const struct
    {
        const char* what;
        bool takenAtOnce;
        double counted, shownAfter, counterAfter;
    } cases[] = {
        { "taken at the next block", true, 3.0, 3.0, 3.0 },
        { "taken a block late", false, 3.0, 3.0, 3.0 },
        { "taken a block late, nothing counted", false, 0.0, 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        HandOver h;
        h.block (5.0);
        ASSERT_TRUE (h.mirror.update (h.output));
        h.mirror.setOverCount (h.output, 0, 0, 0.0);
        EXPECT_EQ (h.mirror.overCountOf (0, 0), 0.0) << c.what;

        h.block (c.counted, c.takenAtOnce);
        ASSERT_TRUE (h.mirror.update (h.output));
        EXPECT_EQ (h.mirror.overCountOf (0, 0), c.shownAfter) << c.what;

        h.block (0.0); // takes whatever is left
        EXPECT_EQ (h.overs[0].count, c.counterAfter) << c.what;
        h.block (0.0);
        EXPECT_EQ (h.overs[0].count, c.counterAfter) << c.what << ": taken once";
    }
}

TEST (DisplayOutput, AnOverValueSetInTheLastBlockIsTakenAsItIs)
{
    const struct
    {
        double value, seen;
        std::uint64_t seenInBlock, lastBlock;
        double now, given;
    } cases[] = {
        { 0.0, 4.0, 9, 9, 4.0, 0.0 }, // no block since
        { 0.0, 4.0, 8, 9, 6.0, 2.0 }, // what the block since counted stays
        { 5.0, 4.0, 8, 9, 4.0, 5.0 },
        { 0.0, 4.0, 8, 9, 1.0, 0.0 }, // a count that restarted meanwhile
    };

    for (const auto& c : cases)
        EXPECT_EQ ((DisplayOutput<1, float>::overValueFor (c.value, c.seen, c.seenInBlock, c.lastBlock, c.now)), c.given);
}
