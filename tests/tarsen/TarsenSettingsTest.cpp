/*
 * Tests the Tarsen meter settings. A parameter table sets each setting slot to a normalized value
 * and checks the stored value and the text shown. Other tests cover the defaults and the values
 * derived from them, and the change count that every instance shares. They also check that the
 * oversampling switch acts only on a real change, that the destructor writes nine named values to
 * the settings store, and that the first processor in a fresh process loads stored values with
 * fallbacks.
 */
#include "SettingsStore.h"
#include "MeterTraits.h"

using zyp::test::TarsenTest;
namespace tarsen = zyp::tarsen;

using zyp::test::SettingTextCase;

// Joins the Tarsen fixture with a SettingTextCase parameter so each table row runs as its own
// test; it adds no members.
class TarsenSettingTexts : public TarsenTest, public ::testing::WithParamInterface<SettingTextCase>
{
};

TEST_P (TarsenSettingTexts, StoredValueAndText)
{
    // The lambda reads a stored value back through the processor captured by reference, so the
    // helper can compare it with the row's expected value for any slot between firstSetting and
    // lastSetting.
    zyp::test::expectSettingText (*processor, GetParam(), tarsen::firstSetting, tarsen::lastSetting, [&] (int slot) { return processor->getMeterSetting (slot); });
}

// Each row gives a slot, the value set, the expected text and the expected stored value. In every
// row the stored value equals the input, so values are kept unrounded while the text is rounded:
// slot 12 shows "10" for both 0.999 and 1.0. Slots 2, 5 and 14 show a single space.
INSTANTIATE_TEST_SUITE_P (Table, TarsenSettingTexts, ::testing::Values (
    SettingTextCase { 6, 0.0f, " A ", 0.0f }, SettingTextCase { 6, 0.5f, " B ", 0.5f },
    SettingTextCase { 7, 0.5f, " M3 ", 0.5f }, SettingTextCase { 7, 0.6f, " M6 ", 0.6f }, SettingTextCase { 7, 0.29f, " M0 ", 0.29f },
    SettingTextCase { 8, 0.25f, "-18.0dBFS", 0.25f }, SettingTextCase { 8, 1.0f, "0.0dBFS", 1.0f }, SettingTextCase { 8, 0.0f, "-24.0dBFS", 0.0f },
    SettingTextCase { 8, 0.249996f, "-18.0dBFS", 0.249996f },
    SettingTextCase { 9, 0.5f, "300ms", 0.5f }, SettingTextCase { 9, 0.0f, "53ms", 0.0f }, SettingTextCase { 9, 1.0f, "1697ms", 1.0f },
    SettingTextCase { 10, 0.5f, "0.5", 0.5f }, SettingTextCase { 10, 0.1f, "0", 0.1f }, SettingTextCase { 10, 0.9f, "1", 0.9f },
    SettingTextCase { 11, 0.5f, "1.00s", 0.5f }, SettingTextCase { 11, 0.6f, "1.50s", 0.6f }, SettingTextCase { 11, 0.7f, "2.80s", 0.7f },
    SettingTextCase { 11, 0.8f, "4.00s", 0.8f }, SettingTextCase { 11, 0.9f, "7.00s", 0.9f }, SettingTextCase { 11, 0.0f, "0.10s", 0.0f },
    SettingTextCase { 11, 1.0f, "10.00s", 1.0f },
    SettingTextCase { 12, 0.222f, "3", 0.222f }, SettingTextCase { 12, 1.0f, "10", 1.0f }, SettingTextCase { 12, 0.0f, "1", 0.0f },
    SettingTextCase { 12, 0.999f, "10", 0.999f },
    SettingTextCase { 13, 1.0f, "0dBFS", 1.0f }, SettingTextCase { 13, 0.0f, "+8VU", 0.0f }, SettingTextCase { 13, 0.333f, "-3dBFS", 0.333f },
    SettingTextCase { 13, 0.666f, "-1dBFS", 0.666f }, SettingTextCase { 13, 0.999f, "0dBFS", 0.999f },
    SettingTextCase { 14, 1.0f, " ", 1.0f }, SettingTextCase { 2, 0.5f, " ", 0.5f }, SettingTextCase { 5, 0.5f, " ", 0.5f }));

