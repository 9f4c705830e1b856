// Tarsen with every thread that touches it at once (see runThreadedSession).

#include "TarsenFixture.h"

using zyp::test::TarsenTest;

TEST_F (TarsenTest, AudioHostDisplayAndMessageThreadsTogether)
{
    auto& p = *processor;

    // One display frame. It reads the levels at the current fraction, clears the over count once
    // it reaches 3, resets the peak hold, and reports whether the sampled values were finite.
    const auto displayTick = [&]
    {
        const auto f = (float) p.getDisplayFraction (ZypTarsenAudioProcessor::nowSeconds());
        p.updateLatencyReadIndex();
        const bool numbers = std::isfinite (f) && std::isfinite (p.getMeterLevelLeft (f)) && std::isfinite (p.getHoldLevelRight (f));
        p.getMeterLevelRight (f);
        p.getHoldLevelLeft (f);
        if (p.getOverCountLeft() >= 3.0)
            p.setOverCountLeft (0.0);
        p.resetPeakHold (f);
        return numbers;
    };

    const int settings[] = { zyp::tarsen::oversamplingSetting, zyp::tarsen::integrationSetting,
                             zyp::tarsen::needleTypeSetting, zyp::tarsen::holdTimeSetting,
                             zyp::tarsen::referenceSetting, zyp::tarsen::overCountSetting };
    // Cycles through the six settings with values 0, 0.25, 0.5, 0.75 and 1.0, taken from n % 5 ×
    // 0.25.
    const auto messageWork = [&] (int n) { p.setMeterSetting (settings[n % 6], (float) (n % 5) * 0.25f); };

    zyp::test::runThreadedSession (p, displayTick, messageWork);

    // After the threaded session, both needles must still hold finite levels.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (std::isfinite (p.getNeedleLevel (ch)));
}
