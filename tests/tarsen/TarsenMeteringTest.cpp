#include "MeterTraits.h"

using zyp::test::TarsenTest;
using P = ZypTarsenAudioProcessor;
namespace tarsen = zyp::tarsen;

// Mid/side with one input: the side needle rests.
TEST_F (TarsenTest, MonoInputInMidSideLeavesTheSideNeedleAtRest)
{
    auto& p = *processor;
    setLayout (p, 1, 2);
    p.prepareToPlay (48000.0, 512);
    p.setParameter (P::lrmsParameter, 1.0f);
    run (p, 48000.0, 3.0, 2, sine (1000.0, 48000.0, zyp::test::MeterTraits<P>::referencePeak));
    EXPECT_NEAR (p.getNeedleLevel (1), 0.0f, 1.0e-6f);
    // The mid needle: 2 x input x 0.708 (M3), on the VU scale.
    EXPECT_NEAR (p.getNeedleLevel (0), 2.0 * 0.708 * 0.993, 0.02);
}

// Non-numbers in the audio must not break the meter's section choice.
TEST_F (TarsenTest, NotANumberInTheAudioIsSurvived)
{
    auto& p = *processor;
    run (p, 48000.0, 0.1, 2, [] (int, long i) { return i % 100 == 0 ? std::nanf ("") : 0.1f; });
    for (int ch = 0; ch < 2; ++ch)
    {
        const int index = p.getNeedleBank (ch).getCurrentIndex();
        EXPECT_GE (index, 0);
        EXPECT_LT (index, 16);
    }
}

// The needle model changed through one instance reaches another at its next
// block.
TEST_F (TarsenTest, OtherInstancesFollowTheNeedleModel)
{
    ZypTarsenAudioProcessor other;
    other.prepareToPlay (48000.0, 512);

    processor->setMeterSetting (tarsen::integrationSetting, 0.8f);
    processor->setMeterSetting (tarsen::needleTypeSetting, 1.0f);
    EXPECT_NE (other.getNeedleBank (0).getSection (0).getFrequency(), tarsen::settings().needleFrequency.get());

    run (other, 48000.0, 0.01, 2, [] (int, long) { return 0.0f; });
    EXPECT_EQ (other.getNeedleBank (0).getSection (0).getFrequency(), tarsen::settings().needleFrequency.get());
    EXPECT_EQ (other.getNeedleBank (1).getQMax(), 0.85);
}
