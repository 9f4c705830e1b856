/*
 * Checks Dravik's process-wide meter settings from the raw 0..1 value onward: truncation to one of
 * 81 knob steps, the integration and hold replacement tables, the times and coefficients derived
 * at the processor's rate, the texts, the change count shared by instances, the destructor's write
 * to the settings store and the single load per process with fallbacks. Each fixture test starts
 * from the defaults at 48 kHz. Slot numbers passed to getMeterSetting are setting indices minus
 * firstSetting.
 */
#include "MeterTraits.h"
#include "SettingRules.h"
#include "SettingsStore.h"

using zyp::test::DravikTest;
namespace dravik = zyp::dravik;

namespace
{
// The setting value that lands on a knob step (the step is truncated).
float valueOfStep (int step) { return step == 80 ? 1.0f : ((float) step + 0.5f) / 80.0f; }
} // namespace

// The knob positions and the times they give: integration, hold and return.
struct PositionCase
{
    // Knob step 0..80, the snapped knob values expected from each replacement table, and the times
    // expected in milliseconds.
    int step;
    float integrationStep, holdStep;
    double integrationMs, holdMs;
};

class DravikPositions : public DravikTest, public ::testing::WithParamInterface<PositionCase>
{
};

TEST_P (DravikPositions, StepsAndTimes)
{
    const auto c = GetParam();
    // The value sits mid-step so truncation lands on the step exactly; step 8 gives 8.5 / 80 =
    // 0.10625, truncated to 8 x 0.0125 = 0.1. Step 80 uses 1.0, since 80.5 / 80 would leave the
    // range.
    const double e = dravik::derive::quantised (valueOfStep (c.step));
    EXPECT_EQ (e, c.step * 0.0125);

    // The expected snapped values match the snap-table rows at step / 4, e.g. step 24 gives 6.0,
    // which snaps to 6.25 for integration and 5.7 for hold.
    const float knob = dravik::derive::knobStep (e);
    EXPECT_EQ (dravik::derive::snapIntegrationStep (knob), c.integrationStep);
    EXPECT_EQ (zyp::dsp::snapHoldStep (knob), c.holdStep);

    auto& p = *processor;
    const auto& s = dravik::settings();
    // All three times get the same raw value, so one row checks integration, hold and return
    // together.
    p.setMeterSetting (dravik::integrationSetting, valueOfStep (c.step));
    p.setMeterSetting (dravik::holdTimeSetting, valueOfStep (c.step));
    p.setMeterSetting (dravik::returnTimeSetting, valueOfStep (c.step));
    EXPECT_NEAR (s.integrationTime, c.integrationMs, 0.005);
    EXPECT_NEAR (s.holdTime, c.holdMs, 0.05);
    // Return and hold derive the same time from the same raw value.
    EXPECT_EQ (s.returnTime.get(), s.holdTime.get());

    // Stored, read back and saved as the quantised value.
    for (const int index : { 7, 8, 9 })
        EXPECT_EQ (p.getMeterSetting (index - dravik::firstSetting), (float) e);
}

INSTANTIATE_TEST_SUITE_P (Table, DravikPositions, ::testing::Values (
    PositionCase { 0, 0.0f, 0.0f, 0.0, 100.0 },
    PositionCase { 8, 1.7f, 1.7f, 0.48, 147.9 },
    PositionCase { 24, 6.25f, 5.7f, 3.23, 371.5 },
    PositionCase { 32, 8.095f, 8.155f, 5.48, 653.9 },
    PositionCase { 40, 10.4f, 10.0f, 10.02, 1000.0 },
    PositionCase { 48, 11.73f, 11.76f, 13.98, 1499.7 },
    PositionCase { 52, 13.0f, 13.0f, 19.08, 1995.3 },
    PositionCase { 56, 14.12f, 14.47f, 25.0, 2799.0 },
    PositionCase { 64, 16.09f, 16.025f, 39.97, 4004.1 },
    PositionCase { 72, 18.47f, 18.451f, 69.96, 7000.0 },
    PositionCase { 80, 20.0f, 20.0f, 100.0, 10000.0 }));

