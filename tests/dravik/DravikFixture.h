#pragma once

#include "DravikProcessor.h"
#include "MeterTestSupport.h"

#include <memory>

using zyp::test::pi;
using zyp::test::run;
using zyp::test::setLayout;
using zyp::test::sine;

namespace zyp::test
{
// A processor at 48 kHz with the settings at their defaults (they are
// process-wide, so every test starts from the same place whatever ran before).
class DravikTest : public ::testing::Test
{
public:
    // -12 dBFS, the default reference level.
    static constexpr float referencePeak = 0.25118864f;

protected:
    static void setDefaults (ZypDravikAudioProcessor& p)
    {
        for (const int index : dravik::settingsOrder)
            p.setMeterSetting (index, dravik::settingFallback (index));
    }

    void SetUp() override
    {
        processor = std::make_unique<ZypDravikAudioProcessor>();
        setDefaults (*processor);
        processor->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        setDefaults (*processor);
        processor.reset();
    }

    std::unique_ptr<ZypDravikAudioProcessor> processor;
};
} // namespace zyp::test
