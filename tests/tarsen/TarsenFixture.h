#pragma once

#include "MeterTestSupport.h"
#include "TarsenProcessor.h"

#include <memory>

using zyp::test::pi;
using zyp::test::run;
using zyp::test::setLayout;
using zyp::test::sine;

namespace zyp::test
{
// A processor with the settings at their defaults (they are process-wide, so
// every test starts from the same place whatever ran before).
class TarsenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<ZypTarsenAudioProcessor>();
        for (const int index : tarsen::settingsOrder)
            processor->setMeterSetting (index, tarsen::settingFallback (index));
        processor->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        for (const int index : tarsen::settingsOrder)
            processor->setMeterSetting (index, tarsen::settingFallback (index));
        processor.reset();
    }

    std::unique_ptr<ZypTarsenAudioProcessor> processor;
};
} // namespace zyp::test