// Every row of both replacement tables; a replaced value is not replaced again.
TEST (DravikSnapTables, EveryRowOnceAndNothingElse)
{
    // x is an unsnapped knob value; the other two are what each table returns for it.
    struct Case
    {
        float x, integration, hold;
    };
    // 6.25 is itself a row but comes out of 6.0 as 6.25, so the snap runs once; the last three
    // values are in neither table and pass through unchanged.
    for (const auto c : { Case { 1.75f, 1.6f, 1.6f }, Case { 2.0f, 1.7f, 1.7f }, Case { 5.75f, 5.75f, 5.6f },
                          Case { 6.0f, 6.25f, 5.7f }, Case { 6.25f, 6.4f, 6.25f }, Case { 8.0f, 8.095f, 8.155f },
                          Case { 10.0f, 10.4f, 10.0f }, Case { 10.25f, 10.45f, 10.25f }, Case { 10.5f, 10.6f, 10.5f },
                          Case { 11.75f, 11.6f, 11.6f }, Case { 12.0f, 11.73f, 11.76f }, Case { 14.0f, 14.12f, 14.47f },
                          Case { 14.25f, 14.25f, 14.52f }, Case { 14.5f, 14.5f, 14.6f }, Case { 16.0f, 16.09f, 16.025f },
                          Case { 18.0f, 18.47f, 18.451f }, Case { 18.25f, 18.5f, 18.5f }, Case { 18.5f, 18.65f, 18.6f },
                          Case { 1.5f, 1.5f, 1.5f }, Case { 6.4f, 6.4f, 6.4f }, Case { 18.75f, 18.75f, 18.75f } })
    {
        EXPECT_EQ (dravik::derive::snapIntegrationStep (c.x), c.integration) << c.x;
        EXPECT_EQ (zyp::dsp::snapHoldStep (c.x), c.hold) << c.x;
    }
}

using zyp::test::SettingTextCase;

class DravikSettingTexts : public DravikTest, public ::testing::WithParamInterface<SettingTextCase>
{
};

TEST_P (DravikSettingTexts, StoredValueAndText)
{
    // Columns: setting index, raw value, expected text, expected stored value. Index 7 at 0.999984
    // is stored as 0.9875 since 0.999984 x 80 = 79.9987 truncates to step 79. Rows at 0, 1, 2 and
    // 14 lie outside the setting range, so their value is not stored and they read back 0.
    zyp::test::expectSettingText (*processor, GetParam(), dravik::firstSetting, dravik::lastSetting, ZypDravikAudioProcessor::getMeterSetting);
}

INSTANTIATE_TEST_SUITE_P (Table, DravikSettingTexts, ::testing::Values (
    SettingTextCase { 6, 0.5f, "-12.0dBFS", 0.5f }, SettingTextCase { 6, 1.0f, "0.0dBFS", 1.0f },
    SettingTextCase { 6, 0.0f, "-24.0dBFS", 0.0f }, SettingTextCase { 6, 0.3f, "-16.8dBFS", 0.3f },
    SettingTextCase { 7, 0.5f, "10.0ms", 0.5f }, SettingTextCase { 7, 0.0f, "0.0ms", 0.0f },
    SettingTextCase { 7, 1.0f, "100.0ms", 1.0f }, SettingTextCase { 7, 0.999984f, "94.3ms", 0.9875f },
    SettingTextCase { 8, 0.5f, "1.00s", 0.5f }, SettingTextCase { 8, 0.0f, "0.10s", 0.0f },
    SettingTextCase { 8, 1.0f, "10.00s", 1.0f }, SettingTextCase { 8, 0.9f, "7.00s", 0.9f },
    SettingTextCase { 9, 0.65f, "2.00s", 0.65f }, SettingTextCase { 9, 0.6f, "1.50s", 0.6f },
    SettingTextCase { 10, 0.222f, "3", 0.222f }, SettingTextCase { 10, 0.0f, "1", 0.0f },
    SettingTextCase { 10, 1.0f, "10", 1.0f },
    SettingTextCase { 11, 1.0f, "0dBFS", 1.0f }, SettingTextCase { 11, 0.0f, "+8.15dBu", 0.0f },
    SettingTextCase { 11, 0.333f, "-3dBFS", 0.333f }, SettingTextCase { 11, 0.5f, "-1dBFS", 0.5f },
    SettingTextCase { 12, 0.5f, " M3 ", 0.5f }, SettingTextCase { 12, 0.6f, " M6 ", 0.6f },
    SettingTextCase { 12, 0.29f, " M0 ", 0.29f },
    SettingTextCase { 13, 1.0f, "", 1.0f }, SettingTextCase { 0, 0.5f, "Off", 0.0f },
    SettingTextCase { 1, 0.5f, " LR ", 0.0f }, SettingTextCase { 2, 0.5f, "", 0.0f }, SettingTextCase { 14, 0.5f, "", 0.0f }));

