// Every meter's window takes no lock in a display tick: its needle meters
// take what the tick read, and ask for their repaints, with the processor's
// callback lock free, so the audio thread never waits for the window's
// drawing.

#include "DravikEditor.h"
#include "EditorTestSupport.h"
#include "KelvoEditor.h"
#include "LudraEditor.h"
#include "TarsenEditor.h"

#include <memory>
#include <vector>

using namespace zyp;
using namespace zyp::test;

namespace
{
template <typename Processor>
class DisplayTickLock : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (DisplayTickLock, AllMeters, MeterNames);
} // namespace

TYPED_TEST (DisplayTickLock, NeedleMetersTakeTheValuesAndRepaintWithTheLockFree)
{
    auto& p = *this->processor;
    p.setParameter (TypeParam::holdParameter, 1.0f); // the hold needles show too

    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    auto* meterEditor = dynamic_cast<MeterEditorBase*> (editor.get());
    ASSERT_NE (meterEditor, nullptr);
    meterEditor->stopTimer();

    std::vector<NeedleMeter*> meters;
    collectNeedleMeters (*editor, meters);
    ASSERT_EQ ((int) meters.size(), TypeParam::numNeedles);

    std::vector<LockProbe*> probes;
    for (auto* meter : meters)
        probes.push_back (&LockProbe::attachTo (*meter, p.getCallbackLock()));

    // The needles rise to the reference level, then to an over that lights
    // the LEDs, and fall back, a tick's worth of audio at a time.
    constexpr double rate = 48000.0;
    long sample = 0;
    for (const double peak : { (double) MeterTraits<TypeParam>::referencePeak, 1.5, 0.0 })
    {
        for (int tick = 0; tick < 15; ++tick, sample += 960)
        {
            run (p, rate, 0.02, 2, sine (1000.0, rate, peak), sample);
            meterEditor->timerCallback();
        }
    }

    for (size_t n = 0; n < probes.size(); ++n)
    {
        EXPECT_GT (probes[n]->repaintsWithTheLockFree, 0) << "needle meter " << n;
        EXPECT_EQ (probes[n]->repaintsWithTheLockHeld, 0) << "needle meter " << n;
        EXPECT_EQ (meters[n]->getLedState(), 0.0f) << "needle meter " << n << ": the over is held";
    }
}