TEST_F (TarsenTest, DefaultSettingsAndTheirDerivedValues)
{
    // Taken by reference to the shared settings, so the needle-type change further down shows
    // through s without reading it again.
    const auto& s = tarsen::settings();
    // 0.125893 is 10^(-18/20), the gain for -18 dBFS, matching the "-18.0dBFS" text the table
    // gives slot 8 at 0.25.
    EXPECT_NEAR (s.referenceGain, 0.125893, 1.0e-6);
    EXPECT_NEAR (s.integrationMs, 350.1, 0.05);
    // A hold step of 10 gives a hold time of 1000 ms, the "1.00s" the table shows for slot 11 at
    // 0.5.
    EXPECT_EQ (s.holdStep.get(), 10.0f);
    EXPECT_NEAR (s.holdMs, 1000.0, 1.0e-6);
    EXPECT_EQ (s.overCountLimit.get(), 3);
    EXPECT_EQ (s.overReferenceStep.get(), 1.0f);
    EXPECT_EQ (s.backlightFrame.get(), 0.5);
    EXPECT_EQ (s.oversamplingOn.get(), 0);
    // Slots 0 and 1 are not part of the settings table, yet they still return text: " LR " and
    // "Off".
    EXPECT_EQ (processor->getMeterSettingText (0), " LR ");
    EXPECT_EQ (processor->getMeterSettingText (1), "Off");

    // Needle model: type A about 2.37 Hz, type B about 2.10 Hz.
    EXPECT_NEAR (s.needleFrequency, 2.37, 0.005);
    // The type A needle bank has a Q maximum of 0.68.
    EXPECT_EQ (processor->getNeedleBank (0).getQMax(), 0.68);
    // Setting needle type to 1.0 selects type B, which recomputes needleFrequency and rebuilds
    // bank 1 with the new Q limits and section frequency.
    processor->setMeterSetting (tarsen::needleTypeSetting, 1.0f);
    EXPECT_NEAR (s.needleFrequency, 2.10, 0.005);
    EXPECT_EQ (processor->getNeedleBank (1).getQMax(), 0.85);
    EXPECT_EQ (processor->getNeedleBank (1).getQMin(), 0.43);
    EXPECT_EQ (processor->getNeedleBank (1).getSection (0).getFrequency(), s.needleFrequency.get());
}

TEST_F (TarsenTest, HoldStepsAndTheirReplacements)
{
    // p is a position out of 80, and d is the exact hold step expected for p/80. For example, p 40
    // gives 0.5 and a step of 10.0, and p 48 gives 0.6 and a step of 11.76.
    struct Case
    {
        int p;
        float d;
    };
    // EXPECT_EQ on floats means derive::holdStep must return exactly these rounded steps, not
    // merely close values.
    for (const auto c : { Case { 0, 0.0f }, Case { 7, 1.6f }, Case { 8, 1.7f }, Case { 23, 5.6f }, Case { 24, 5.7f },
                          Case { 32, 8.155f }, Case { 40, 10.0f }, Case { 47, 11.6f }, Case { 48, 11.76f }, Case { 56, 14.47f },
                          Case { 57, 14.52f }, Case { 58, 14.6f }, Case { 64, 16.025f }, Case { 72, 18.451f },
                          Case { 73, 18.5f }, Case { 74, 18.6f }, Case { 75, 18.75f }, Case { 80, 20.0f } })
        EXPECT_EQ (tarsen::derive::holdStep ((float) c.p / 80.0f), c.d) << c.p;

    // Step 11.76, from setting 0.6, gives about 1499.7 ms, shown as "1.50s". Step 20, from setting
    // 1.0, gives 10000 ms, shown as "10.00s".
    EXPECT_NEAR (tarsen::derive::holdMs (11.76f), 1499.7, 0.05);
    EXPECT_NEAR (tarsen::derive::holdMs (20.0f), 10000.0, 1.0e-6);

    // Hold samples follow the effective rate of the processor the setting was made on.
    processor->setMeterSetting (tarsen::holdTimeSetting, 0.6f);
    // 0.6 gives 1499.7 ms, so at 48 kHz the hold is about 71986 samples, with a tolerance of 5.
    EXPECT_NEAR (tarsen::settings().holdSamples, 1.4997 * 48000.0, 5.0);
}

TEST_F (TarsenTest, EverySettingChangeIsCountedAndReported)
{
    const int before = processor->getSettingsChangeCount();
    processor->setMeterSetting (tarsen::overCountSetting, 0.5f);
    // Any index passed to setMeterSetting raises the count, even one outside the settings.
    processor->setMeterSetting (3, 0.5f); // not a setting: counted, nothing stored
    EXPECT_EQ (processor->getSettingsChangeCount(), before + 2);

    // Another instance sees the same values and the same count.
    const ZypTarsenAudioProcessor other;
    // getMeterSetting takes an index relative to firstSetting, while getMeterSettingText takes the
    // absolute slot. An over-count value of 0.5 shows as "6".
    EXPECT_EQ (other.getMeterSetting (tarsen::overCountSetting - tarsen::firstSetting), 0.5f);
    // The count only has to be at least the earlier one plus two, since it is shared and can have
    // grown further.
    EXPECT_GE (other.getSettingsChangeCount(), before + 2);
    EXPECT_EQ (other.getMeterSettingText (tarsen::overCountSetting), "6");
}

