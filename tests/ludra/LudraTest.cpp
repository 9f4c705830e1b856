// The compact PPM meter: the full PPM meter's settings read from the store
// and never written, one envelope of the mean of the channels, its holds.

#include "MeterTraits.h"
#include "SettingsStore.h"

using zyp::test::LudraTest;
using P = ZypLudraAudioProcessor;
namespace ludra = zyp::ludra;
namespace dravik = zyp::dravik;
using zyp::platform::SettingsStore;

namespace
{
// Writes a raw text value under the full PPM meter's settings key, the path and the name joined by
// a backslash, as that meter would store it.
void store (const char* name, const juce::String& text)
{
    SettingsStore::setValue (dravik::settingsKey.getPath() + "\\" + name, text);
}
} // namespace

using zyp::test::SettingTextCase;

// Each row gives a setting index, the value to set, the text expected and the value expected back
// from getMeterSetting.
class LudraSettingTexts : public LudraTest, public ::testing::WithParamInterface<SettingTextCase>
{
};

TEST_P (LudraSettingTexts, StoredValueAndText)
{
    // Settings 5 to 11 show their texts. Index 0 reads "Off", while 4 and 12 give an empty text
    // and read back 0.
    zyp::test::expectSettingText (*processor, GetParam(), ludra::firstSetting, ludra::lastSetting, P::getMeterSetting);
}

INSTANTIATE_TEST_SUITE_P (Table, LudraSettingTexts, ::testing::Values (
    SettingTextCase { 5, 0.5f, "-12.0dBFS", 0.5f }, SettingTextCase { 5, 0.0f, "-24.0dBFS", 0.0f },
    SettingTextCase { 6, 0.5f, "10.0ms", 0.5f }, SettingTextCase { 6, 0.0f, "0.0ms", 0.0f },
    SettingTextCase { 7, 0.5f, "1.00s", 0.5f }, SettingTextCase { 7, 0.9f, "7.00s", 0.9f },
    SettingTextCase { 8, 0.65f, "2.00s", 0.65f }, SettingTextCase { 8, 0.0f, "0.10s", 0.0f },
    SettingTextCase { 9, 0.222f, "3", 0.222f }, SettingTextCase { 9, 1.0f, "10", 1.0f },
    SettingTextCase { 10, 1.0f, "0dBFS", 1.0f }, SettingTextCase { 10, 0.0f, "+8.15dBu", 0.0f }, SettingTextCase { 10, 0.333f, "-3dBFS", 0.333f },
    SettingTextCase { 11, 0.0f, "CPU Safe", 0.0f }, SettingTextCase { 11, 1.0f, "Precise", 1.0f },
    SettingTextCase { 0, 0.0f, "Off", 0.0f }, SettingTextCase { 4, 0.5f, "", 0.0f }, SettingTextCase { 12, 0.5f, "", 0.0f }));

// Dravik writes its settings when it goes; Ludra reads the same values with
// the same rules when it reloads, and writes nothing itself.
TEST_F (LudraTest, FollowsTheValuesTheFullMeterStores)
{
    // One value for each of the eight settings set from dravik::firstSetting onward, in order.
    const float values[] = { 0.3f, 0.8f, 0.9f, 0.2f, 1.0f, 0.333f, 0.5f, 1.0f }; // settings 6..13
    juce::StringArray fullTexts;
    {
        // The full meter is scoped so that it goes at the closing brace, which, as the comment
        // above says, is when it writes its settings to the store.
        ZypDravikAudioProcessor full;
        for (int i = 0; i < 8; ++i)
            full.setMeterSetting (dravik::firstSetting + i, values[i]);
        // The texts are taken while the full meter still exists and then serve as the expected
        // texts for Ludra.
        for (int index = dravik::referenceSetting; index <= dravik::overReferenceSetting; ++index)
            fullTexts.add (full.getMeterSettingText (index));
    }
    // This snapshot of the written key file is compared after Ludra is destroyed, which shows that
    // Ludra wrote nothing back.
    const auto file = SettingsStore::getKeyFile (dravik::settingsKey.getPath());
    const auto written = file.loadFileAsString();

    ASSERT_TRUE (processor->reloadSettings());
    for (int index = ludra::referenceSetting; index <= ludra::overReferenceSetting; ++index)
        EXPECT_EQ (processor->getMeterSettingText (index), fullTexts[index - ludra::referenceSetting]) << index;
    EXPECT_EQ (processor->getMeterSettingText (ludra::oversamplingSetting), "Precise");
    // The stored oversampling value of 1.0 shows as Precise and gives a factor of 4.
    EXPECT_EQ (processor->getOversamplingFactor(), 4);

    // The processor is recreated so that the fixture still owns one after the check.
    processor.reset();
    EXPECT_EQ (file.loadFileAsString(), written);
    processor = std::make_unique<P>();

    // A full meter put to its defaults writes them when it goes, which leaves default values in
    // the store for later tests.
    ZypDravikAudioProcessor full;
    zyp::test::MeterTraits<ZypDravikAudioProcessor>::setDefaults (full);
}

// Every constructor reads the store; the set is process-wide, so the values
// follow the latest read.
TEST_F (LudraTest, EveryInstanceReadsAndAllShareTheValues)
{
    // This reference to the process-wide settings is read after each construction below.
    const auto& s = ludra::settings();
    store ("dravikIntegration", "0.25");
    const P first;
    const double early = s.integrationTime;

    // The second constructor re-reads the store, raising the shared integration time from the 0.25
    // value to the 0.75 value. The first instance's text follows because both read the same set.
    store ("dravikIntegration", "0.75");
    const P second;
    EXPECT_GT (s.integrationTime.get(), early);
    EXPECT_EQ (first.getMeterSettingText (ludra::integrationSetting), second.getMeterSettingText (ludra::integrationSetting));
}