TEST_F (DravikTest, DefaultSettingsAndTheirWorkingValues)
{
    const auto& s = dravik::settings();
    // The default reference: -12 dBFS as a gain, with its reciprocal as the scale.
    EXPECT_NEAR (s.referenceGain, 0.251189, 1.0e-6);
    EXPECT_DOUBLE_EQ (s.referenceScale, 1.0 / s.referenceGain);
    // The defaults are raw 0.5 for integration and hold (step 40) and 0.65 for return (step 52);
    // these times match those rows of the position table.
    EXPECT_NEAR (s.integrationTime, 10.02, 0.005);
    EXPECT_NEAR (s.holdTime, 1000.0, 1.0e-6);
    EXPECT_NEAR (s.returnTime, 1995.3, 0.05);
    EXPECT_EQ (s.overCountLimit.get(), 3.0);
    EXPECT_EQ (s.overThresholdStep.get(), 1.0);
    EXPECT_EQ (s.oversamplingOn.get(), 0);

    // The coefficients follow this processor's rate: 99 % in the integration
    // time, a fall by 0.0625 in the return time, the hold in samples.
    EXPECT_NEAR (std::pow (1.0 - s.attackCoefficient, 48000.0 * s.integrationTime * 0.001), 0.01, 1.0e-12);
    EXPECT_NEAR (std::pow (1.0 - s.releaseCoefficient, 48000.0 * s.returnTime * 0.001), 0.0625, 1.0e-12);
    // 1000 ms at 48 samples per ms.
    EXPECT_NEAR (s.holdSamples, 48000.0, 1.0e-6);

    // An integration time of 0 follows at once.
    processor->setMeterSetting (dravik::integrationSetting, 0.0f);
    // A coefficient of 1 makes the envelope take each new input whole.
    EXPECT_EQ (s.attackCoefficient.get(), 1.0);
}

TEST_F (DravikTest, OverCountAndReferenceSteps)
{
    const auto& s = dravik::settings();
    struct Case
    {
        int index;
        float value;
        double result;
    };
    // Over count maps 0..1 onto counts 1 to 10; over reference maps it onto steps of a third,
    // reaching 1 before the top (0.9 already gives 1).
    for (const auto c : { Case { 10, 0.0f, 1.0 }, Case { 10, 1.0f, 10.0 }, Case { 10, 0.222f, 3.0 }, Case { 10, 0.5f, 6.0 },
                          Case { 11, 0.0f, 0.0 }, Case { 11, 0.333f, 1.0 / 3.0 }, Case { 11, 0.5f, 2.0 / 3.0 }, Case { 11, 0.9f, 1.0 } })
    {
        processor->setMeterSetting (c.index, c.value);
        EXPECT_DOUBLE_EQ (c.index == 10 ? s.overCountLimit.get() : s.overThresholdStep.get(), c.result) << c.index << " " << c.value;
    }
}

TEST_F (DravikTest, OversamplingSwitchActsOnlyOnAChange)
{
    auto& p = *processor;
    // A small latency and a short run leave the rings' write index past 0, so a restart can be
    // seen.
    p.setParameter (ZypDravikAudioProcessor::latencyParameter, 0.01f);
    run (p, 48000.0, 0.05, 2, sine (1000.0, 48000.0, 0.1));
    ASSERT_GT (p.getWriteIndex(), 0);

    // 0.4 rounds to off: only the stored value and the count change.
    const int count = p.getSettingsChangeCount();
    p.setMeterSetting (dravik::oversamplingSetting, 0.4f);
    EXPECT_GT (p.getWriteIndex(), 0);
    EXPECT_EQ (p.getOversamplingFactor(), 0);
    // Slot 7 is the oversampling setting; the raw 0.4 is kept as given.
    EXPECT_EQ (p.getMeterSetting (7), 0.4f);
    EXPECT_EQ (p.getSettingsChangeCount(), count + 1);

    // On: the rings restart at the new rate, the coefficients follow it.
    p.setMeterSetting (dravik::oversamplingSetting, 1.0f);
    EXPECT_EQ (p.getWriteIndex(), 0);
    EXPECT_EQ (p.getOversamplingFactor(), 4);
    // 48 samples per ms times the factor of 4.
    EXPECT_EQ (p.getSamplesPerMs(), 192);
    // 1000 ms of hold at 192 samples per ms.
    EXPECT_NEAR (dravik::settings().holdSamples, 192000.0, 1.0e-6);
}

