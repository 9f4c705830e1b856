#include "MeterTraits.h"

using zyp::test::DravikTest;
using P = ZypDravikAudioProcessor;
namespace dravik = zyp::dravik;

// Mid/side with one input: the side meter rests, the mid one shows
// 2 x input x attenuation.
TEST_F (DravikTest, MonoInputInMidSideLeavesTheSideMeterAtRest)
{
    auto& p = *processor;
    setLayout (p, 1, 2);
    p.prepareToPlay (48000.0, 512);
    p.setParameter (P::lrmsParameter, 1.0f);
    run (p, 48000.0, 1.0, 2, square (6000.0, 48000.0, zyp::test::MeterTraits<P>::referencePeak));
    EXPECT_EQ (p.getEnvelope (1), 0.0);
    EXPECT_NEAR (p.getEnvelope (0), 2.0 * 0.708, 0.005);
}

// The over threshold by the over reference: "+8.15dBu" 8.15 dB above the
// reference (-12 dBFS), the others fixed levels below full scale.
struct OverCase
{
    float overReference;
    float over, notOver;
};

class DravikOverThresholds : public DravikTest, public ::testing::WithParamInterface<OverCase>
{
};

TEST_P (DravikOverThresholds, CountsAtOrAboveOnly)
{
    const auto c = GetParam();
    auto& p = *processor;
    p.setMeterSetting (dravik::overReferenceSetting, c.overReference);

    zyp::test::block (p, { c.notOver, c.notOver, c.notOver });
    EXPECT_EQ (p.getOverCounter (0), 0.0);
    zyp::test::block (p, { c.over, c.over });
    EXPECT_EQ (p.getOverCounter (0), 2.0);
    EXPECT_EQ (p.getOverCounter (1), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Table, DravikOverThresholds, ::testing::Values (
    OverCase { 0.0f, 0.65f, 0.63f },   // 2.5556 x 0.2512 = 0.642
    OverCase { 0.333f, 0.72f, 0.70f }, // 0.7071
    OverCase { 0.5f, 0.90f, 0.88f },   // 0.8913
    OverCase { 1.0f, 1.01f, 0.99f }));

// Half the threshold clears a count of 2 but not a complete count of 3.
TEST_F (DravikTest, CompleteOverIsNotClearedByAQuietStep)
{
    auto& p = *processor;
    p.setMeterSetting (dravik::overReferenceSetting, 0.333f);
    ASSERT_EQ (dravik::settings().overCountLimit.get(), 3.0);

    zyp::test::block (p, { 0.9f, 0.9f, 0.35f });
    EXPECT_EQ (p.getOverCounter (0), 0.0);
    zyp::test::block (p, { 0.9f, 0.9f, 0.9f, 0.35f, 0.35f });
    EXPECT_EQ (p.getOverCounter (0), 3.0);
}

// The process-wide coefficients follow the effective rate of whichever
// instance derived them last.
TEST_F (DravikTest, CoefficientsFollowTheInstanceThatChangedLast)
{
    const auto& s = dravik::settings();
    ZypDravikAudioProcessor other;
    other.prepareToPlay (96000.0, 512);
    EXPECT_NEAR (s.holdSamples, 96000.0, 1.0e-6);

    processor->setMeterSetting (dravik::oversamplingSetting, 1.0f);
    EXPECT_NEAR (s.holdSamples, 192000.0, 1.0e-6);

    other.prepareToPlay (44100.0, 512);
    EXPECT_NEAR (s.holdSamples, 176400.0, 1.0e-6);
    EXPECT_NEAR (std::pow (1.0 - s.releaseCoefficient, 176400.0 * s.returnTime * 0.001), 0.0625, 1.0e-9);

    // A setting made through an instance derives with its rate.
    processor->setMeterSetting (dravik::holdTimeSetting, 0.5f);
    EXPECT_NEAR (s.holdSamples, 192000.0, 1.0e-6);
}
