// Dravik with every thread that touches it at once (see runThreadedSession).

#include "DravikFixture.h"

using zyp::test::DravikTest;

TEST_F (DravikTest, AudioHostDisplayAndMessageThreadsTogether)
{
    auto& p = *processor;

    // Each tick reads the display fraction and levels, reporting false if any checked value is not
    // finite. It clears the left over count once it reaches the limit, and resets peak hold in
    // later halves.
    const auto displayTick = [&]
    {
        const auto f = (float) p.getDisplayFraction (ZypDravikAudioProcessor::nowSeconds());
        p.updateLatencyReadIndex();
        const bool numbers = std::isfinite (f) && std::isfinite (p.getMeterLevelLeft (f)) && std::isfinite (p.getHoldLevelRight (f));
        p.getMeterLevelRight (f);
        p.getHoldLevelLeft (f);
        if (p.getOverCountLeft() >= ZypDravikAudioProcessor::getOverCountLimit())
            p.setOverCountLeft (0.0);
        if (f > 0.5f)
            p.resetPeakHold();
        return numbers;
    };

    const int settings[] = { zyp::dravik::oversamplingSetting, zyp::dravik::integrationSetting,
                             zyp::dravik::returnTimeSetting, zyp::dravik::holdTimeSetting,
                             zyp::dravik::referenceSetting, zyp::dravik::overCountSetting };
    // This cycles through the six settings with values 0..1 in steps of 0.25: n = 7 sets
    // integrationSetting to 0.5.
    const auto messageWork = [&] (int n) { p.setMeterSetting (settings[n % 6], (float) (n % 5) * 0.25f); };

    zyp::test::runThreadedSession (p, displayTick, messageWork);

    // After the threads finish, both channel envelopes must still be finite.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (std::isfinite (p.getEnvelope (ch)));
}
