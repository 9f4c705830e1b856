// The compact VU meter's settings: the full VU meter's values, read from the
// settings store and never written.

#include "MeterTraits.h"
#include "SettingsStore.h"

using zyp::test::KelvoTest;
using P = ZypKelvoAudioProcessor;
namespace kelvo = zyp::kelvo;
namespace tarsen = zyp::tarsen;
using zyp::platform::SettingsStore;

namespace
{
void store (const char* name, const juce::String& text)
{
    SettingsStore::setValue (tarsen::settingsKey.getPath() + "\\" + name, text);
}
} // namespace

using zyp::test::SettingTextCase;

class KelvoSettingTexts : public KelvoTest, public ::testing::WithParamInterface<SettingTextCase>
{
};

TEST_P (KelvoSettingTexts, StoredValueAndText)
{
    zyp::test::expectSettingText (*processor, GetParam(), kelvo::firstSetting, kelvo::lastSetting, P::getMeterSetting);
}

INSTANTIATE_TEST_SUITE_P (Table, KelvoSettingTexts, ::testing::Values (
    SettingTextCase { 5, 0.0f, " A ", 0.0f }, SettingTextCase { 5, 0.5f, " B ", 0.5f },
    SettingTextCase { 6, 0.25f, "-18.0dBFS", 0.25f }, SettingTextCase { 6, 1.0f, "0.0dBFS", 1.0f },
    SettingTextCase { 7, 0.5f, "300ms", 0.5f }, SettingTextCase { 7, 1.0f, "1697ms", 1.0f },
    SettingTextCase { 8, 0.5f, "0.5", 0.5f }, SettingTextCase { 8, 0.1f, "0", 0.1f }, SettingTextCase { 8, 0.9f, "1", 0.9f },
    // The hold knob keeps only its step: 0.6 is step 48.
    SettingTextCase { 9, 0.5f, "1.00s", 0.5f }, SettingTextCase { 9, 0.6f, "1.50s", 48 * 0.0125f },
    SettingTextCase { 9, 0.59f, "1.45s", 47 * 0.0125f }, SettingTextCase { 9, 0.0f, "0.10s", 0.0f },
    SettingTextCase { 10, 0.222f, "3", 0.222f }, SettingTextCase { 10, 1.0f, "10", 1.0f }, SettingTextCase { 10, 0.0f, "1", 0.0f },
    SettingTextCase { 11, 1.0f, "0dBFS", 1.0f }, SettingTextCase { 11, 0.0f, "+8VU", 0.0f },
    SettingTextCase { 11, 0.333f, "-3dBFS", 0.333f }, SettingTextCase { 11, 0.666f, "-1dBFS", 0.666f },
    SettingTextCase { 12, 1.0f, "Precise", 1.0f }, SettingTextCase { 12, 0.0f, "CPU Safe", 0.0f },
    SettingTextCase { 0, 0.0f, "Off", 0.0f }, SettingTextCase { 4, 0.5f, " ", 0.0f }, SettingTextCase { 13, 0.5f, " ", 0.0f }));

// For every knob step the compact meter shows and uses the hold time the
// full meter shows for the same stored value.
TEST_F (KelvoTest, HoldTimeOfEveryStepIsTheFullMetersOne)
{
    ZypTarsenAudioProcessor full;
    for (int step = 0; step <= 80; ++step)
    {
        const float v = (float) step / 80.0f;
        full.setMeterSetting (tarsen::holdTimeSetting, v);
        processor->setMeterSetting (kelvo::holdTimeSetting, v);
        EXPECT_EQ (processor->getMeterSettingText (kelvo::holdTimeSetting), full.getMeterSettingText (tarsen::holdTimeSetting)) << step;
        EXPECT_EQ (kelvo::settings().holdMs.get(), tarsen::settings().holdMs.get()) << step;
        EXPECT_EQ (P::getMeterSetting (4), (float) step * 0.0125f) << step;
    }
    full.setMeterSetting (tarsen::holdTimeSetting, 0.5f);
}