TEST_F (TarsenTest, OversamplingSwitchRecalculatesOnlyOnAChange)
{
    auto& p = *processor;
    p.setParameter (ZypTarsenAudioProcessor::lagTimeParameter, 0.01f);
    // The audio run has to advance the write index, so that the reset on switching is visible.
    run (p, 48000.0, 0.05, 2, sine (1000.0, 48000.0, 0.1));
    ASSERT_GT (p.getWriteIndex(), 0);

    // Turning oversampling on sets the factor to 4, so samples per ms become 48 × 4 = 192.
    p.setMeterSetting (tarsen::oversamplingSetting, 1.0f); // rings restart
    EXPECT_EQ (p.getWriteIndex(), 0);
    EXPECT_EQ (p.getOversamplingFactor(), 4);
    EXPECT_EQ (p.getSamplesPerMs(), 192);

    run (p, 48000.0, 0.05, 2, sine (1000.0, 48000.0, 0.1));
    const int written = p.getWriteIndex();
    ASSERT_GT (written, 0);
    // Setting the same value again must leave the write index where the last run left it.
    p.setMeterSetting (tarsen::oversamplingSetting, 1.0f); // no change: nothing happens
    EXPECT_EQ (p.getWriteIndex(), written);
    EXPECT_EQ (p.getMeterSetting (8), 1.0f);
}

TEST_F (TarsenTest, DestructorWritesAllNineSettings)
{
    processor->setMeterSetting (tarsen::overCountSetting, 0.222f);
    processor->setMeterSetting (tarsen::holdTimeSetting, 0.6f);
    // Destroying the processor writes all settings as text under settingsKey. 0.222 is stored as
    // "0.222", and the over-reference default as "1".
    processor.reset();

    const auto values = zyp::platform::SettingsStore::getValues (tarsen::settingsKey.getPath());
    for (const char* name : { "vuIntegration", "vuReference", "vuType", "vuBacklit", "vuM", "vuHold", "vuOver", "vuOverRef", "vuOverSampling" })
        EXPECT_TRUE (values.containsKey (name)) << name;
    EXPECT_EQ (values["vuOver"], "0.222");
    EXPECT_EQ (values["vuHold"], "0.6");
    EXPECT_EQ (values["vuOverRef"], "1");

    // The fixture gets a fresh processor again after this test has destroyed its own.
    processor = std::make_unique<ZypTarsenAudioProcessor>();
}

// The first processor of a process loads the stored settings; values outside
// 0..1 fall back to the defaults; later processors leave them alone. Run in a
// fresh process, since the settings are loaded once per process.
TEST (TarsenFirstLoad, LoadsStoredSettingsOnceWithFallbacks)
{
    // Runs in the child process of EXPECT_EXIT, so the processors below are the first ones created
    // in that process.
    const auto check = []
    {
        using zyp::platform::SettingsStore;
        // Value names are joined to the key path with a backslash.
        const auto key = tarsen::settingsKey.getPath() + "\\";
        SettingsStore::setValue (key + "vuHold", "1.5");       // out of range: 0.5
        SettingsStore::setValue (key + "vuOver", "abc");       // not a number: 0
        SettingsStore::setValue (key + "vuReference", "nan");  // not a number: 0.25
        SettingsStore::setValue (key + "vuIntegration", "0.25");
        SettingsStore::setValue (key + "vuOverSampling", "1");

        bool ok = true;
        {
            // Uses the stored values that first loaded; getMeterSetting takes the slot minus 6.
            const ZypTarsenAudioProcessor first;
            ok = ok && first.getMeterSetting (11 - 6) == 0.5f;
            ok = ok && first.getMeterSetting (12 - 6) == 0.0f && first.getMeterSettingText (12) == "1";
            ok = ok && first.getMeterSetting (8 - 6) == 0.25f;
            ok = ok && first.getMeterSetting (9 - 6) == 0.25f;
            ok = ok && first.getMeterSetting (6 - 6) == 0.0f; // missing: default text
            ok = ok && first.getMeterSetting (7 - 6) == 0.5f;
            // Stored vuOverSampling "1" switches oversampling on, giving factor 4.
            ok = ok && first.getOversamplingFactor() == 4;

            // Changing the store after the first load must not reach a later processor in the same
            // process.
            SettingsStore::setValue (key + "vuIntegration", "0.75");
            const ZypTarsenAudioProcessor second;
            ok = ok && second.getMeterSetting (9 - 6) == 0.25f;
        }
        // The result leaves the child only through its exit code, which EXPECT_EXIT checks against
        // 0.
        std::exit (ok ? 0 : 1);
    };

    EXPECT_EXIT (check(), ::testing::ExitedWithCode (0), "");
}