TEST_F (DravikTest, EverySettingChangeIsCountedAndSharedByEveryInstance)
{
    const int before = processor->getSettingsChangeCount();
    processor->setMeterSetting (dravik::overCountSetting, 0.5f);
    processor->setMeterSetting (3, 0.5f); // not a setting: counted, nothing stored
    EXPECT_EQ (processor->getSettingsChangeCount(), before + 2);

    // A fresh instance reads the values another one set, since the settings are process-wide.
    const ZypDravikAudioProcessor other;
    EXPECT_EQ (other.getMeterSetting (dravik::overCountSetting - dravik::firstSetting), 0.5f);
    // 0.5 reads "6", as in the over count table above.
    EXPECT_EQ (other.getMeterSettingText (dravik::overCountSetting), "6");
    EXPECT_EQ (ZypDravikAudioProcessor::getMeterSetting (8), 0.0f); // outside the slots
}

TEST_F (DravikTest, DestructorWritesSettingsSixToThirteen)
{
    processor->setMeterSetting (dravik::integrationSetting, 0.999984f);
    processor->setMeterSetting (dravik::overCountSetting, 0.222f);
    // Destroying the processor writes the settings to the store.
    processor.reset();

    const auto values = zyp::platform::SettingsStore::getValues (dravik::settingsKey.getPath());
    // Eight values, one for each setting 6 to 13.
    EXPECT_EQ (values.size(), 8);
    EXPECT_EQ (values["dravikReference"], "0.5");
    // The quantised value is written, not the raw 0.999984.
    EXPECT_EQ (values["dravikIntegration"], "0.9875");
    EXPECT_EQ (values["dravikHold"], "0.5");
    EXPECT_EQ (values["dravikReturn"], "0.65");
    EXPECT_EQ (values["dravikOver"], "0.222");
    EXPECT_EQ (values["dravikOverReference"], "1");
    EXPECT_EQ (values["dravikMS"], "0.5");
    EXPECT_EQ (values["dravikOverSampling"], "0");
    EXPECT_FALSE (values.containsKey ("dravikHoldv"));

    // TearDown dereferences processor to reset the defaults, so a live instance must be back in
    // place.
    processor = std::make_unique<ZypDravikAudioProcessor>();
}

// The first processor of a process loads the stored settings; values outside
// 0..1 fall back to the defaults; later processors leave them alone. Run in a
// fresh process, since the settings are loaded once per process.
TEST (DravikFirstLoad, LoadsStoredSettingsOnceWithFallbacks)
{
    // Runs in the child process of EXPECT_EXIT; the outcome is reported through the exit code,
    // since the parent checks only that code.
    const auto check = []
    {
        using zyp::platform::SettingsStore;
        // Value names are joined to the settings path with a backslash.
        const auto key = dravik::settingsKey.getPath() + "\\";
        SettingsStore::setValue (key + "dravikReturn", "2");        // out of range: 0.65
        SettingsStore::setValue (key + "dravikHold", "x");          // not a number: 0, 100 ms
        SettingsStore::setValue (key + "dravikReference", "nan");   // not a number: 0.5
        SettingsStore::setValue (key + "dravikIntegration", "0.25");
        SettingsStore::setValue (key + "dravikOverSampling", "1");

        bool ok = true;
        {
            // As the first processor in this process, this one loads the stored values.
            const ZypDravikAudioProcessor first;
            const auto& s = dravik::settings();
            // Stored 2 is out of range, so return falls back to 0.65 and its 1995.3 ms.
            ok = ok && std::abs (s.returnTime - 1995.3) < 0.05;
            ok = ok && s.holdTime == 100.0 && first.getMeterSettingText (8) == "0.10s";
            // "nan" is not taken as a value; the reference falls back to 0.5.
            ok = ok && first.getMeterSetting (0) == 0.5f;
            ok = ok && first.getMeterSetting (1) == 0.25f;
            ok = ok && first.getMeterSetting (4) == 0.222f; // missing: default text
            // The stored "1" turns oversampling on, a factor of 4.
            ok = ok && first.getOversamplingFactor() == 4;

            // A changed stored value must not reach a later processor, since loading happens once.
            SettingsStore::setValue (key + "dravikIntegration", "0.75");
            const ZypDravikAudioProcessor second;
            ok = ok && second.getMeterSetting (1) == 0.25f;
        }
        // Exits at once so nothing after the check runs in the child.
        std::exit (ok ? 0 : 1);
    };

    EXPECT_EXIT (check(), ::testing::ExitedWithCode (0), "");
}