// Tarsen writes its settings; Kelvo follows them when it reloads, and writes
// nothing itself.
TEST_F (KelvoTest, FollowsTheValuesTheFullMeterStores)
{
    {
        // The full meter writes its settings when it goes.
        ZypTarsenAudioProcessor full;
        full.setMeterSetting (tarsen::overCountSetting, 1.0f);
        full.setMeterSetting (tarsen::referenceSetting, 0.5f);
        full.setMeterSetting (tarsen::oversamplingSetting, 1.0f);
    }
    const auto file = SettingsStore::getKeyFile (tarsen::settingsKey.getPath());
    const auto written = file.loadFileAsString();

    EXPECT_EQ (processor->getMeterSettingText (kelvo::overCountSetting), "3");
    ASSERT_TRUE (processor->reloadSettings());
    EXPECT_EQ (processor->getMeterSettingText (kelvo::overCountSetting), "10");
    EXPECT_EQ (processor->getMeterSettingText (kelvo::referenceSetting), "-12.0dBFS");
    EXPECT_EQ (processor->getMeterSettingText (kelvo::oversamplingSetting), "Precise");
    EXPECT_EQ (processor->getOversamplingFactor(), 4);

    processor.reset();
    EXPECT_EQ (file.loadFileAsString(), written);
    processor = std::make_unique<P>();

    ZypTarsenAudioProcessor full;
    zyp::test::MeterTraits<ZypTarsenAudioProcessor>::setDefaults (full);
}

// Every constructor reads the store; the set is process-wide.
TEST_F (KelvoTest, EveryInstanceReadsAndAllShareTheValues)
{
    store ("vuIntegration", "0.25");
    const P first;
    EXPECT_EQ (P::getMeterSetting (2), 0.25f);

    store ("vuIntegration", "0.75");
    const P second;
    EXPECT_EQ (P::getMeterSetting (2), 0.75f);
    EXPECT_EQ (first.getMeterSettingText (kelvo::integrationSetting), second.getMeterSettingText (kelvo::integrationSetting));
}

// Out of range or not a number: the fallback; absent: the default text.
TEST_F (KelvoTest, StoredValuesOutsideTheRangeFallBack)
{
    struct Case
    {
        const char* name;
        const char* text;
        int index;
        float used;
    };
    for (const auto c : { Case { "vuOverSampling", "7", 12, 0.0f }, Case { "vuOverSampling", "-1", 12, 0.0f },
                          Case { "vuOverSampling", nullptr, 12, 0.0f }, Case { "vuHold", "1.5", 9, 0.5f },
                          Case { "vuOver", "abc", 10, 0.0f }, Case { "vuReference", "nan", 6, 0.25f } })
    {
        SettingsStore::getKeyFile (tarsen::settingsKey.getPath()).deleteFile();
        if (c.text != nullptr)
            store (c.name, c.text);

        const P constructed;
        EXPECT_EQ (P::getMeterSetting (c.index - kelvo::firstSetting), c.used) << c.name << " = " << (c.text ? c.text : "(absent)");
        processor->setMeterSetting (c.index, 0.9f);
        processor->reloadSettings();
        EXPECT_EQ (P::getMeterSetting (c.index - kelvo::firstSetting), c.used) << c.name;
    }
}

// The needle type of the store reaches the needle with the next reload.
TEST_F (KelvoTest, NeedleTypeFromTheStoreTakesEffectOnReload)
{
    auto& p = *processor;
    EXPECT_EQ (p.getNeedleBank().getQMax(), 0.68);

    store ("vuType", "1.0");
    run (p, 48000.0, 0.01, 2, sine (1000.0, 48000.0, 0.1));
    EXPECT_EQ (p.getMeterSettingText (kelvo::needleTypeSetting), " A ");

    ASSERT_TRUE (p.reloadSettings());
    EXPECT_EQ (p.getMeterSettingText (kelvo::needleTypeSetting), " B ");
    EXPECT_EQ (p.getNeedleBank().getQMax(), 0.85);
    EXPECT_NEAR (p.getNeedleBank().getSection (0).getFrequency(), 2.10, 0.005);
}

// The hold samples and the hold decay are each instance's own, at its rate;
// the decay in single precision.
TEST_F (KelvoTest, HoldSamplesAndDecayPerInstance)
{
    P other;
    other.prepareToPlay (96000.0, 512);
    EXPECT_EQ (processor->getHoldSamples(), 48000.0f);
    EXPECT_EQ (other.getHoldSamples(), 96000.0f);

    const double t = kelvo::settings().integrationMs;
    EXPECT_EQ (other.getHoldDecay(), (float) (1.0 - std::pow (0.0625, 1.0 / (96000.0 * t * 0.001))));

    // A new hold time read through one instance reaches the other at its
    // next block.
    processor->setMeterSetting (kelvo::holdTimeSetting, 1.0f);
    EXPECT_EQ (processor->getHoldSamples(), 480000.0f);
    run (other, 96000.0, 0.01, 2, sine (1000.0, 96000.0, 0.1));
    EXPECT_EQ (other.getHoldSamples(), 960000.0f);
}