TEST_F (LudraTest, StoredValuesOutsideTheRangeFallBack)
{
    const auto& s = ludra::settings();
    struct Case
    {
        const char* name;
        const char* text;
        int index;
        const char* shown;
    };
    for (const auto c : { Case { "dravikReturn", "2", ludra::returnTimeSetting, "2.00s" },
                          Case { "dravikReturn", "x", ludra::returnTimeSetting, "0.10s" },
                          Case { "dravikOverSampling", nullptr, ludra::oversamplingSetting, "CPU Safe" },
                          Case { "dravikOverSampling", "-1", ludra::oversamplingSetting, "CPU Safe" },
                          Case { "dravikReference", "nan", ludra::referenceSetting, "-12.0dBFS" } })
    {
        // Deleting the key file makes a null text mean that the value is absent from the store.
        SettingsStore::getKeyFile (dravik::settingsKey.getPath()).deleteFile();
        if (c.text != nullptr)
            store (c.name, c.text);

        // Setting 0.9 first means the text shown proves that the reload replaced the value.
        processor->setMeterSetting (c.index, 0.9f);
        ASSERT_TRUE (processor->reloadSettings());
        EXPECT_EQ (processor->getMeterSettingText (c.index), c.shown) << c.name << " = " << (c.text ? c.text : "(absent)");
    }
    // No case stored a valid oversampling value, so oversampling is left off.
    EXPECT_EQ (s.oversamplingOn.get(), 0);
}

// Reloading unchanged values keeps the reference gain as it is but derives
// the coefficients with this instance's rate.
TEST_F (LudraTest, ReloadDerivesTheCoefficientsWithThisInstancesRate)
{
    const auto& s = ludra::settings();
    P other;
    // Preparing another instance at 96 kHz rewrites the shared hold length to one second at that
    // rate, 96000 samples.
    other.prepareToPlay (96000.0, 512);
    EXPECT_NEAR (s.holdSamples, 96000.0, 1.0e-6);
    const double gain = s.referenceGain;

    ASSERT_TRUE (processor->reloadSettings());
    // The reload derives the hold length again at this processor's rate.
    EXPECT_NEAR (s.holdSamples, 48000.0, 1.0e-6);
    // The release coefficient makes the envelope fall to 1/16 over the return time, so (1 - c)
    // raised to 48000 x returnTime / 1000 gives 0.0625.
    EXPECT_NEAR (std::pow (1.0 - s.releaseCoefficient, 48000.0 * s.returnTime * 0.001), 0.0625, 1.0e-9);
    EXPECT_EQ (s.referenceGain.get(), gain);
}

// Hold modes other than Infinity restart the hold at the envelope, Infinity
// keeps it; the display shows the maximum in Infinity; the hold counter
// keeps its count over a release.
TEST_F (LudraTest, HoldRestartsAndInfinity)
{
    auto& p = *processor;
    EXPECT_EQ (p.getInfiniteHold(), 0.0);
    const auto loudThenQuiet = [&]
    {
        // The loud sine followed by silence leaves the envelope below the hold.
        run (p, 48000.0, 0.3, 2, sine (1000.0, 48000.0, 0.5));
        run (p, 48000.0, 0.2, 2, [] (int, long) { return 0.0f; });
    };

    loudThenQuiet();
    const double hold = p.getPeakHoldLevel();
    ASSERT_GT (hold, p.getEnvelope() + 0.1);
    // Hold value 0.5 keeps the hold where it was.
    p.setParameter (P::holdParameter, 0.5f);
    EXPECT_EQ (p.getPeakHoldLevel(), hold);
    p.setParameter (P::holdParameter, 1.0f);
    // The restart for hold value 1.0 happens in the audio thread, so an empty block is enough to
    // apply it.
    zyp::test::block (p, {}); // the audio thread restarts at its next block
    EXPECT_EQ (p.getPeakHoldLevel(), p.getEnvelope());
    EXPECT_EQ (p.getInfiniteHold(), p.getEnvelope());
    EXPECT_EQ (p.getHoldCounter(), 0);

    p.setParameter (P::holdParameter, 0.5f);
    loudThenQuiet();
    const float peak = p.getHoldLevel (0.0f);
    // With a hold time of 0 and three seconds of silence, the peak hold falls below half the peak.
    // getHoldLevel (1.0f) still reports the maximum until resetPeakHold.
    p.setMeterSetting (ludra::holdTimeSetting, 0.0f);
    run (p, 48000.0, 3.0, 2, [] (int, long) { return 0.0f; });
    ASSERT_LT (p.getPeakHoldLevel(), 0.5 * peak);
    EXPECT_EQ (p.getHoldLevel (1.0f), peak);
    p.resetPeakHold();
    EXPECT_EQ (p.getHoldLevel (1.0f), (float) p.getEnvelope());

    run (p, 48000.0, 0.1, 2, [] (int, long) { return 0.0f; });
    const int counter = p.getHoldCounter();
    ASSERT_GT (counter, 0);
    // The hold counter keeps its count across releaseResources.
    p.releaseResources();
    EXPECT_EQ (p.getHoldCounter(), counter);
    EXPECT_EQ (p.getParameterName (4), "");
}
